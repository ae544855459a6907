/*
 * Registers a back-key handler while a popup is shown, and keeps a list of the existing components
 * so that other code can ask whether such a popup is open.
 */
#include "game/common/ButtonBack.h"

#include <algorithm>
#include <vector>

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/TutorialState.h"

namespace vestara {

namespace {

std::vector<ButtonBack*>& All() {
    static std::vector<ButtonBack*> all;
    return all;
}

}  // namespace

ButtonBack* ButtonBack::Attach(Node& popup, Button& closeButton) {
    Button* button = &closeButton;
    // The token guards the raw pointer: once the button's node is gone, the back key does nothing.
    return Attach(popup, [button, token = closeButton.GetNode().Token()] {
        if (!token.expired()) button->Click();
    });
}

ButtonBack* ButtonBack::Attach(Node& popup, std::function<void()> action) {
    // Attaching again replaces the action instead of adding a second handler.
    auto* self = popup.Get<ButtonBack>() ? popup.Get<ButtonBack>() : popup.Add<ButtonBack>();
    self->onBack = std::move(action);
    return self;
}

bool ButtonBack::AnyShown(Runtime& runtime) {
    return std::any_of(All().begin(), All().end(),
                       [&runtime](ButtonBack* b) { return &b->GetRuntime() == &runtime && b->IsShown(); });
}

bool ButtonBack::OnBack() {
    if (!TutorialState::Done(GetRuntime())) return true;
    if (onBack) onBack();
    return true;
}

// Hidden popups stay listed until destroyed, which is why AnyShown also tests IsShown.
void ButtonBack::Created() { All().push_back(this); }

void ButtonBack::Shown() { handler_ = GetRuntime().GetInput().AddBackHandler(this, [this] { return OnBack(); }); }

void ButtonBack::Hidden() { handler_.Disconnect(); }

void ButtonBack::Destroyed() {
    handler_.Disconnect();
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

}  // namespace vestara
