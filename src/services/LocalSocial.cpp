/*
 * Answers Init through a posted completion, which sets initialized_ before calling done and does
 * nothing if the object has gone, and counts reported launches.
 */
#include "services/LocalSocial.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

LocalSocial::LocalSocial(Runtime& runtime) : runtime_(runtime) {}

void LocalSocial::Init(std::function<void()> done) {
    runtime_.Post([this, token = lifetime_.Token(), done = std::move(done)] {
        if (token.expired()) return;
        initialized_ = true;
        if (done) done();
    });
}

void LocalSocial::ActivateApp() {
    ++launches_;
    Log::Debug("social", "app launch reported");
}

}  // namespace vestara
