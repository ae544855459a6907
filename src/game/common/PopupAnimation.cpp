/*
 * Picks the nodes a popup animates by looking up its "bg" and "content" children, then starts
 * scale and fade tweens on them. Show, Close and Grow kill the tweens of a node before starting
 * new ones on it, so that an opening and a closing that overlap do not both drive the same scale
 * or alpha. Hiding the panel hangs on the end of a closing tween.
 */
#include "game/common/PopupAnimation.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/common/SoundController.h"

namespace vestara {

namespace {

Node* Backdrop(Node& panel) { return panel.Find("bg"); }
Node* Content(Node& panel) { return panel.Find("content"); }

}  // namespace

TweenHandle PopupAnimation::Show(Node& panel, const std::string& sound) {
    Runtime& runtime = panel.GetRuntime();
    SoundController::PlaySFX(runtime, sound);
    Node* bg = Backdrop(panel);
    Node* content = Content(panel);
    panel.SetActive(true);
    if (!bg && !content) {
        runtime.GetTweens().Kill(&panel, false);
        // The start scale is set after the kill, since a tween still running could overwrite it.
        panel.localScale = {0, 0, 1};
        return ScaleTo(&panel, 1, kOpenSeconds, Ease::OutBack);
    }
    if (bg) {
        runtime.GetTweens().Kill(bg, false);
        bg->groupAlpha = 0;
        FadeGroup(bg, 1, kOpenSeconds);
    }
    // With a backdrop alone the fade still runs, but the caller gets an empty handle.
    if (!content) return {};
    runtime.GetTweens().Kill(content, false);
    content->localScale = {0, 0, 1};
    return ScaleTo(content, 1, kOpenSeconds, Ease::OutBack);
}

TweenHandle PopupAnimation::Close(Node& panel, std::function<void()> onHidden) {
    if (!panel.ActiveSelf()) return {};
    Runtime& runtime = panel.GetRuntime();
    SoundController::PlaySFX(runtime, kCloseSound);
    Node* bg = Backdrop(panel);
    Node* content = Content(panel);
    Node* target = &panel;
    // The panel can be destroyed before the tween ends, so the token is checked before target is
    // touched; in that case onHidden does not run either.
    auto hide = [target, token = panel.Token(), onHidden = std::move(onHidden)] {
        if (token.expired()) return;
        target->SetActive(false);
        if (onHidden) onHidden();
    };
    if (!bg && !content) {
        runtime.GetTweens().Kill(&panel, false);
        return ScaleTo(&panel, 0, kCloseSeconds).OnComplete(hide);
    }
    TweenHandle shrink;
    if (content) {
        runtime.GetTweens().Kill(content, false);
        shrink = ScaleTo(content, 0, kCloseSeconds, Ease::InBack);
    }
    if (bg) {
        runtime.GetTweens().Kill(bg, false);
        // When both parts exist, the fade alone carries hide; the content has the same
        // kCloseSeconds to shrink.
        return FadeGroup(bg, 0, kCloseSeconds).OnComplete(hide);
    }
    // Reached only with content and no backdrop, so shrink has been set above.
    return shrink.OnComplete(hide);
}

TweenHandle PopupAnimation::Grow(Node& node, float seconds, float scale) {
    node.GetRuntime().GetTweens().Kill(&node, false);
    node.localScale = {0, 0, 1};
    node.SetActive(true);
    return ScaleTo(&node, scale, seconds, Ease::OutBack);
}

}  // namespace vestara
