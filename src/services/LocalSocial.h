// The social platform kept on the device: initialises at the next completion step and counts the
// app-launch reports it is given.
#pragma once

#include "engine/core/Lifetime.h"
#include "services/SocialService.h"

namespace vestara {

class Runtime;

class LocalSocial : public SocialService {
public:
    explicit LocalSocial(Runtime& runtime);

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    int Launches() const { return launches_; }

private:
    Runtime& runtime_;
    bool initialized_ = false;
    int launches_ = 0;
    Lifetime lifetime_;
};

}  // namespace vestara
