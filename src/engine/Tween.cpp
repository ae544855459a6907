/*
 * Builds tweens that write node, graphic or audio values, each a pair of callbacks handed to the
 * runtime's Tweens. The first callback records the starting state when the tween begins, and the
 * second turns progress into a value and writes it. Most go through Animate, which blends linearly
 * between two values; the path tween keeps its own table of distances. A null node gives an empty
 * handle and nothing is started.
 */
#include "engine/Tween.h"

#include <memory>

#include "engine/Audio.h"
#include "engine/Graphic.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {

namespace {

// A tween from a captured start value to a target, through a getter and a setter.
template <class T, class Get, class Set>
TweenHandle Animate(Node* node, T target, float duration, Ease ease, Get get, Set set) {
    if (!node) return {};
    // Shared, because the begin and apply callbacks are stored separately yet must see the same
    // start value. It is read at the begin, after any delay, not when the tween is made. From 2 to
    // 10, progress 0.25 gives 2 + 8 * 0.25 = 4.
    auto from = std::make_shared<T>();
    return node->GetRuntime().GetTweens().Start(
        node, duration, [from, get] { *from = get(); },
        [from, target, set](float t) { set(*from + (target - *from) * t); }, ease);
}

}  // namespace

TweenHandle MoveX(Node* n, float x, float d, Ease e) {
    // Writes x alone, so a tween of another axis can run beside it.
    return Animate(n, x, d, e, [n] { return n->localPosition.x; }, [n](float v) { n->localPosition.x = v; });
}

TweenHandle MoveY(Node* n, float y, float d, Ease e) {
    return Animate(n, y, d, e, [n] { return n->localPosition.y; }, [n](float v) { n->localPosition.y = v; });
}

TweenHandle MoveTo(Node* n, Vec3 p, float d, Ease e) {
    return Animate(n, p, d, e, [n] { return n->localPosition; }, [n](Vec3 v) { n->localPosition = v; });
}

TweenHandle MoveWorld(Node* n, Vec3 p, float d, Ease e) {
    return Animate(n, p, d, e, [n] { return n->WorldPosition(); }, [n](Vec3 v) { n->SetWorldPosition(v); });
}

TweenHandle AnchorMoveX(Node* n, float x, float d, Ease e) {
    return Animate(n, x, d, e, [n] { return n->Rect().anchoredPosition.x; },
                   [n](float v) { n->Rect().anchoredPosition.x = v; });
}

TweenHandle AnchorMoveY(Node* n, float y, float d, Ease e) {
    return Animate(n, y, d, e, [n] { return n->Rect().anchoredPosition.y; },
                   [n](float v) { n->Rect().anchoredPosition.y = v; });
}

TweenHandle AnchorMove(Node* n, Vec2 p, float d, Ease e) {
    return Animate(n, p, d, e, [n] { return n->Rect().anchoredPosition; },
                   [n](Vec2 v) { n->Rect().anchoredPosition = v; });
}

TweenHandle ScaleTo(Node* n, float s, float d, Ease e) {
    return Animate(n, Vec3{s, s, s}, d, e, [n] { return n->localScale; }, [n](Vec3 v) { n->localScale = v; });
}

TweenHandle FadeGroup(Node* n, float a, float d, Ease e) {
    return Animate(n, a, d, e, [n] { return n->groupAlpha; }, [n](float v) { n->groupAlpha = v; });
}

TweenHandle FadeGraphic(Node* n, float a, float d, Ease e) {
    if (!n) return {};
    Graphic* g = n->Get<Graphic>();
    // Without a graphic the group alpha is faded instead, which also affects the nodes below.
    if (!g) return FadeGroup(n, a, d, e);
    return Animate(n, a, d, e, [g] { return g->color.a; }, [g](float v) { g->color.a = v; });
}

TweenHandle RotateTo(Node* n, float deg, float d, Ease e) {
    // Degrees are blended as plain numbers: from 350 to 10 the node turns back through 340
    // degrees.
    return Animate(n, deg, d, e, [n] { return n->localRotation; }, [n](float v) { n->localRotation = v; });
}

TweenHandle MusicVolumeTo(Node* owner, Audio& audio, float volume, float d, Ease e) {
    // Only the owner node's life is watched, so the audio must outlive the tween.
    Audio* a = &audio;
    return Animate(owner, volume, d, e, [a] { return a->MusicVolume(); }, [a](float v) { a->SetMusicVolume(v); });
}

TweenHandle PathTo(Node* n, std::vector<Vec3> points, float d, Ease e) {
    if (!n || points.empty()) return {};
    auto path = std::make_shared<std::vector<Vec3>>();
    auto lengths = std::make_shared<std::vector<float>>();
    return n->GetRuntime().GetTweens().Start(
        n, d,
        [n, points, path, lengths] {
            *path = points;
            // The node's position at the begin becomes the first point, so the path has at least
            // two points and one segment.
            path->insert(path->begin(), n->localPosition);
            // Entry i is the distance from the start to point i. Points at 0, 3 and 4 along a line
            // give 0, 3, 4.
            lengths->assign(1, 0.f);
            for (size_t i = 1; i < path->size(); ++i)
                lengths->push_back(lengths->back() + ((*path)[i] - (*path)[i - 1]).Length());
        },
        [n, path, lengths](float t) {
            float total = lengths->back();
            // All points coincide, so there is no length to divide by.
            if (total <= 0) {
                n->localPosition = path->back();
                return;
            }
            float at = t * total;
            for (size_t i = 1; i < path->size(); ++i) {
                // Finds the segment holding the distance. With lengths 0, 3, 4 and t 0.875, at is
                // 3.5, which falls in the second segment with u 0.5. The last segment also takes a
                // distance beyond the total, from rounding or an ease that overshoots.
                if (at <= (*lengths)[i] || i + 1 == path->size()) {
                    float seg = (*lengths)[i] - (*lengths)[i - 1];
                    // A repeated point makes a segment of zero length, which counts as already
                    // passed.
                    float u = seg > 0 ? (at - (*lengths)[i - 1]) / seg : 1.f;
                    n->localPosition = Lerp((*path)[i - 1], (*path)[i], u);
                    return;
                }
            }
        },
        e);
}

TweenHandle FloatTo(Node* owner, std::function<float()> get, std::function<void(float)> set, float target,
                    float d, Ease e) {
    return Animate(owner, target, d, e, std::move(get), std::move(set));
}

}  // namespace vestara
