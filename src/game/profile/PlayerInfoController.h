// The profile panel of the home screen (opened from the top bar's avatar or name): the player's
// name in a field of at most 16 characters (counted in characters, not bytes), the wins and the
// matches played, and the avatar, which opens the avatar popup. A name of only blanks is refused
// with the invalid-name popup (while it shows, the panel's back key steps aside); the field then
// shows the current name again. Prefab "profile/player_info_panel", nested at the end of the home
// screen.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class AvatarPopup;
class Button;
class ButtonBack;
class InputField;
class Node;
class UIImage;
class UIText;

class PlayerInfoController : public Behaviour, public Singleton<PlayerInfoController> {
public:
    static constexpr int kNameLimit = 16;

    InputField* nameInputField = nullptr;
    UIText* winsText = nullptr;
    UIText* totalText = nullptr;
    Node* invalidNamePopup = nullptr;
    ButtonBack* buttonBack = nullptr;
    Button* btnClose = nullptr;
    UIImage* avatar = nullptr;
    AvatarPopup* avatarPopup = nullptr;

    // Binds the panel, the avatar popup and the top bar's entries below the home screen's root;
    // null (logged) when a part is missing.
    static PlayerInfoController* Attach(Node& home);

    // The name a text makes: blanks trimmed and cut to 16 characters; "" when nothing is left.
    static std::string CleanName(const std::string& text);

    void OpenPanel();
    void ChangePlayerName(const std::string& text);
    void ClosePanel();
    void CloseInvalidName();

    void Shown() override;
    void Destroyed() override;

private:
    ScopedConnection endEdit_, avatarShown_;
};

}  // namespace vestara
