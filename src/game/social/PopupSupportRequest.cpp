/*
 * Runs the support form from typing to its own removal. OnSend checks the text, files it with the
 * desk and reports the outcome in the message line; after a success the same button closes the
 * form. The flags sent_ and closing_ only ever go from false to true, so a form files at most one
 * successful request and is used once.
 */
#include "game/social/PopupSupportRequest.h"

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "services/DeviceServices.h"

namespace vestara {

PopupSupportRequest* PopupSupportRequest::Attach(Node& form, SupportDeskService* desk, std::vector<std::string> tags) {
    PrefabBinder bind(form, "PopupSupportRequest");
    auto* input = bind.Get<InputField>("content/field");
    auto* message = bind.Get<UIText>("content/txtMessage");
    auto* send = bind.Get<Button>("content/btnSend");
    auto* label = bind.Get<UIText>("content/btnSend/label");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = form.Get<PopupSupportRequest>() ? form.Get<PopupSupportRequest>() : form.Add<PopupSupportRequest>();
    self->field = input;
    self->txtMessage = message;
    self->btnSend = send;
    self->sendLabel = label;
    self->btnClose = close;
    self->desk_ = desk;
    self->tags_ = std::move(tags);
    self->connections_.clear();
    self->connections_.push_back(send->onClick.Connect([self] { self->OnSend(); }));
    self->connections_.push_back(close->onClick.Connect([self] { self->Close(); }));
    ButtonBack::Attach(form, *close);
    return self;
}

void PopupSupportRequest::OnSend() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    if (sent_) {  // the button now reads "OK"
        Close();
        return;
    }
    // Text of nothing but blanks trims to empty and is refused before the desk is asked.
    const std::string details = (text::Utf8Trim(field->Text()));
    if (details.empty()) {
        txtMessage->SetText(kEmptyText);
        return;
    }
    btnSend->interactable = false;  // one request per tap
    field->EndEdit();
    // A missing desk counts as a failed submit. The typed text stays and the button is enabled
    // again, so the player can retry.
    if (!desk_ || !desk_->SubmitRequest(kSubject, details, tags_)) {
        Log::Warn("PopupSupportRequest", "the support request was not kept");
        txtMessage->SetText(kFailedText);
        btnSend->interactable = true;
        return;
    }
    sent_ = true;
    txtMessage->SetText(kThanksText);
    field->interactable = false;
    sendLabel->SetText("OK");
    // Enabled again because the next tap has to reach the sent_ branch and close the form.
    btnSend->interactable = true;
}

void PopupSupportRequest::Close() {
    // A second close during the animation is ignored.
    if (closing_) return;
    closing_ = true;
    // The node is captured instead of this component, which goes away with it.
    Node* form = &GetNode();
    TweenHandle closing = PopupAnimation::Close(*form, [form] { form->GetRuntime().Destroy(form); });
    // When no animation is running, the form is destroyed here, unless the end callback has
    // already done so.
    if (!closing.Active() && !form->PendingDestroy()) form->GetRuntime().Destroy(form);
}

}  // namespace vestara
