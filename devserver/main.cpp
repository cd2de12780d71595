#include "devserver/DevServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    int port = 8080;
    std::string data = "devserver-data";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data"))
            data = argv[i + 1];
    }
    DevServer server(data);
    if (server.start(port) < 0) {
        std::fprintf(stderr, "news-devserver: cannot listen on port %d\n", port);
        return 1;
    }
    std::printf("%s\n", server.base().c_str());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
