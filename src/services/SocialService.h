// The social platform: initialised once, then told of each app launch.
#pragma once

#include <functional>

namespace vestara {

class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;  // reports the app launch
};

}  // namespace vestara
