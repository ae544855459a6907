#include "engine/Device.h"

#include <algorithm>

#include "engine/DesignCanvas.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace vestara {

float Device::CanvasHeight() const { return DesignCanvas::HeightFor(screenSize.x, screenSize.y); }

Vec2 Device::CanvasSize() const { return {DesignCanvas::kWidth, CanvasHeight()}; }

namespace {

// Screen pixels of an inset at one edge to design units over the canvas: the part within the
// bar beside the canvas covers nothing of it.
float InsetOverCanvas(const Device& device, float insetPixels) {
    const float scale = DesignCanvas::ScaleFor(device.screenSize.x, device.screenSize.y);
    if (scale <= 0 || !(insetPixels > 0)) return 0;
    const float bar = DesignCanvas::TopBarFor(device.screenSize.x, device.screenSize.y);
    return std::max(0.f, insetPixels - bar) / scale;
}

}  // namespace

float Device::NotchHeight() const { return InsetOverCanvas(*this, screenSize.y - (safeArea.h + safeArea.y)); }

float Device::HomeBarHeight() const { return InsetOverCanvas(*this, safeArea.y); }

float Device::NotchOverlap(float topEdge, float gap) const {
    const float notch = NotchHeight();
    return notch > 0 ? std::max(0.f, notch + gap - topEdge) : 0.f;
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
