// A recording social platform for tests: initialises after a delay (game time) or never.
#pragma once

#include "services/DelayedCalls.h"
#include "services/SocialService.h"

namespace vestara {

class FakeSocial : public SocialService {
public:
    explicit FakeSocial(Runtime* runtime = nullptr) : later_(runtime) {}

    double initDelaySeconds = 0;
    bool neverInitialize = false;
    int initCalls = 0;
    int launches = 0;
    bool initialized = false;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> done) override {
        ++initCalls;
        if (neverInitialize) return;
        later_.After(initDelaySeconds, [this, done = std::move(done)] {
            initialized = true;
            if (done) done();
        });
    }
    void ActivateApp() override { ++launches; }

private:
    DelayedCalls later_;
};

}  // namespace vestara
