#include "devserver/DevServer.h"

#include <httplib.h>
#include <thread>

struct DevServer::Impl {
    std::string dataDir;
    httplib::Server server;
    std::thread thread;
    int port = -1;
};

DevServer::DevServer(std::string dataDir) : d(std::make_unique<Impl>()) {
    d->dataDir = std::move(dataDir);
}

DevServer::~DevServer() {
    stop();
}

int DevServer::start(int port) {
    d->port = port == 0 ? d->server.bind_to_any_port("127.0.0.1")
                        : (d->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (d->port < 0)
        return -1;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::yield();
    return d->port;
}

void DevServer::stop() {
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

int DevServer::port() const {
    return d->port;
}

std::string DevServer::base() const {
    return "http://127.0.0.1:" + std::to_string(d->port) + "/dravenholt";
}
