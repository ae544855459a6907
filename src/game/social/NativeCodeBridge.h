// The small native bridge the loading screen asks for a build identifier: the device's web
// user-agent text on phones, empty where the platform has none.
#pragma once

#include <string>

namespace vestara {

class NativeBridge;

class NativeCodeBridge {
public:
    // The platform's bridge for this run (null: none).
    static void SetBridge(NativeBridge* bridge) { bridge_ = bridge; }
    // The bridge's value, or empty text when there is none.
    static std::string GetValue();

private:
    static inline NativeBridge* bridge_ = nullptr;
};

}  // namespace vestara
