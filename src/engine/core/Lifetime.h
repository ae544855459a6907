// Owner lifetimes: a callback that may outlive its target is bound to the target's token and is
// silently dropped once the target is gone.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace vestara {

using LifetimeToken = std::weak_ptr<const void>;

class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new owner
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    LifetimeToken Token() const { return alive_; }
    // Ends the lifetime early (before destruction); bound callbacks stop firing.
    void End() { alive_.reset(); }
    bool Alive() const { return alive_ != nullptr; }

    // Wraps fn so that it runs only while this lifetime lasts.
    template <class... Args, class Fn>
    std::function<void(Args...)> Bind(Fn fn) const {
        return [token = Token(), fn = std::move(fn)](Args... args) {
            if (!token.expired()) fn(std::forward<Args>(args)...);
        };
    }

private:
    std::shared_ptr<const void> alive_;
};

inline bool Expired(const LifetimeToken& token) { return token.expired(); }

}  // namespace vestara
