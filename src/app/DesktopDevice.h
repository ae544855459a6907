// The desktop as the game's device: besides recording what the game asked, as every device does,
// a window run opens http(s) addresses in the user's default browser. The browser is started as
// "xdg-open URL" directly (no shell, the address one argument), and finished openers are reaped.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/Device.h"

namespace vestara {

class DesktopDevice : public Device {
public:
    // launchBrowser false: addresses are only recorded (headless, offscreen and driven runs).
    explicit DesktopDevice(bool launchBrowser) : launchBrowser_(launchBrowser) {}
    ~DesktopDevice() override;

    // The program that opens an address (a test may point it elsewhere).
    std::string opener = "xdg-open";

protected:
    void Open(const std::string& url) override;

private:
    void Reap();

    bool launchBrowser_;
    std::vector<pid_t> children_;
};

}  // namespace vestara
