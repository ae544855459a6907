/*
 * Runs a watchdog thread that repeatedly compares the process's open sockets with a table of known
 * connections. Watch sets the pace and Scan does the work, while Delivered and Answered, called
 * from outside, mark which peers are exempt and restart their clocks. These meet in connections_
 * and busy_ under mutex_, and are matched by the text PeerKey builds. The descriptors are found
 * through /proc, so it depends on Linux.
 */
#include "vestara-server/RequestDeadline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/Log.h"

namespace vestara::server {

namespace {
constexpr const char* kTag = "server";

// The address and port of a socket's end, or false when it is not an internet socket.
bool EndOf(const sockaddr_storage& sa, std::string& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (sa.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(sa);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (sa.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(sa);
        inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    } else {
        return false;
    }
    address = text;
    return true;
}

// The peer of a connection accepted on localPort, or empty.
std::string PeerOf(int fd, int localPort) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    std::string address;
    int port = 0;
    // Plain files and pipes fail getsockname and drop out here. A listening socket has the right
    // port but no peer, so getpeername below drops it.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || !EndOf(sa, address, port)) return {};
    if (port != localPort) return {};
    // getsockname has overwritten len with the size it used, so the full capacity is set again.
    len = sizeof sa;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || !EndOf(sa, address, port)) return {};
    return RequestDeadline::PeerKey(address, port);
}
}  // namespace

RequestDeadline::RequestDeadline(double seconds) : bound_(seconds) {}

RequestDeadline::~RequestDeadline() { Stop(); }

// Callers of Delivered and Answered must use the address form that inet_ntop gives, since a
// different spelling of the same address would not match.
std::string RequestDeadline::PeerKey(const std::string& address, int port) {
    return address + ":" + std::to_string(port);
}

void RequestDeadline::Start(int localPort) {
    // A running watchdog must be joined first: assigning to a joinable std::thread ends the
    // program, and Scan reads localPort_ without the lock.
    Stop();
    if (bound_.count() <= 0 || localPort <= 0) return;
    std::lock_guard lock(mutex_);
    localPort_ = localPort;
    stopping_ = false;
    connections_.clear();
    thread_ = std::thread([this] { Watch(); });
}

void RequestDeadline::Stop() {
    {
        // Set under the mutex, so the watchdog cannot miss the wake-up between testing stopping_
        // and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RequestDeadline::Delivered(const std::string& peer) {
    std::lock_guard lock(mutex_);
    // While a peer is listed here Scan does not cut it, however long its answer takes.
    busy_.insert(peer);
}

void RequestDeadline::Answered(const std::string& peer) {
    std::lock_guard lock(mutex_);
    // Leaving the busy set and restarting the clock happen under one lock; otherwise Scan could
    // see the peer idle with its old start time and cut it.
    busy_.erase(peer);
    for (auto& [fd, c] : connections_) {
        if (c.peer == peer) c.since = std::chrono::steady_clock::now();
    }
}

int RequestDeadline::CutCount() const {
    std::lock_guard lock(mutex_);
    return cuts_;
}

void RequestDeadline::Watch() {
    // A tenth of the bound, so a connection is cut soon after its time is up.
    const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(bound_ / 10);
    // A bound of 5 s gives a step of 500 ms, limited to 250; a bound of 0.1 s gives 10 ms, raised
    // to 20.
    const auto interval = std::clamp(step, std::chrono::milliseconds(20), std::chrono::milliseconds(250));
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Scan locks mutex_ itself, and a std::mutex must not be locked twice by one thread.
        lock.unlock();
        Scan();
        lock.lock();
        wake_.wait_for(lock, interval, [this] { return stopping_; });
    }
}

void RequestDeadline::Scan() {
    // The descriptors first, outside the lock; a socket's ends are read the same way.
    std::map<int, std::string> open;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        std::string peer = PeerOf(fd, localPort_);
        if (!peer.empty()) open.emplace(fd, std::move(peer));
    }
    if (ec) {
        Log::Warn(kTag, "cannot list the open connections: ", ec.message());
        // Going on with an empty list would make each known connection look closed and restart its
        // clock at the next scan.
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        auto o = open.find(it->first);
        // Closed, or the descriptor now holds another connection.
        if (o != open.end() && o->second == it->second.peer) {
            ++it;
            continue;
        }
        // A connection that closed during its answer must not leave its peer marked busy, or a
        // later one from the same address and port would be exempt.
        busy_.erase(it->second.peer);
        it = connections_.erase(it);
    }
    for (auto& [fd, peer] : open) {
        // A known descriptor keeps its old start time; a new one starts now and is left alone in
        // this round.
        auto [it, added] = connections_.try_emplace(fd, Connection{peer, now});
        Connection& c = it->second;
        if (added || c.cut || busy_.count(peer) || now - c.since < bound_) continue;
        // Checked again just before, so a descriptor reused meanwhile is left alone.
        if (PeerOf(fd, localPort_) != c.peer) continue;
        // shutdown() ends the traffic but leaves the descriptor open for its owner to close, so
        // the number is not freed for reuse here.
        shutdown(fd, SHUT_RDWR);
        // The entry stays until the descriptor closes, and the flag keeps it from being cut and
        // counted again.
        c.cut = true;
        ++cuts_;
        Log::Warn(kTag, "cut ", c.peer, ": no whole request within ", bound_.count(), " s");
    }
}

}  // namespace vestara::server
