// news-devserver --port P --data DIR: the local news server. Prints its server base as the
// first line and serves until SIGINT or SIGTERM.
#include "devserver/DevServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

int main(int argc, char** argv) {
    int port = 8080;
    std::string data = "devserver-data";
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--port") && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end || value < 0 || value > 65535) {
                std::fprintf(stderr, "news-devserver: bad port %s\n", argv[i]);
                return 2;
            }
            port = int(value);
        } else if (!std::strcmp(argv[i], "--data") && hasValue) {
            data = argv[++i];
        } else {
            std::fprintf(stderr, "usage: news-devserver [--port P] [--data DIR]\n");
            return 2;
        }
    }

    // The server's threads inherit this mask, so the signals reach only sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    DevServer server(data);
    if (server.start(port) < 0) {
        std::fprintf(stderr, "news-devserver: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("%s\n", server.base().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
