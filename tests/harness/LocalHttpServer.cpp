/*
 * Serves canned HTTP answers on the loopback from one background thread, while the test's own
 * thread adds routes and reads back what was asked. serve() takes one connection at a time: it
 * reads the head, records the path and copies the matching route under m_mutex, then sends the
 * answer or keeps the socket open. The destructor raises m_stop and joins that thread before it
 * closes any socket.
 */
#include "tests/harness/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace eng::test {

namespace {

// The request line and headers, as far as they come within two seconds.
std::string readHead(int conn) {
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{conn, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
    }
    return head;
}

std::string pathOf(const std::string& head) {
    const size_t sp = head.find(' ');
    if (sp == std::string::npos) return "/";
    // For "GET /stall HTTP/1.1" the spaces are at 3 and 10, so this takes 10 - 3 - 1 = 6
    // characters from 4, "/stall". Without a second space the count is huge and substr stops at
    // the end.
    return head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
}

} // namespace

LocalHttpServer::LocalHttpServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    // With port 0 the kernel picks the port during bind, so the number has to be read back before
    // url() can use it.
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    m_stop = true;
    m_thread.join();
    for (int fd : m_hanging) ::close(fd);
    ::close(m_listen);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::route(const std::string& path, Route r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(r);
}

std::vector<std::string> LocalHttpServer::asked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_asked;
}

size_t LocalHttpServer::timesAsked(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count(m_asked.begin(), m_asked.end(), path));
}

void LocalHttpServer::serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The short timeout bounds how long an idle server takes to notice m_stop.
        if (::poll(&p, 1, 20) <= 0) continue;
        int conn = ::accept(m_listen, nullptr, nullptr);
        if (conn < 0) continue;
        const std::string path = pathOf(readHead(conn));
        Route r{"404 Not Found", "no such picture"};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_asked.push_back(path);
            if (auto it = m_routes.find(path); it != m_routes.end()) r = it->second;
        }
        // Counted after the path is recorded, so a test that sees the new count also finds the
        // path in asked().
        ++m_requests;
        if (r.hang) {
            m_hanging.push_back(conn);
            continue;
        }
        const std::string out = "HTTP/1.1 " + r.status + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                "\r\nConnection: close\r\n" + r.headers + "\r\n" + r.body;
        ::send(conn, out.data(), out.size(), MSG_NOSIGNAL);
        ::close(conn);
    }
}

} // namespace eng::test
