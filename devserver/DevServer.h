#pragma once

#include <memory>
#include <string>

// The local news server: serves the app's actions on 127.0.0.1.
class DevServer {
public:
    explicit DevServer(std::string dataDir);
    ~DevServer();
    // Starts listening on port (0 picks a free one) in a background thread. Returns the port or -1.
    int start(int port = 0);
    void stop();
    int port() const;
    std::string base() const; // "http://127.0.0.1:PORT/dravenholt"

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
