/*
 * Creates, fills and deletes one GL texture per object, with colours multiplied by alpha before
 * they reach GL. Upload checks the image, converts it and defines the storage in one step, while
 * Allocate defines empty storage that Update later fills piece by piece. The GL calls, the size
 * query included, need a current context.
 */
#include "front/Texture.h"

#include <vector>

#include "engine/core/Log.h"
#include "front/GlApi.h"

namespace vestara {

using gl::api;

Texture& Texture::operator=(Texture&& o) noexcept {
    // Without this test a self-move would delete its own texture. Zeroing the source leaves
    // exactly one owner, so the source's destructor deletes nothing.
    if (this != &o) {
        Release();
        name_ = o.name_;
        width_ = o.width_;
        height_ = o.height_;
        o.name_ = 0;
        o.width_ = o.height_ = 0;
    }
    return *this;
}

int Texture::MaxSize() {
    static int size = 0;
    if (size == 0) {
        // Asked once and kept; when GL reports nothing usable, 2048 is kept instead.
        GLint v = 0;
        api.GetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
        size = v > 0 ? v : 2048;
    }
    return size;
}

std::vector<uint8_t> Texture::Premultiply(const Image& image) {
    std::vector<uint8_t> pixels(image.rgba.size());
    const uint8_t* src = image.rgba.data();
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Adding 127 rounds to the nearest value: 201 at alpha 128 is 25728 / 255 = 100.9, stored
        // as 101 rather than cut to 100.
        unsigned a = src[i + 3];
        pixels[i + 0] = uint8_t((src[i + 0] * a + 127) / 255);
        pixels[i + 1] = uint8_t((src[i + 1] * a + 127) / 255);
        pixels[i + 2] = uint8_t((src[i + 2] * a + 127) / 255);
        pixels[i + 3] = uint8_t(a);
    }
    return pixels;
}

bool Texture::Fits(const Image& image) {
    if (!image.Valid()) {
        Log::Warn("render", "a picture with no valid pixels cannot become a texture");
        return false;
    }
    int limit = MaxSize();
    if (image.width > limit || image.height > limit) {
        Log::Warn("render", "a ", image.width, "x", image.height, " picture is larger than the GL limit of ", limit,
                  " px; it is not drawn");
        return false;
    }
    return true;
}

namespace {

// Uploads go through texture unit 1 so that the texture bound for drawing (unit 0) stays bound
// while a batch is being gathered.
void Define(unsigned& name, int width, int height, const void* pixels) {
    // An existing name is kept, so a second upload replaces the contents without changing the name
    // that views hold.
    if (!name) api.GenTextures(1, &name);
    api.ActiveTexture(GL_TEXTURE1);
    api.BindTexture(GL_TEXTURE_2D, name);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's default minification filter needs mipmaps; only level 0 is defined here, so without
    // this the texture would be incomplete.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    api.ActiveTexture(GL_TEXTURE0);
}

}  // namespace

bool Texture::Upload(const Image& image) {
    if (!Fits(image)) return false;
    std::vector<uint8_t> pixels = Premultiply(image);
    Define(name_, image.width, image.height, pixels.data());
    width_ = image.width;
    height_ = image.height;
    return true;
}

bool Texture::Allocate(int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxSize() || height > MaxSize()) return false;
    // Contents stay undefined: every part is written before it is sampled.
    Define(name_, width, height, nullptr);
    width_ = width;
    height_ = height;
    return true;
}

void Texture::Update(int x, int y, int width, int height, const uint8_t* premultiplied) {
    if (!name_) return;
    api.ActiveTexture(GL_TEXTURE1);
    api.BindTexture(GL_TEXTURE_2D, name_);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied);
    api.ActiveTexture(GL_TEXTURE0);
}

void Texture::Release() {
    if (name_) api.DeleteTextures(1, &name_);
    // Zeroed so that a repeated Release, such as the destructor's, finds nothing to delete.
    name_ = 0;
    width_ = height_ = 0;
}

}  // namespace vestara
