// The version check of the main menu: the published "version_control" names the newest version
// and the oldest one still allowed. An app older than the newest is told a new version is
// available (it may close the notice); one older than the oldest allowed must update (no close
// button; the back key offers to quit instead). Versions are compared as dot-separated whole
// numbers ("1.10" is newer than "1.9"); a value that is absent or does not read as versions shows
// nothing. The update button opens the game's store page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class UIText;

class PopupUpdateRequire : public Component {
public:
    static constexpr const char* kRequiredText = "The game requires an important update.\nPlease download the update to continue.";
    static constexpr const char* kNewsText = "Great News!\nA new version of the game is available.";
    // The store page's setting: "{id}" stands for the application identifier.
    static constexpr const char* kStoreUrlSetting = "store_url";

    enum class Offer { None, Optional, Required };

    UIText* txtContent = nullptr;
    Button* btnUpdate = nullptr;
    Button* btnClose = nullptr;
    std::string storeUrl;  // the address template from the build settings
    Offer offer = Offer::None;

    // Binds the popup's parts and wires its buttons; null (logged) when one is missing.
    static PopupUpdateRequire* Attach(Node& popup, std::string storeUrlTemplate);

    // Compares two versions of dot-separated whole numbers, missing parts read as 0 ("1.0" is
    // "1"): negative, 0 or positive as a is older, the same or newer; nullopt when either is not
    // such a version.
    static std::optional<int> CompareVersions(std::string_view a, std::string_view b);
    // What the published text asks of an app of that version.
    static Offer Decide(const std::string& versionControl, const std::string& appVersion);
    static std::string StoreUrl(const std::string& storeUrlTemplate, const std::string& appIdentifier);

    // Reads the published value now and shows the notice it asks for, or hides it.
    void Open();
    void OnClickUpdate();
    void OnClickClose();

private:
    void OnBack();
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
