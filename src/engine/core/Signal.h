// Multicast events (button taps, focus, scene change, ad loaded...). Connections disconnect when
// their ScopedConnection dies; emitting while handlers connect or disconnect is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vestara {

// Owns one disconnect action and runs it at most once. It can be moved but not copied, so a single
// object answers for each connection.
class ScopedConnection {
public:
    ScopedConnection() = default;
    explicit ScopedConnection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : disconnect_(std::move(o.disconnect_)) { o.disconnect_ = {}; }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            // The connection held so far is dropped before the new one is taken over. When a fresh
            // Connect result is assigned, the new handler is already in place by then.
            Disconnect();
            disconnect_ = std::move(o.disconnect_);
            o.disconnect_ = {};
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) {
            // The action is moved out and the member emptied before the call, so a disconnect that
            // leads back here finds nothing left to run.
            auto d = std::move(disconnect_);
            disconnect_ = {};
            d();
        }
    }
    // Keeps the handler connected for the signal's whole life.
    void Release() { disconnect_ = {}; }

private:
    std::function<void()> disconnect_;
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : slots_(std::make_shared<std::vector<Slot>>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] ScopedConnection Connect(Handler handler) {
        uint64_t id = ++nextId_;
        slots_->push_back({id, std::make_shared<Handler>(std::move(handler))});
        // The weak pointer lets a connection outlive its signal: once the slots are gone, lock
        // fails and disconnecting does nothing.
        std::weak_ptr<std::vector<Slot>> weak = slots_;
        return ScopedConnection([weak, id] {
            if (auto slots = weak.lock()) {
                for (auto it = slots->begin(); it != slots->end(); ++it) {
                    if (it->id == id) {
                        slots->erase(it);
                        break;
                    }
                }
            }
        });
    }

    void Emit(Args... args) const {
        // Copy so handlers may connect or disconnect during the call.
        auto snapshot = *slots_;
        // Each slot is looked up again by id just before its call, so a handler disconnected by an
        // earlier one is skipped. Handlers added during the emit are not in the snapshot and wait
        // for the next one.
        for (auto& slot : snapshot) {
            bool stillConnected = false;
            for (auto& s : *slots_) stillConnected |= (s.id == slot.id);
            if (stillConnected) (*slot.handler)(args...);
        }
    }

    void Clear() { slots_->clear(); }
    size_t Count() const { return slots_->size(); }

private:
    struct Slot {
        uint64_t id;
        // Shared with the snapshot in Emit, so a handler that disconnects itself is not destroyed
        // while it runs.
        std::shared_ptr<Handler> handler;
    };
    std::shared_ptr<std::vector<Slot>> slots_;
    uint64_t nextId_ = 0;
};

}  // namespace vestara
