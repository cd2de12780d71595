#include "devserver/ConnectionQueue.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <optional>
#include <set>
#include <string_view>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

thread_local ConnectionQueue::Connection* ConnectionQueue::t_current = nullptr;

namespace {
int localPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

bool connected(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

// The Content-Length the headers announce; none when they give none that can be read as a
// number, lengths that disagree or a chunked body (the server answers these without reading
// on), or when the client awaits "100 Continue" before its body (a worker sends that).
std::optional<std::size_t> contentLength(std::string_view headers) {
    std::optional<std::size_t> length;
    while (!headers.empty()) {
        const std::size_t eol = headers.find("\r\n");
        const std::string_view line = headers.substr(0, eol);
        headers.remove_prefix(eol == std::string_view::npos ? headers.size() : eol + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string name(line.substr(0, colon));
        if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0 ||
            strcasecmp(name.c_str(), "Expect") == 0)
            return std::nullopt;
        if (strcasecmp(name.c_str(), "Content-Length") != 0)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        std::size_t parsed = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (error != std::errc() || end != value.data() + value.size() || value.empty() ||
            (length && *length != parsed))
            return std::nullopt;
        length = parsed;
    }
    return length;
}

// The watcher's own wake-up event; socket inodes are never 0.
constexpr std::uint64_t kWakeKey = 0;
} // namespace

ConnectionQueue::ConnectionQueue(int serverPort, Limits limits)
    : m_port(serverPort), m_limits(limits) {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_wake >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kWakeKey;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
    }
    for (int i = 0; i < m_limits.workers; ++i)
        m_workers.emplace_back([this] { work(); });
    m_watcher = std::thread([this] { watch(); });
}

ConnectionQueue::~ConnectionQueue() {
    shutdown();
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_wake >= 0)
        ::close(m_wake);
}

// cpp-httplib does not hand the accepted socket over, but the task comes on the accepting thread
// right after the accept: the new socket is the one of this server's connections not yet known
// (the newest, should a stray one show too).
std::pair<int, ino_t> ConnectionQueue::acceptedSocket() const {
    std::set<ino_t> known;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [inode, c] : m_open)
            known.insert(inode);
    }
    std::pair<int, ino_t> found{-1, 0};
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir))
            continue;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || known.count(st.st_ino))
            continue;
        if (localPort(fd) == m_port && connected(fd) && st.st_ino > found.second)
            found = {fd, st.st_ino};
    }
    closedir(dir);
    return found;
}

void ConnectionQueue::enqueue(std::function<void()> fn) {
    const auto [fd, inode] = acceptedSocket();
    auto c = std::make_shared<Connection>();
    c->owner = this;
    c->task = std::move(fn);
    c->since = Clock::now();
    std::vector<Handle> closed;
    {
        std::lock_guard lock(m_mutex);
        c->order = ++m_accepted;
        if (fd < 0 || m_stopping || m_epoll < 0) {
            // Not watchable: served as it comes.
            c->state = State::Ready;
            m_ready.push_back(c);
            m_workReady.notify_one();
            return;
        }
        c->fd = fd;
        c->inode = inode;
        m_open[inode] = c;
        epoll_event event{};
        // Edge-triggered: a wake-up per arrival of bytes, not one per check of the same bytes.
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        event.data.u64 = inode;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
            makeReady(c);
        if (m_open.size() > m_limits.maxConnections)
            evictOldest(closed);
    }
    release(closed);
}

void ConnectionQueue::release(const std::vector<Handle>& closed) {
    for (const Handle& gone : closed)
        gone->task();
    std::lock_guard lock(m_mutex);
    for (const Handle& gone : closed)
        if (auto it = m_open.find(gone->inode); it != m_open.end() && it->second == gone)
            m_open.erase(it);
}

bool ConnectionQueue::requestArrived(int fd) const {
    thread_local std::vector<char> buffer;
    buffer.resize(m_limits.maxHeaderBytes);
    const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n < 0)
        return errno != EAGAIN && errno != EWOULDBLOCK; // an error is the task's to see
    if (n == 0 || std::size_t(n) >= buffer.size())
        return true; // the end of the stream, or headers too long: the server answers them
    const std::string_view bytes(buffer.data(), std::size_t(n));
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return false;
    const std::size_t body = bytes.size() - end - 4;
    const auto length = contentLength(bytes.substr(0, end + 2));
    // No length, or one the server refuses, is answered without reading a body.
    if (!length || *length > m_limits.maxBodyBytes)
        return true;
    return body >= *length || body >= m_limits.bulkBytes;
}

