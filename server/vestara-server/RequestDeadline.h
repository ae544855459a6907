// Bounds the time a connection may take to deliver a whole request. The HTTP library's read
// time-out restarts with every byte, so a client that trickles one header line at a time would
// hold a worker for ever. A watchdog thread finds the server's connections among the process's
// sockets (by local port), notes when each was first seen, and shuts down those that have not
// delivered a request (headers read) within the bound. An answered request restarts the clock,
// so a kept-alive connection is bounded for its next request too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace vestara::server {

class RequestDeadline {
public:
    explicit RequestDeadline(double seconds);
    ~RequestDeadline();  // stops the watchdog
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

    // Watches the connections accepted on localPort. A bound of zero or less watches nothing.
    void Start(int localPort);
    void Stop();

    // The connection from peer ("address:port") has delivered its request's headers.
    void Delivered(const std::string& peer);
    // Its answer was written; the connection may carry another request.
    void Answered(const std::string& peer);

    int CutCount() const;  // connections shut down so far

    static std::string PeerKey(const std::string& address, int port);

private:
    struct Connection {
        std::string peer;
        std::chrono::steady_clock::time_point since;
        bool cut = false;
    };

    void Watch();
    void Scan();

    const std::chrono::duration<double> bound_;
    int localPort_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<int, Connection> connections_;  // by descriptor
    std::set<std::string> busy_;             // peers whose request is being answered
    int cuts_ = 0;
};

}  // namespace vestara::server
