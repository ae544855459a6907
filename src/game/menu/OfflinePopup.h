// The menu's no-network notice. Each time it is shown it says which trouble it is: with the
// network up, the game servers did not answer (no-connection icon); without it, the connection is
// lost (no-Wi-Fi icon). The icon takes its picture's own size. Its button and the back key close it.
#pragma once

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class OfflinePopup : public Component {
public:
    static constexpr const char* kErrorTitle = "Connection Error";
    static constexpr const char* kErrorText = "There was an error \ncommunicating with the game servers. Please try again.";
    static constexpr const char* kLostTitle = "Connection Lost";
    static constexpr const char* kLostText = "Please check your internet connection and try again.";
    static constexpr const char* kErrorIcon = "ui/icon_no_connection";
    static constexpr const char* kLostIcon = "ui/icon_no_wifi";

    UIText* title = nullptr;
    UIText* txtContent = nullptr;
    UIImage* icon = nullptr;
    Button* btnOk = nullptr;

    // Binds the popup's parts and wires its button; null (logged) when one is missing.
    static OfflinePopup* Attach(Node& popup);

    // Fills the notice for the network as it is now.
    void Refresh();
    void Close();

    void Shown() override;

private:
    ScopedConnection ok_;
};

}  // namespace vestara
