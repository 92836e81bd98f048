/*
 * Fetches URLs one at a time on a single worker thread that is started by the first accepted
 * request. send() refuses addresses without an http or https prefix and queues the others; run()
 * takes them in order, perform() does the blocking libcurl transfer, and the response goes to the
 * engine thread along with its call-back. The mutex guards the queue and the limits, while the
 * lifecycle lock keeps sending and stopping apart. Where both are needed, lifecycle is taken
 * first.
 */
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

constexpr double kDefaultConnectTimeout = 10.0;
constexpr double kDefaultTotalTimeout = 30.0;
constexpr size_t kDefaultMaxBody = 16u * 1024u * 1024u;
constexpr int kDefaultMaxRedirects = 5;

// Call-backs reach game code only on the engine thread.
void deliverOnEngineThread(std::function<void()> work) {
    Director::getInstance()->runOnEngineThread(std::move(work));
}

bool hasWebScheme(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// The worker copies this whole struct as it takes up a request, so a setter called later changes
// the next request and not the one under way.
struct Limits {
    double connectTimeout = kDefaultConnectTimeout;
    double totalTimeout = kDefaultTotalTimeout;
    size_t maxBody = kDefaultMaxBody;
    int maxRedirects = kDefaultMaxRedirects;
};

// What the two libcurl call-backs can reach. It points into the response and at the stop flag, so
// it has to stay within perform(), where both outlive it.
struct Transfer {
    std::vector<char>* body;
    size_t maxBody;
    bool tooLarge = false;
    const std::atomic<bool>* stopping;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The limit itself is still allowed. With a limit of 100 and 90 bytes held, a block of 10 is
    // kept, while a block of 11 is refused whole.
    if (t->body->size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;   // aborts the transfer
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

// A non-zero answer makes libcurl abort, which is how stop() ends a transfer without waiting for
// its time-out.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

} // namespace

struct HttpClient::Impl {
    // Held across start and the whole of stop (join included), so a request
    // sent meanwhile never meets a half-stopped worker.
    std::mutex lifecycle;
    // Guards queue and limits, and is never held during a transfer, so sending and changing limits
    // don't wait for the network.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<HttpRequest> queue;
    std::thread worker;
    std::atomic<bool> stopping{false};
    Limits limits;

    void start() {
        // A worker that is already running is kept. After stop() the handle has been moved away,
        // so the next request gets a new thread.
        if (worker.joinable()) return;
        static std::once_flag curlReady;
        std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // Must be cleared before the thread exists, or a restarted worker would see the old flag
        // and return at once. The previous worker is already joined by then.
        stopping = false;
        worker = std::thread([this] { run(); });
    }

    void run() {
        for (;;) {
            HttpRequest request;
            Limits now;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Waking for the stop flag as well as for work lets an idle worker leave. The flag
                // is tested first, so stopping wins over a filled queue.
                wake.wait(lock, [this] { return stopping.load() || !queue.empty(); });
                if (stopping) return;
                request = std::move(queue.front());
                queue.pop_front();
                now = limits;
            }
            HttpResponse response = perform(request, now);
            if (stopping) return;   // nobody is left to hear it
            if (request.callback)
                deliverOnEngineThread([cb = std::move(request.callback), r = std::move(response)] { cb(r); });
        }
    }

    // Blocks until the transfer ends and reports every failure through errorBuffer, with succeeded
    // left false. The url in the response is the one asked for, even after redirects.
    HttpResponse perform(const HttpRequest& request, const Limits& lim) {
        HttpResponse response;
        response.tag = request.tag;
        response.url = request.url;
        CURL* curl = curl_easy_init();
        if (!curl) {
            response.errorBuffer = "cannot start a transfer";
            return response;
        }
        char errors[CURL_ERROR_SIZE] = {0};
        Transfer transfer{&response.responseData, lim.maxBody, false, &stopping};
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        // Keeps libcurl from using signals for its time-outs, which is unsuitable in a program
        // with several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same schemes, since send() checks only the first address.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, lim.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(lim.maxRedirects));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(lim.connectTimeout * 1000.0));
        // The total includes connecting: with the defaults, a connection that took 8 seconds
        // leaves 22 for the rest.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(lim.totalTimeout * 1000.0));
        // Refuses early when the server announces a size over the limit; onBody() catches bodies
        // whose size was not known beforehand.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBody));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // Progress reports are off by default in libcurl, and without them onProgress() would not
        // be called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brisko");

        CURLcode rc = curl_easy_perform(curl);
        // The status has to be read before the cleanup below frees the handle.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
        curl_easy_cleanup(curl);

        // Tested first because an abort from onBody() shows up in rc as a mere write error. The
        // part already received is dropped.
        if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            response.errorBuffer = formatString("response body larger than %zu bytes", lim.maxBody);
            response.responseData.clear();
        } else if (rc != CURLE_OK) {
            // libcurl doesn't fill the buffer for every error, hence the general text as a second
            // choice.
            response.errorBuffer = errors[0] ? errors : curl_easy_strerror(rc);
        } else if (response.responseCode < 200 || response.responseCode > 299) {
            // With redirects set to 0, a 302 is not followed and ends here as "HTTP status 302".
            response.errorBuffer = formatString("HTTP status %ld", response.responseCode);
        } else {
            response.succeeded = true;
        }
        return response;
    }

    void stop() {
        std::lock_guard<std::mutex> life(lifecycle);
        std::thread joining;
        size_t dropped = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            dropped = queue.size();
            queue.clear();
            // Moving the handle out lets the join happen without the mutex, which the worker needs
            // in order to wake and see the flag. A second stop() finds no handle and does nothing.
            joining = std::move(worker);
        }
        wake.notify_all();
        if (joining.joinable()) joining.join();
        if (dropped) log("http: %zu waiting requests dropped at shutdown", dropped);
    }
};

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

