/*
 * Runs HTTP requests on libcurl's multi interface without threads or locks of its own. Start gives
 * each request an id and a Transfer kept in one map, whether it was handed to libcurl or refused
 * at once. Poll lets libcurl move bytes, turns finished transfers into responses, and then
 * delivers these and the refused ones by id, taking each out of the map before its callback runs.
 * libcurl holds raw pointers into a Transfer, so its handle must be released before the Transfer
 * is destroyed.
 */
#include "io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "io/HttpEndpoints.h"
#include "io/SharedLibrary.h"

#ifndef VESTARA_VERSION
#define VESTARA_VERSION "0.1.0"
#endif

namespace vestara {

namespace {

constexpr std::string_view kTag = "http";
// A long, not an int: easy_setopt is variadic and reads its numeric options as long.
constexpr long kMaxRedirects = 5;

// libcurl is opened when the first Http is made, not linked: with its two dozen libraries in the
// process every start would be slower, and so would the loading of every library after it (the
// GL driver's among them).
#define VESTARA_CURL_CALLS(X)                                                                          \
    X(global_init) X(easy_strerror) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_cleanup) X(slist_append) \
    X(slist_free_all) X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) \
    X(multi_info_read) X(multi_strerror)

// The library's functions the client calls.
struct Curl {
// Each name in the list becomes a pointer with the type libcurl's header declares; decltype does
// not evaluate its operand, so nothing has to be linked. A new libcurl call needs only its name
// added to the list.
#define VESTARA_CURL_FIELD(name) decltype(&curl_##name) name = nullptr;
    VESTARA_CURL_CALLS(VESTARA_CURL_FIELD)
#undef VESTARA_CURL_FIELD
};

// The library, opened and initialised once for the run; null (logged once) when it or one of its
// functions is missing, and then every request fails as a transfer that cannot start.
const Curl* LoadCurl() {
    // A static initialiser runs once even when several threads arrive together. A failure is
    // remembered as well, so a missing library is not looked for again.
    static const std::optional<Curl> loaded = []() -> std::optional<Curl> {
        constexpr const char* kLibrary = "libcurl.so.4";
        SharedLibrary library;
        std::string error;
        if (!library.Open(kLibrary, error)) {
            Log::Error(kTag, "no HTTP library (", error, "); every request fails");
            return std::nullopt;
        }
        Curl curl;
#define VESTARA_CURL_FIND(name) library.Find("curl_" #name, curl.name);
        VESTARA_CURL_CALLS(VESTARA_CURL_FIND)
#undef VESTARA_CURL_FIND
        if (library.Missing()) {
            Log::Error(kTag, kLibrary, " has no ", library.Missing(), "; every request fails");
            return std::nullopt;
        }
        CURLcode rc = curl.global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            Log::Error(kTag, "libcurl did not initialise: ", curl.easy_strerror(rc), "; every request fails");
            return std::nullopt;
        }
        // Reached only once every function was found and libcurl is initialised; the returned
        // pointers are used long after the local library object is gone.
        library.Keep();
        return curl;
    }();
    return loaded ? &*loaded : nullptr;
}

}  // namespace

namespace {

struct Transfer {
    uint64_t id = 0;
    std::string url;  // for the failing endpoints' record
    // Null for a request refused before it started, and again after Release.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    LifetimeToken owner;
    Http::Callback done;
    HttpResponse response;
    // libcurl does not copy the body given as POSTFIELDS, so it has to live here until the handle
    // is released.
    std::string postBody;
    // Copied at the start, so a later SetOptions does not change the cap of a running transfer.
    size_t maxBody = 0;
    // An abort from OnBody reaches Finish as a plain write error; this flag is what tells it that
    // the cap was the reason.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// libcurl calls this from multi_perform, once for each piece of the body. It is needed besides the
// declared-length limit because a server may declare no length.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Tested before appending, so the stored body stays within the cap: with a cap of 100 and 90
    // bytes held, 10 more are taken and 11 abort. A cap of 0 refuses the first byte.
    if (t->response.body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // anything other than n aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
}

}  // namespace

struct Http::State {
    HttpOptions options;
    const Curl* curl = nullptr;  // set while multi is
    CURLM* multi = nullptr;
    // Holds each request until delivery or cancellation. The map owns pointers, so a Transfer
    // keeps its address when the map grows, which libcurl relies on.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;
    std::deque<uint64_t> failedEarly;  // refused before starting; delivered by the next Poll
    uint64_t nextId = 1;
    bool reachable = true;
    bool polling = false;
    HttpEndpoints endpoints;

