#include "engine/Device.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

float Device::NotchHeight() const {
    if (screenSize.y <= 0) return 0;
    float notch = (screenSize.y - (safeArea.h + safeArea.y)) * 1334.f / screenSize.y;
    return notch > 0 ? notch : 0;
}

float Device::HomeBarHeight() const {
    if (screenSize.y <= 0) return 0;
    float bar = safeArea.y * 1334.f / screenSize.y;
    return bar > 0 ? bar : 0;
}

bool Device::OpenUrl(const std::string& url) {
    std::string lower = text::ToLower(url.substr(0, 8));
    if (!text::StartsWith(lower, "http://") && !text::StartsWith(lower, "https://")) {
        Log::Warn("device", "refused to open a URL that is not http or https");
        return false;
    }
    Open(url);
    return true;
}

}  // namespace vestara
