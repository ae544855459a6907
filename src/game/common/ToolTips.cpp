/*
 * Grows a hint bubble in and shrinks it away on a touch, with armed_ and closing_ deciding which
 * calls count. Init arms it, and the first touch disarms it and starts the closing tween.
 */
#include "game/common/ToolTips.h"

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {

void ToolTips::Init() {
    if (closing_) return;
    Node& node = GetNode();
    GetRuntime().GetTweens().Kill(&node, false);
    node.localScale = {0, 0, 1};
    node.SetActive(true);
    armed_ = true;
    ScaleTo(&node, scale, kSeconds, Ease::OutBack);
}

void ToolTips::Close() {
    // Touches before Init, or while the bubble already shrinks, do nothing.
    if (closing_ || !armed_) return;
    closing_ = true;
    armed_ = false;
    Node* node = &GetNode();
    ScaleTo(node, 0, kSeconds, Ease::InBack).OnComplete([this, node, token = Token()] {
        if (token.expired()) return;
        closing_ = false;
        node->SetActive(false);
    });
}

void ToolTips::Shown() {
    touch_ = GetRuntime().GetInput().anyTouch.Connect([this](Vec2) { Close(); });
}

void ToolTips::Hidden() {
    touch_.Disconnect();
    // Clearing this here keeps a bubble hidden in mid-close from refusing the next Init.
    closing_ = false;
    armed_ = false;
}

void ToolTips::Destroyed() { touch_.Disconnect(); }

}  // namespace vestara