    // The order matters: the handle leaves the multi set before it is cleaned up, and the header
    // list is freed last because the handle refers to it. Clearing both pointers makes a second
    // call harmless.
    void Release(Transfer& t) {
        if (t.easy) {
            curl->multi_remove_handle(multi, t.easy);
            curl->easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) curl->slist_free_all(t.headers);
        t.headers = nullptr;
    }

    // Reads the status and the error text before Release, since the handle is gone afterwards. A
    // 404 that arrived whole is ok with status 404; a timeout halfway through a 200 keeps status
    // 200 but is not ok, and its partial body is dropped.
    void Finish(Transfer& t, CURLcode result) {
        long code = 0;
        curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        t.response.status = static_cast<int>(code);
        if (result == CURLE_OK) {
            t.response.ok = true;
        } else {
            t.response.ok = false;
            t.response.body.clear();
            if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                t.response.error = "body too large";
            } else {
                // libcurl may leave the buffer empty, and then the generic text for the code is
                // used.
                t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl->easy_strerror(result);
            }
        }
        Release(t);
    }
};

Http::Http(HttpOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    const Curl* curl = LoadCurl();
    // Leaves multi and curl null, which Start tests before it touches either.
    if (!curl) return;
    state_->multi = curl->multi_init();
    if (state_->multi) {
        state_->curl = curl;
    } else {
        Log::Error(kTag, "cannot create the transfer set; every request will fail");
    }
}

Http::~Http() {
    // The easy handles must be out of the multi set before the set itself is destroyed.
    CancelAll();
    if (state_->multi) state_->curl->multi_cleanup(state_->multi);
}

std::string Http::DefaultUserAgent() { return std::string("Vestara/") + VESTARA_VERSION; }

uint64_t Http::Get(const std::string& url, LifetimeToken owner, Callback done) {
    return Start(url, nullptr, {}, std::move(owner), std::move(done));
}

uint64_t Http::Post(const std::string& url, std::string body, std::string contentType, LifetimeToken owner,
                    Callback done) {
    return Start(url, &body, std::move(contentType), std::move(owner), std::move(done));
}

uint64_t Http::Start(const std::string& url, std::string* postBody, std::string contentType,
                     LifetimeToken owner, Callback done) {
    State& s = *state_;
    // Counts from 1, and refused requests use up an id too, so every caller has one to cancel by.
    const uint64_t id = s.nextId++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->url = url;
    t->owner = std::move(owner);
    t->done = std::move(done);
    t->maxBody = s.options.maxBodyBytes;

    // Puts the refused request in the same map as the running ones, so Cancel and InFlight treat
    // it alike and the callback does not run inside Get or Post. The response keeps ok false and
    // status 0.
    auto failEarly = [&](std::string error) {
        t->response.error = std::move(error);
        s.Release(*t);
        s.transfers.emplace(id, std::move(t));
        s.failedEarly.push_back(id);
        return id;
    };

    if (!s.reachable) return failEarly("offline");
    if (!HttpEndpoints::IsHttpUrl(url)) {
        Log::Warn(kTag, "refusing \"", HttpEndpoints::LoggableUrl(url), "\": only http and https URLs are allowed");
        return failEarly("only http and https URLs are allowed");
    }
    // A line break in the content type would end its header line early and start another.
    if (HttpEndpoints::HasLineBreak(url) || HttpEndpoints::HasLineBreak(contentType)) {
        Log::Warn(kTag, "refusing a request with a line break in its URL or content type");
        return failEarly("bad request");
    }
    // multi is tested first because curl is null whenever multi is.
    if (!s.multi || !(t->easy = s.curl->easy_init())) return failEarly("cannot start a transfer");

    CURL* e = t->easy;
    const HttpOptions& o = s.options;
    std::string agent = o.userAgent.empty() ? DefaultUserAgent() : o.userAgent;
    s.curl->easy_setopt(e, CURLOPT_URL, url.c_str());
    // Poll reads this pointer back to find the Transfer of a finished handle.
    s.curl->easy_setopt(e, CURLOPT_PRIVATE, t.get());
    s.curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    s.curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    s.curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // The URL check above sees only the first address; this one holds for wherever redirects lead.
    s.curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    s.curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    s.curl->easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    s.curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    s.curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    s.curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    s.curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    s.curl->easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    s.curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    s.curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    s.curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // A declared length over the cap fails before any byte arrives (0 would mean "no limit").
    if (o.maxBodyBytes > 0) s.curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));

    if (postBody) {
        // Moved before its address is taken below, as moving a string can change where its bytes
        // are.
        t->postBody = std::move(*postBody);
        s.curl->easy_setopt(e, CURLOPT_POST, 1L);
        s.curl->easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.data());
        // With an explicit size the body may contain zero bytes; otherwise libcurl would stop at
        // the first one.
        s.curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
        if (!contentType.empty()) t->headers = s.curl->slist_append(t->headers, ("Content-Type: " + contentType).c_str());
        // No "100 continue" round trip before large bodies.
        t->headers = s.curl->slist_append(t->headers, "Expect:");
        s.curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }

    // Only queues the transfer; it makes progress in Poll.
    CURLMcode rc = s.curl->multi_add_handle(s.multi, e);
    if (rc != CURLM_OK) {
        // Cleaned up here and set to null so that Release, called by failEarly, does not try to
        // remove a handle that was not added. Release still frees the headers.
        s.curl->easy_cleanup(t->easy);
        t->easy = nullptr;
        return failEarly(std::string("cannot start a transfer: ") + s.curl->multi_strerror(rc));
    }
    s.transfers.emplace(id, std::move(t));
    return id;
}

