// The support request form: a text the player writes and a send button. Sending files the
// request with the support desk (once; an empty text is not sent) and thanks the player; a
// request the desk could not keep says so and lets the player try again. The close button and
// the back key close the form, which is then destroyed. Prefab "social/popup_support".
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class InputField;
class Node;
class SupportDeskService;
class UIText;

class PopupSupportRequest : public Component {
public:
    static constexpr const char* kSubject = "Feedback from Vestara";
    static constexpr const char* kAskText = "Something wrong, or an idea for us? Write to us!";
    static constexpr const char* kEmptyText = "Write a few words first, then tap Send.";
    static constexpr const char* kThanksText = "Thank you! We read every message.";
    static constexpr const char* kFailedText = "Your message could not be sent. Please try again.";

    InputField* field = nullptr;
    UIText* txtMessage = nullptr;
    Button* btnSend = nullptr;
    Button* btnClose = nullptr;
    UIText* sendLabel = nullptr;

    static PopupSupportRequest* Attach(Node& form, SupportDeskService* desk, std::vector<std::string> tags);

    void OnSend();
    void Close();
    bool Sent() const { return sent_; }

private:
    SupportDeskService* desk_ = nullptr;
    std::vector<std::string> tags_;
    bool sent_ = false;
    bool closing_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
