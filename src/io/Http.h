// HTTP client for the game thread: transfers run inside libcurl's multi interface and are driven by
// Poll() once per frame, never blocking. Answers are delivered only from Poll, in the order the
// transfers finished, and only while the owner's lifetime token is alive. It also keeps which
// endpoints are failing, so that a game without its server says so once per endpoint, not at
// every retry. libcurl is opened when the first client is made; without it every request fails
// (said once in the log).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"

namespace vestara {

struct HttpResponse {
    bool ok = false;  // the transfer completed, whatever the status
    int status = 0;
    std::string body;
    std::string error;
    bool Succeeded() const { return ok && status >= 200 && status < 300; }
};

struct HttpOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = 32u << 20;
    // Sent as User-Agent; empty means "Vestara/<build version>".
    std::string userAgent;
};

class Http {
public:
    explicit Http(HttpOptions options = {});
    // Aborts whatever is in flight; no callback runs.
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    using Callback = std::function<void(const HttpResponse&)>;

    // Start a transfer and return its id (never 0). A URL that is not http/https, or any request
    // while unreachable, fails; the failure is still delivered by the next Poll. An owner token
    // that is empty or expired by delivery time drops the callback.
    uint64_t Get(const std::string& url, LifetimeToken owner, Callback done);
    uint64_t Post(const std::string& url, std::string body, std::string contentType, LifetimeToken owner,
                  Callback done);

    // Drives transfers without blocking and delivers the finished ones in completion order.
    // Callbacks may start or cancel requests (those they start are delivered by a later Poll) but
    // must not destroy this Http.
    void Poll();
    // Requests started and not yet delivered or cancelled.
    size_t InFlight() const;

    // While unreachable, new requests fail with the error "offline". Transfers already in flight
    // carry on.
    void SetReachable(bool reachable);
    bool Reachable() const;

    // The callback of a cancelled request never runs.
    void Cancel(uint64_t id);
    void CancelAll();
    // Applies to requests started afterwards.
    void SetOptions(HttpOptions options);
    const HttpOptions& Options() const;

    static std::string DefaultUserAgent();

    // The level a failed request to an endpoint is worth logging at: a warning for its first
    // failure since it last answered, a debug line for the repeats (a retry loop, a server that is
    // not running). The endpoint is a URL or the start of the URLs it serves (".../export/"); its
    // query is ignored. A 2xx answer from any URL under it marks it answering again (logged once).
    LogLevel FailureLevel(std::string_view endpoint);
    // Endpoints failing now (their first failure logged, no 2xx since), for tests.
    size_t FailingEndpoints() const;

private:
    struct State;
    uint64_t Start(const std::string& url, std::string* postBody, std::string contentType, LifetimeToken owner,
                   Callback done);
    std::unique_ptr<State> state_;
};

}  // namespace vestara