void ConnectionQueue::makeReady(const Handle& c) {
    if (c->fd >= 0)
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->fd, nullptr);
    c->state = State::Ready;
    m_ready.push_back(c);
    m_workReady.notify_one();
}

void ConnectionQueue::close(const Handle& c, std::vector<Handle>& closed) {
    if (c->closing)
        return;
    c->closing = true;
    ::shutdown(c->fd, SHUT_RDWR);
    if (c->state == State::Waiting) {
        // Its task sees the end at once and closes the socket; it runs outside the lock.
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->fd, nullptr);
        closed.push_back(c);
    }
}

void ConnectionQueue::evictOldest(std::vector<Handle>& closed) {
    Handle oldest;
    for (const auto& [inode, c] : m_open) {
        if (c->closing || c->state == State::Ready || (c->state == State::Serving && c->answering))
            continue;
        // A connection still sending its headers goes before one kept open between requests.
        const bool waiting = c->state == State::Waiting;
        if (!oldest || (waiting && oldest->state != State::Waiting) ||
            (waiting == (oldest->state == State::Waiting) && c->order < oldest->order))
            oldest = c;
    }
    if (oldest)
        close(oldest, closed);
}

void ConnectionQueue::work() {
    for (;;) {
        Handle c;
        {
            std::unique_lock lock(m_mutex);
            m_workReady.wait(lock, [this] { return !m_ready.empty() || m_stopping; });
            if (m_ready.empty())
                return;
            c = m_ready.front();
            m_ready.pop_front();
            c->state = State::Serving;
            c->since = Clock::now();
        }
        t_current = c.get();
        c->task();
        t_current = nullptr;
        std::lock_guard lock(m_mutex);
        if (auto it = m_open.find(c->inode); it != m_open.end() && it->second == c)
            m_open.erase(it);
    }
}

void ConnectionQueue::watch() {
    epoll_event events[64];
    for (;;) {
        const int n = m_epoll >= 0 ? epoll_wait(m_epoll, events, 64, 100) : -1;
        if (n < 0 && m_epoll < 0)
            return;
        std::vector<Handle> closed;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            for (int i = 0; i < n; ++i) {
                const auto it = m_open.find(ino_t(events[i].data.u64));
                if (events[i].data.u64 == kWakeKey || it == m_open.end())
                    continue;
                const Handle& c = it->second;
                if (c->state != State::Waiting || c->closing)
                    continue;
                if ((events[i].events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) ||
                    requestArrived(c->fd))
                    makeReady(c);
            }
            // A request, headers and body, has one deadline as a whole, counted from the accept
            // (from a worker's taking it, for what is left to read) or from the last answer on
            // the connection; a request being answered has none.
            const auto now = Clock::now();
            for (const auto& [inode, c] : m_open) {
                const bool awaited =
                    c->state == State::Waiting || (c->state == State::Serving && !c->answering);
                if (awaited && now - c->since > m_limits.requestDeadline)
                    close(c, closed);
            }
        }
        release(closed);
    }
}

void ConnectionQueue::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        // Connections still sending their headers end; their tasks close them.
        for (const auto& [inode, c] : m_open) {
            if (c->state != State::Waiting || c->closing)
                continue;
            c->closing = true;
            ::shutdown(c->fd, SHUT_RDWR);
            makeReady(c);
        }
        m_workReady.notify_all();
    }
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    }
    if (m_watcher.joinable())
        m_watcher.join();
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
}

void ConnectionQueue::requestStarted() {
    if (Connection* c = t_current) {
        std::lock_guard lock(c->owner->m_mutex);
        c->answering = true;
    }
}

void ConnectionQueue::requestAnswered() {
    if (Connection* c = t_current) {
        std::lock_guard lock(c->owner->m_mutex);
        c->answering = false;
        c->since = Clock::now();
    }
}
