#include "front/Texture.h"

#include <vector>

#include "engine/core/Log.h"
#include "front/GlApi.h"

namespace vestara {

using gl::api;

Texture& Texture::operator=(Texture&& o) noexcept {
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
        GLint v = 0;
        api.GetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
        size = v > 0 ? v : 2048;
    }
    return size;
}

bool Texture::Upload(const Image& image) {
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
    std::vector<uint8_t> pixels(image.rgba.size());
    const uint8_t* src = image.rgba.data();
    for (size_t i = 0; i < pixels.size(); i += 4) {
        unsigned a = src[i + 3];
        pixels[i + 0] = uint8_t((src[i + 0] * a + 127) / 255);
        pixels[i + 1] = uint8_t((src[i + 1] * a + 127) / 255);
        pixels[i + 2] = uint8_t((src[i + 2] * a + 127) / 255);
        pixels[i + 3] = uint8_t(a);
    }
    if (!name_) api.GenTextures(1, &name_);
    api.BindTexture(GL_TEXTURE_2D, name_);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    width_ = image.width;
    height_ = image.height;
    return true;
}

void Texture::Release() {
    if (name_) api.DeleteTextures(1, &name_);
    name_ = 0;
    width_ = height_ = 0;
}

}  // namespace vestara