void Http::Poll() {
    State& s = *state_;
    if (s.polling) {
        Log::Warn(kTag, "Poll called from inside an HTTP callback; ignored");
        return;
    }
    // The guard clears the flag on every way out, including an exception from a callback;
    // otherwise later polls would all be ignored.
    s.polling = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{s.polling};

    // Everything that finished before this point, in order; requests started by the callbacks
    // below wait for the next Poll.
    std::vector<uint64_t> ready(s.failedEarly.begin(), s.failedEarly.end());
    s.failedEarly.clear();

    if (s.multi) {
        int running = 0;
        // OnBody runs inside this call; the user callbacks wait until the loop over finished
        // transfers is done.
        CURLMcode rc = s.curl->multi_perform(s.multi, &running);
        if (rc != CURLM_OK) Log::Error(kTag, "driving transfers failed: ", s.curl->multi_strerror(rc));
        int left = 0;
        while (CURLMsg* msg = s.curl->multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // msg dies with the handle's removal; copy what is needed first.
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            Transfer* t = nullptr;
            s.curl->easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t) continue;
            s.Finish(*t, result);
            ready.push_back(t->id);
        }
    }

    // Works from ids, not pointers, because a callback may cancel requests further down the list.
    for (uint64_t id : ready) {
        auto it = s.transfers.find(id);
        if (it == s.transfers.end()) continue;  // cancelled by an earlier callback
        // Taken out of the map before the callback, so the callback can start requests or cancel
        // its own id without touching the Transfer in use.
        std::unique_ptr<Transfer> t = std::move(it->second);
        s.transfers.erase(it);
        if (t->response.Succeeded()) s.endpoints.Answered(t->url);
        // The owner is checked just before its call, since an earlier callback in this loop may
        // have ended its lifetime. The endpoint above is marked as answering even when nobody is
        // left to tell.
        if (t->done && !t->owner.expired()) t->done(t->response);
    }
}

// Refused requests count too, until Poll reaches them.
size_t Http::InFlight() const { return state_->transfers.size(); }

void Http::SetReachable(bool reachable) { state_->reachable = reachable; }

bool Http::Reachable() const { return state_->reachable; }

// Unknown and already delivered ids are ignored. The id of a refused request may stay in
// failedEarly; Poll then finds no entry for it and skips it.
void Http::Cancel(uint64_t id) {
    auto it = state_->transfers.find(id);
    if (it == state_->transfers.end()) return;
    state_->Release(*it->second);
    state_->transfers.erase(it);
}

void Http::CancelAll() {
    for (auto& [id, t] : state_->transfers) state_->Release(*t);
    state_->transfers.clear();
    state_->failedEarly.clear();
}

// Poll reports only 2xx answers to the endpoint record; a failure gets there when a caller asks
// for its level here.
LogLevel Http::FailureLevel(std::string_view endpoint) { return state_->endpoints.FailureLevel(endpoint); }

size_t Http::FailingEndpoints() const { return state_->endpoints.Failing(); }

void Http::SetOptions(HttpOptions options) { state_->options = std::move(options); }

const HttpOptions& Http::Options() const { return state_->options; }

}  // namespace vestara
