// The real home and match screens for the social tests (MenuWorld), with the desktop's own device
// services on the test's temporary folders and a screen read-back that hands over a small
// picture (the real renderer's photo is the end-to-end test's).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/UIText.h"
#include "game/menu/MenuTestSupport.h"
#include "game/social/SocialShare.h"
#include "services/DeviceServices.h"
#include "services/LocalDeviceServices.h"

namespace vestara::testing {

class PictureCapture : public ScreenCapture {
public:
    bool hasPicture = true;
    int captures = 0;
    std::function<void()> onCapture;  // sees the screen as the picture is taken
    std::optional<Image> Capture() override {
        ++captures;
        if (onCapture) onCapture();
        if (!hasPicture) return std::nullopt;
        return Image{4, 2, std::vector<uint8_t>(4 * 2 * 4, 180)};
    }
};

class SocialWorld : public MenuWorld {
public:
    SocialWorld() : device(runtime, &files) {
        context.services.gallery = &device.gallery;
        context.services.share = &device.share;
        context.services.webView = &device.webView;
        context.services.supportDesk = &device.supportDesk;
        context.services.nativeBridge = &device.nativeBridge;
        context.services.screenCapture = &capture;
        device.gallery.albumRoot = dir.Path() / "Pictures";
    }

    // The match screen of task 31, after its result: the bottom buttons are shown.
    void OpenMatch() {
        OpenMenu();
        ChooseTask(31);
        runtime.GetScenes().Load(ShellScenes::kGamePlay);
        Run(0.2);
        ASSERT_EQ(Scene(), ShellScenes::kGamePlay);
        Node* bottom = Screen("bottomButton");
        ASSERT_NE(bottom, nullptr);
        bottom->SetActive(true);
        share = runtime.FindPath("GamePlay/gameplay")->Get<SocialShare>();
        ASSERT_NE(share, nullptr);
    }
    Node* Screen(const std::string& pathBelowCanvas) const {
        return runtime.FindPath("GamePlay/gameplay/rayCast/" + pathBelowCanvas);
    }
    int Count(const char* key) const { return prefs->GetInt(key, 0); }

    LocalDeviceServices device;
    PictureCapture capture;
    SocialShare* share = nullptr;
};

}  // namespace vestara::testing
