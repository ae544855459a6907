// The desktop front end: an SDL window, or an offscreen surface with no display, holding a GL ES 2
// context (a desktop core context where ES is missing), the renderer and the SDL_mixer audio.
// It turns window events into the runtime's input (mouse as touch in design-canvas pixels, Escape
// and Backspace as the back key, focus), tells the runtime's device the screen and safe area,
// draws each frame onto the design canvas fitted to the window (a taller window, a taller canvas;
// bars only beside a wider one or around a very tall one) and reads frames back as pictures.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/Image.h"

namespace vestara {

class Audio;
class Runtime;
struct RenderStats;

struct FrontOptions {
    bool offscreen = false;  // no display needed (SDL's offscreen video driver, EGL)
    bool driven = false;     // the driver runs the frames: events are drained, SDL leaves signals alone
    int width = 540, height = 960;
    // Simulated notch and home indicator, in window pixels.
    int safeTop = 0, safeBottom = 0;
    bool vsync = true;
    bool audio = true;  // SDL_mixer; off, the runtime keeps its own audio
    bool preferCore = false;  // try a desktop GL 3.3 core context before GL ES 2
    std::string title = "Vestara";
    std::vector<std::filesystem::path> fontFolders;  // searched before the system's
};

class FrontEnd {
public:
    // Opens the window (or offscreen surface), GL context and renderer; null, with the reason in
    // error, when that is impossible. One front end at a time.
    static std::unique_ptr<FrontEnd> Open(const FrontOptions& options, std::string& error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Tells the runtime's device the screen and safe area and, with audio on, plays the runtime's
    // sound here (sounds found through runtime.assets). The front end must outlive the runtime.
    void Attach(Runtime& runtime);

    // Changes the simulated notch and home indicator (window pixels) and tells the runtime's device.
    void SetSafeArea(Runtime& runtime, int top, int bottom);

    // Moves pending window events into the runtime; false when the window asks to close.
    bool PumpEvents(Runtime& runtime);
    // Draws the runtime's current frame and shows it.
    void Draw(Runtime& runtime);
    // The frame last drawn: the canvas part of the window, at the window's pixels; null before any
    // frame.
    std::optional<Image> Capture();
    // Writes the frame last drawn as a PNG; false with the reason in error.
    bool Screenshot(const std::string& path, std::string& error);
    // Puts text on the desktop's clipboard; false where there is none (an offscreen run).
    bool SetClipboard(const std::string& text);
    // Waits for the GPU to finish the frame (for timing).
    void Finish();

    const RenderStats& Stats() const;
    Audio* GetAudio();
    // Window size in pixels of the framebuffer.
    int FramebufferWidth() const;
    int FramebufferHeight() const;
    // "GLES 2.0 Mesa ..." for the log.
    const std::string& ContextDescription() const;

private:
    struct Impl;
    explicit FrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vestara