// A thread still joinable when destroyed would end the process, so the worker is joined first.
HttpClient::~HttpClient() { m_impl->stop(); }

void HttpClient::send(HttpRequest request) {
    if (!hasWebScheme(request.url)) {
        // Refused before it reaches the network; answered like any other.
        HttpResponse response;
        response.tag = request.tag;
        response.url = request.url;
        response.errorBuffer = "only http and https addresses are fetched: \"" + request.url + "\"";
        logWarning("http: %s", response.errorBuffer.c_str());
        if (request.callback)
            deliverOnEngineThread([cb = std::move(request.callback), r = std::move(response)] { cb(r); });
        return;
    }
    std::lock_guard<std::mutex> life(m_impl->lifecycle);
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->start();
    m_impl->queue.push_back(std::move(request));
    m_impl->wake.notify_one();
}

void HttpClient::get(const std::string& url, const std::string& tag, HttpCallback callback) {
    send(HttpRequest{url, tag, std::move(callback)});
}

void HttpClient::setTimeouts(double connectSeconds, double totalSeconds) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Zero or a negative value leaves that limit as it was, so setTimeouts(0, 60) changes only the
    // total.
    if (connectSeconds > 0) m_impl->limits.connectTimeout = connectSeconds;
    if (totalSeconds > 0) m_impl->limits.totalTimeout = totalSeconds;
}

double HttpClient::getConnectTimeout() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->limits.connectTimeout;
}

double HttpClient::getTotalTimeout() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->limits.totalTimeout;
}

void HttpClient::setMaxBodySize(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (bytes > 0) m_impl->limits.maxBody = bytes;
}

size_t HttpClient::getMaxBodySize() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->limits.maxBody;
}

void HttpClient::setMaxRedirects(int redirects) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // A negative count becomes 0, which turns following off; passed on as -1, libcurl would take
    // it as no limit.
    m_impl->limits.maxRedirects = redirects < 0 ? 0 : redirects;
}

void HttpClient::shutdown() { m_impl->stop(); }

} // namespace eng
