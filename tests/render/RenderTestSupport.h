// Helpers for the render tests: one offscreen front end for the whole binary (the window is the
// design canvas at one pixel per design pixel), small pictures made in code, nodes placed in
// design pixels or world units, and tolerant pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "front/FrontEnd.h"
#include "io/Image.h"

namespace vestara::testing {

inline FrontEnd*& SharedFront() {
    static FrontEnd* front = nullptr;
    return front;
}

class FrontEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FrontOptions options;
        options.offscreen = true;
        options.driven = true;
        options.audio = false;
        options.width = 750;
        options.height = 1334;
        // The same tests run once more on a desktop core context (the 330 shaders and a VAO).
        if (const char* gl = std::getenv("VESTARA_RENDER_GL")) options.preferCore = std::string(gl) == "core";
        std::string error;
        front_ = FrontEnd::Open(options, error);
        ASSERT_TRUE(front_) << error;
        SharedFront() = front_.get();
    }
    void TearDown() override {
        SharedFront() = nullptr;
        front_.reset();
    }

private:
    std::unique_ptr<FrontEnd> front_;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb PixelAt(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2]};
}

inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 6) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not near (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

inline constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Pixels of a picture from a function of the pixel centre in 0..1 (y down).
inline SpritePtr Picture(int w, int h, const std::function<Color(float u, float v)>& fn) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = fn((x + 0.5f) / w, (y + 0.5f) / h);
            uint8_t* p = img.rgba.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(std::lround(c.r * 255));
            p[1] = uint8_t(std::lround(c.g * 255));
            p[2] = uint8_t(std::lround(c.b * 255));
            p[3] = uint8_t(std::lround(c.a * 255));
        }
    return Sprite::FromImage(std::move(img));
}

inline SpritePtr Solid(int w, int h, Color c = Color::White()) {
    return Picture(w, h, [c](float, float) { return c; });
}

// An opaque disc filling the picture, transparent outside.
inline SpritePtr Disc(int diameter, Color c = Color::White()) {
    return Picture(diameter, diameter, [c](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        return dx * dx + dy * dy <= 0.25f ? c : Color::Clear();
    });
}

class RenderTest : public ::testing::Test {
protected:
    FrontEnd& Front() { return *SharedFront(); }

    // Draws the runtime's frame and reads it back (750 x 1334, one pixel per design pixel).
    Image Frame() {
        Front().Draw(runtime);
        auto image = Front().Capture();
        EXPECT_TRUE(image);
        if (!image) return {};
        EXPECT_EQ(image->width, 750);
        EXPECT_EQ(image->height, 1334);
        return *image;
    }

    // A world sprite at a world position (units; the origin is the canvas centre).
    SpriteRenderer* WorldSprite(const std::string& name, SpritePtr sprite, Vec3 position, int layer = 0,
                                int order = 0, Node* parent = nullptr) {
        Node* node = runtime.CreateNode(name, parent);
        node->localPosition = position;
        node->sortingLayer = layer;
        node->sortingOrder = order;
        auto* r = node->Add<SpriteRenderer>();
        r->SetSprite(std::move(sprite));
        return r;
    }

    // A UI node filling a design-canvas rectangle (top-left origin, y down).
    Node* UiNode(const std::string& name, Rect r, Node* parent = nullptr) {
        Node* node = runtime.CreateNode(name, parent);
        UIRect& rect = node->Rect();
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.pivot = {0, 1};
        rect.anchoredPosition = {r.x, -r.y};
        rect.sizeDelta = {r.w, r.h};
        return node;
    }

    // World units of a design-canvas point with the default camera.
    static Vec3 World(float designX, float designY) { return {(designX - 375) / 100, (667 - designY) / 100, 0}; }

    Runtime runtime;
};

}  // namespace vestara::testing
