#pragma once
// The engine's HTTP client. GET requests run one after another on a worker
// thread of their own (libcurl); each answer comes back on the engine thread
// through the Director's queue, in the frame after it arrived. Only http and
// https addresses are fetched. Lives until the process ends; shutdown()
// stops and joins the worker (a later request starts it again).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpResponse {
    bool succeeded = false;         // transfer complete and status 2xx
    long responseCode = 0;          // HTTP status; 0 when no answer arrived
    std::string errorBuffer;        // why it failed; empty on success
    std::vector<char> responseData; // the body (also kept for error statuses)
    std::string tag;                // the request's tag, unchanged
    std::string url;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpRequest {
    std::string url;
    std::string tag;
    HttpCallback callback;          // run on the engine thread; may be empty
};

class HttpClient {
public:
    static HttpClient* getInstance();

    void send(HttpRequest request);
    void get(const std::string& url, const std::string& tag, HttpCallback callback);

    // Limits of each request: connect and total time-outs in seconds, the
    // largest body accepted, and how many redirects are followed.
    void setTimeouts(double connectSeconds, double totalSeconds);
    double getConnectTimeout() const;
    double getTotalTimeout() const;
    void setMaxBodySize(size_t bytes);
    size_t getMaxBodySize() const;
    void setMaxRedirects(int redirects);

    // Stops the worker: the transfer under way is aborted, requests still
    // waiting are dropped (their call-backs never run). Joins the thread.
    void shutdown();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace eng
