// The device as the game sees it: screen and safe area (and the design canvas they make),
// reachability, app identity, frame rate, keep-awake, URLs, quitting, haptics. The front end
// reports the real window; headless runs use a 750 x 1334 portrait screen with no notch and
// record every request.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vestara {

enum class Reachability { None, Reachable };

class Device {
public:
    virtual ~Device() = default;

    // Screen in pixels, and the safe area inside it (x, y from the bottom-left, as phones report).
    Vec2 screenSize{750, 1334};
    vestara::Rect safeArea{0, 0, 750, 1334};
    Reachability reachability = Reachability::Reachable;
    std::string appVersion = "0.1.0";
    std::string appIdentifier = "com.vestara.game";
    std::string displayName = "Vestara";
    int targetFrameRate = 60;
    bool keepAwake = false;
    bool multiTouch = false;

    // The design canvas of this screen: 750 wide, 1334 tall on a 9:16 screen, taller on a taller
    // one (DesignCanvas). Layouts, the camera, touches and the driver all use this height.
    float CanvasHeight() const;
    Vec2 CanvasSize() const;

    // Height of the notch over the canvas, in design-canvas units (0 with no notch, or when the
    // notch lies within a bar above the canvas).
    float NotchHeight() const;
    // Height of the home indicator over the canvas's bottom, in design-canvas units.
    float HomeBarHeight() const;
    // How far down a node whose top edge lies topEdge below the canvas's top must move to sit gap
    // below the notch (design units; 0 when it already does).
    float NotchOverlap(float topEdge, float gap) const;

    // Opens an http or https URL outside the game; anything else is refused with a log line.
    bool OpenUrl(const std::string& url);
    virtual void OpenAppSettings() { ++appSettingsOpened; }
    virtual void Quit() { quitRequested = true; }
    virtual bool Haptic() {
        ++haptics;
        return true;
    }

    std::vector<std::string> openedUrls;
    int appSettingsOpened = 0;
    int haptics = 0;
    bool quitRequested = false;

protected:
    virtual void Open(const std::string& url) { openedUrls.push_back(url); }
};

}  // namespace vestara
