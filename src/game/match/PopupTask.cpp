/*
 * Shows one task's texts and cover, and hides itself once its closing animation has ended. Created
 * looks up the displays and binds the end of the clip, Fill writes whichever displays were found,
 * and Open goes through the screen's UI controller when there is one. Closing starts in
 * OnClickClose and finishes in HidePopup.
 */
#include "game/match/PopupTask.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/common/SoundController.h"
#include "game/match/UIController.h"
#include "game/shell/TutorialState.h"

namespace vestara {

namespace {
constexpr const char* kCloseClip = "Close";
}  // namespace

void PopupTask::Created() {
    Node& node = GetNode();
    auto find = [&node](const char* name) { return node.FindDeep(name); };
    if (Node* n = find("taskName")) taskName = n->Get<UIText>();
    if (Node* n = find("taskDescription")) taskDescription = n->Get<UIText>();
    if (Node* n = find("taskCover")) taskCover = n->Get<UIImage>();
    if (!taskName || !taskDescription || !taskCover)
        Log::Warn("PopupTask", "the task popup lacks its name, description or cover display");
    // The clip's end event is named "end:" plus the clip name. The connection is held in a member,
    // so it lasts no longer than the popup.
    if (auto* animator = node.Get<Animator>()) closed_ = animator->Bind(std::string("end:") + kCloseClip, [this] { HidePopup(); });
}

void PopupTask::Fill(const std::string& name, const std::string& description, SpritePtr cover) {
    if (taskName) taskName->text = name;
    if (taskDescription) taskDescription->text = description;
    if (taskCover) taskCover->sprite = std::move(cover);
}

void PopupTask::Open() {
    if (auto* ui = UIController::instance) {
        ui->ShowPanel(GetNode());
        return;
    }
    GetNode().SetActive(true);
}

void PopupTask::OnClickClose() {
    // The click is logged only until the tutorial is done.
    if (!TutorialState::Done(GetRuntime())) AnalyticsLogger::LogTutorialAction("click", "click_ok", 3);
    SoundController::PlaySFX(GetRuntime(), "close_popup");
    auto* animator = GetNode().Get<Animator>();
    // If the clip cannot start, no end event would follow, so the popup is hidden at once.
    if (!animator || !animator->Play(kCloseClip)) HidePopup();
}

void PopupTask::HidePopup() { GetNode().SetActive(false); }

}  // namespace vestara
