#pragma once

#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 for the client tests. Routes (any method):
//   /echo                the request body back as text/plain; the parsed fields are recorded
//   /typed?ct=&body=&status=   answers body with content type ct and status (200)
//   /slow                answers only when the server stops
class MiniServer {
public:
    struct Request {
        std::string path;
        std::string body;
        httplib::Params params;
    };

    MiniServer() {
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.body, "text/plain");
        };
        auto typed = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
            res.set_content(req.get_param_value("body"), req.get_param_value("ct").c_str());
        };
        auto slow = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            while (!m_stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        };
        for (auto* route : {"/echo", "/typed", "/slow"}) {
            const std::string r = route;
            auto handler = r == "/echo"    ? httplib::Server::Handler(echo)
                           : r == "/typed" ? httplib::Server::Handler(typed)
                                           : httplib::Server::Handler(slow);
            m_server.Get(route, handler);
            m_server.Post(route, handler);
        }
        // One request per connection, so that stop() never waits on an idle keep-alive.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~MiniServer() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }

    QString url(const QString& pathAndQuery) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
    }
    std::vector<Request> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({req.path, req.body, req.params});
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<Request> m_requests;
    int m_port = 0;
};
