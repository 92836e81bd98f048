#pragma once
// A one-thread HTTP server on 127.0.0.1 (a free port) for tests that fetch
// over the network. Each request's path is answered from the routes the test
// sets; unknown paths get 404. A hanging route takes the connection and never
// answers (it closes when the server ends). Records the paths asked.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng::test {

class LocalHttpServer {
public:
    struct Route {
        Route(std::string status = "200 OK", std::string body = "", std::string headers = "", bool hang = false)
            : status(std::move(status)), body(std::move(body)), headers(std::move(headers)), hang(hang) {}
        std::string status;
        std::string body;
        std::string headers;   // extra header lines, each ending in "\r\n"
        bool hang;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path) const;
    void route(const std::string& path, Route r);

    std::vector<std::string> asked() const;
    size_t timesAsked(const std::string& path) const;
    int requestsSeen() const { return m_requests.load(); }

private:
    void serve();

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_asked;
    std::vector<int> m_hanging;   // only the server thread touches it until the join
    std::thread m_thread;
};

} // namespace eng::test
