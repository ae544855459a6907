// Ready-made tweens of node properties. Each belongs to its node and returns a handle that can
// be awaited, killed or given a completion callback.
#pragma once

#include <vector>

#include "engine/Tweens.h"
#include "engine/core/Math.h"

namespace vestara {

class Audio;
class Node;
class ScrollView;

// Local position (world nodes), one axis or all.
TweenHandle MoveX(Node* node, float x, float duration, Ease ease = Ease::OutQuad);
TweenHandle MoveY(Node* node, float y, float duration, Ease ease = Ease::OutQuad);
TweenHandle MoveTo(Node* node, Vec3 position, float duration, Ease ease = Ease::OutQuad);
// World position.
TweenHandle MoveWorld(Node* node, Vec3 world, float duration, Ease ease = Ease::OutQuad);
// Anchored position of a UI node, one axis or both.
TweenHandle AnchorMoveX(Node* node, float x, float duration, Ease ease = Ease::OutQuad);
TweenHandle AnchorMoveY(Node* node, float y, float duration, Ease ease = Ease::OutQuad);
TweenHandle AnchorMove(Node* node, Vec2 position, float duration, Ease ease = Ease::OutQuad);
// Uniform scale.
TweenHandle ScaleTo(Node* node, float scale, float duration, Ease ease = Ease::OutQuad);
// Group alpha of the node (fades it and everything under it).
TweenHandle FadeGroup(Node* node, float alpha, float duration, Ease ease = Ease::OutQuad);
// Alpha of the node's own graphic (image, text or sprite), colour otherwise kept.
TweenHandle FadeGraphic(Node* node, float alpha, float duration, Ease ease = Ease::OutQuad);
// Rotation in degrees about z.
TweenHandle RotateTo(Node* node, float degrees, float duration, Ease ease = Ease::OutQuad);
// Music volume (owned by the node that asked).
TweenHandle MusicVolumeTo(Node* owner, Audio& audio, float volume, float duration, Ease ease = Ease::Linear);
// A scroll view's normalized position.
TweenHandle ScrollTo(ScrollView* scroll, Vec2 normalized, float duration, Ease ease = Ease::OutQuad);
// Along straight segments through the points (local positions), at even speed.
TweenHandle PathTo(Node* node, std::vector<Vec3> points, float duration, Ease ease = Ease::Linear);
// A float by getter and setter.
TweenHandle FloatTo(Node* owner, std::function<float()> get, std::function<void(float)> set, float target,
                    float duration, Ease ease = Ease::OutQuad);

}  // namespace vestara
