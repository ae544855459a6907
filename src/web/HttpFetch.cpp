// HTTP for the browser build: the same Http as the desktop's, carried by the browser's fetch
// (emscripten's fetch API, no threads) instead of libcurl. Answers arrive between frames and wait
// for Poll, so they are still delivered only from Poll, in completion order, while their owner
// lives. A request is closed only from its own completion: closing one in flight would free it
// while the browser may still write its late answer there. A build with no browser underneath
// (the headless game under node) fails every request, as a machine without network would.
#include "io/Http.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "io/HttpEndpoints.h"

#ifndef VESTARA_VERSION
#define VESTARA_VERSION "0.1.0"
#endif

namespace vestara {

namespace {

constexpr std::string_view kTag = "http";

bool HasBrowserFetch() {
    return EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; }) != 0;
}

struct Transfer {
    uint64_t id = 0;
    std::string url;
    LifetimeToken owner;
    Http::Callback done;
    HttpResponse response;
    std::string postBody;
    std::vector<std::string> headerText;    // name, value, ... (kept alive for the request)
    std::vector<const char*> headerList;    // the same, null-terminated
};

struct Requests;

// What the browser's completion callback finds: the request it belongs to, or nothing when the
// request was cancelled or its Http is gone. Freed by that callback, after closing the fetch.
struct Ticket {
    Requests* state = nullptr;
    uint64_t id = 0;
};

struct Requests {
    HttpOptions options;
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;
    std::unordered_map<uint64_t, Ticket*> tickets;  // requests the browser still carries
    std::deque<uint64_t> finished;                  // refused early or answered; delivered by Poll
    uint64_t nextId = 1;
    bool reachable = true;
    bool polling = false;
    bool browser = HasBrowserFetch();
    HttpEndpoints endpoints;

    // The request's answer is no longer wanted; the browser's callback frees its ticket.
    void Detach(uint64_t id) {
        auto it = tickets.find(id);
        if (it == tickets.end()) return;
        it->second->state = nullptr;
        tickets.erase(it);
    }

    void Complete(emscripten_fetch_t* fetch) {
        auto* ticket = static_cast<Ticket*>(fetch->userData);
        if (ticket->state) {
            tickets.erase(ticket->id);
            auto it = transfers.find(ticket->id);
            if (it != transfers.end()) {
                HttpResponse& r = it->second->response;
                r.status = fetch->status;
                if (fetch->status == 0) {
                    // No answer at all: refused, unreachable, blocked or timed out.
                    r.ok = false;
                    r.error = fetch->readyState == 4 ? "no answer (network error or time-out)" : "network error";
                } else if (static_cast<size_t>(fetch->numBytes) > options.maxBodyBytes) {
                    r.ok = false;
                    r.error = "body too large";
                } else {
                    r.ok = true;
                    r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
                }
                finished.push_back(ticket->id);
            }
        }
        emscripten_fetch_close(fetch);
        delete ticket;
    }
};

void OnFetchDone(emscripten_fetch_t* fetch) {
    auto* ticket = static_cast<Ticket*>(fetch->userData);
    if (ticket->state) {
        ticket->state->Complete(fetch);
    } else {
        emscripten_fetch_close(fetch);
        delete ticket;
    }
}

}  // namespace

struct Http::State : Requests {};

Http::Http(HttpOptions options) : state_(std::make_unique<State>()) { state_->options = std::move(options); }

Http::~Http() { CancelAll(); }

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
    const uint64_t id = s.nextId++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->url = url;
    t->owner = std::move(owner);
    t->done = std::move(done);

    auto failEarly = [&](std::string error) {
        t->response.error = std::move(error);
        s.transfers.emplace(id, std::move(t));
        s.finished.push_back(id);
        return id;
    };

    if (!s.reachable) return failEarly("offline");
    if (!HttpEndpoints::IsHttpUrl(url)) {
        Log::Warn(kTag, "refusing \"", HttpEndpoints::LoggableUrl(url), "\": only http and https URLs are allowed");
        return failEarly("only http and https URLs are allowed");
    }
    if (HttpEndpoints::HasLineBreak(url) || HttpEndpoints::HasLineBreak(contentType)) {
        Log::Warn(kTag, "refusing a request with a line break in its URL or content type");
        return failEarly("bad request");
    }
    if (!s.browser) return failEarly("no network in this build");

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Fresh from the network every time: a cached failure must never read as an answer.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    // Browsers keep one time-out for the whole request and choose the User-Agent themselves.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, s.options.totalTimeoutMs));
    attr.onsuccess = OnFetchDone;
    attr.onerror = OnFetchDone;
    if (postBody) {
        std::strcpy(attr.requestMethod, "POST");
        t->postBody = std::move(*postBody);
        attr.requestData = t->postBody.data();
        attr.requestDataSize = t->postBody.size();
        if (!contentType.empty()) t->headerText = {"Content-Type", contentType};
    } else {
        std::strcpy(attr.requestMethod, "GET");
    }
    for (const std::string& h : t->headerText) t->headerList.push_back(h.c_str());
    t->headerList.push_back(nullptr);
    attr.requestHeaders = t->headerList.data();
    auto* ticket = new Ticket{&s, id};
    attr.userData = ticket;
    s.tickets.emplace(id, ticket);
    s.transfers.emplace(id, std::move(t));
    if (!emscripten_fetch(&attr, url.c_str())) {
        s.tickets.erase(id);
        delete ticket;
        s.transfers[id]->response.error = "cannot start a transfer";
        s.finished.push_back(id);
    }
    return id;
}

void Http::Poll() {
    State& s = *state_;
    if (s.polling) {
        Log::Warn(kTag, "Poll called from inside an HTTP callback; ignored");
        return;
    }
    s.polling = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{s.polling};

    std::vector<uint64_t> ready(s.finished.begin(), s.finished.end());
    s.finished.clear();
    for (uint64_t id : ready) {
        auto it = s.transfers.find(id);
        if (it == s.transfers.end()) continue;  // cancelled by an earlier callback
        std::unique_ptr<Transfer> t = std::move(it->second);
        s.transfers.erase(it);
        if (t->response.Succeeded()) s.endpoints.Answered(t->url);
        if (t->done && !t->owner.expired()) t->done(t->response);
    }
}

size_t Http::InFlight() const { return state_->transfers.size(); }

void Http::SetReachable(bool reachable) { state_->reachable = reachable; }

bool Http::Reachable() const { return state_->reachable; }

void Http::Cancel(uint64_t id) {
    state_->Detach(id);
    state_->transfers.erase(id);
}

void Http::CancelAll() {
    for (auto& [id, ticket] : state_->tickets) ticket->state = nullptr;
    state_->tickets.clear();
    state_->transfers.clear();
    state_->finished.clear();
}

LogLevel Http::FailureLevel(std::string_view endpoint) { return state_->endpoints.FailureLevel(endpoint); }

size_t Http::FailingEndpoints() const { return state_->endpoints.Failing(); }

void Http::SetOptions(HttpOptions options) { state_->options = std::move(options); }

const HttpOptions& Http::Options() const { return state_->options; }

}  // namespace vestara
