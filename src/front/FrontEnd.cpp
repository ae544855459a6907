/*
 * Ties a Runtime to the process's one SDL window and GL context: window events become queued input
 * in design coordinates, and the runtime's draw list becomes a frame. Open either builds the whole
 * set or returns null with an error. Attach then gives the runtime its screen size and sound, and
 * frames run as PumpEvents followed by Draw; a Draw without a pump before it empties the event
 * queue itself and drops the input. Capture redraws the runtime last passed to Attach or Draw, so
 * that runtime must still be alive.
 */
#include "front/FrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/Device.h"
#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/core/Log.h"
#include "front/GlApi.h"
#include "front/Letterbox.h"
#include "front/Renderer.h"
#include "front/SdlAudio.h"
#include "io/ImageCodec.h"

namespace vestara {

namespace {

constexpr const char* kTag = "front";
bool gOpen = false;  // one SDL window and GL context per process

// Has to run before SDL_CreateWindow, which uses these values to choose the window's pixel format.
// The reset clears what an earlier attempt left behind.
void SetContextAttributes(bool core) {
    SDL_GL_ResetAttributes();
    if (core) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // Only a request: Open asks the context how many stencil bits it really got.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

#ifndef __EMSCRIPTEN__
// The pictures a frame is about to show that are not decoded yet (the first frame of a screen)
// are decoded on two threads, this one and a helper, largest first, before the renderer reaches
// them one after another. Each picture decodes on one thread, once.
void DecodeAhead(const DrawList& list) {
    std::vector<Picture*> pending;
    std::unordered_set<const Picture*> seen;
    // Collects only sprites that will be visible. Several sprites may share a picture; the set
    // lets each one in once, which also keeps the two threads off the same picture.
    auto want = [&](const SpritePtr& sprite, float alpha) {
        if (!sprite || alpha <= 0) return;
        Picture* picture = sprite->GetPicture().get();
        if (picture && picture->deferred && seen.insert(picture).second) pending.push_back(picture);
    };
    for (const DrawItem& item : list.Items()) {
        // The item's kind tells the component's real type, which is what the static_cast relies
        // on.
        if (item.kind == DrawKind::Sprite) {
            const auto& sr = *static_cast<const SpriteRenderer*>(item.component);
            want(sr.sprite, sr.color.a * item.node->EffectiveAlpha());
        } else if (item.kind == DrawKind::Image) {
            const auto& image = *static_cast<const UIImage*>(item.component);
            want(image.sprite, image.color.a * item.node->EffectiveAlpha());
        }
    }
    if (pending.size() < 2) return;  // the renderer decodes a single one itself
    // Widened to 64 bits before multiplying, so large sides do not overflow an int.
    auto area = [](const Picture* p) { return int64_t(p->image.width) * p->image.height; };
    // Big pictures first keeps the threads even: areas 9, 4, 3, 2 split into 9 and 4 + 3 + 2,
    // while the reverse order would end at 12.
    std::stable_sort(pending.begin(), pending.end(), [&](const Picture* a, const Picture* b) { return area(a) > area(b); });
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread; both stop once it passes
        // the end.
        for (size_t i = next++; i < pending.size(); i = next++) pending[i]->Pixels();
    };
    std::thread helper;
    try {
        helper = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to be had: this one decodes them all.
    }
    work();
    // The helper uses locals of this function by reference, and the renderer needs the finished
    // pixels, so it must end before the return.
    if (helper.joinable()) helper.join();
}
#endif  // the browser build has no threads: its renderer decodes each picture as it comes

}  // namespace

struct FrontEnd::Impl {
    FrontOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SdlAudio> audio;
    std::string description;
    // Not owned. Capture draws it again, so it must outlive any later Capture or Screenshot.
    Runtime* last = nullptr;  // the runtime last drawn
    bool pumped = false;      // events were pumped since the last draw
    // True from a queued press to its queued release. Moves and releases outside that span are
    // ignored, so the game sees matched pairs.
    bool pointerHeld = false;
    // In design coordinates; also the place of the release that is made up when the window loses
    // focus.
    Vec2 lastPointer;
    int fbWidth = 0, fbHeight = 0;
    // Gives Stats something to refer to when there is no renderer.
    RenderStats emptyStats;

    // The order matters: the renderer goes while its context is current, then the context, then
    // the window, then SDL's video. It also cleans up after an Open that fails halfway, so each
    // step allows for parts that were never made.
    ~Impl() {
        audio.reset();
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            renderer.reset();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        gOpen = false;
    }

    void RefreshSize() { SDL_GL_GetDrawableSize(window, &fbWidth, &fbHeight); }

    // Window points to framebuffer pixels (they differ on high-density displays).
    Vec2 ToFramebuffer(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = ww > 0 ? float(fbWidth) / ww : 1, sy = wh > 0 ? float(fbHeight) / wh : 1;
        // The half aims at the centre of the window point: at a scale of 2, x = 10 covers pixels
        // 20 to 22 and maps to 21.
        return {(x + 0.5f) * sx, (y + 0.5f) * sy};
    }

    // The safe margins are given in window points and scaled like heights: 44 points in a
    // 600-point window with 1200 pixels become 88.
    ScreenInsets Insets() const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        float sy = wh > 0 ? float(fbHeight) / wh : 1;
        return {int(std::lround(options.safeTop * sy)), int(std::lround(options.safeBottom * sy))};
    }

    void UpdateDevice(Runtime& runtime) {
        RefreshSize();
        Device& device = runtime.GetDevice();
        ScreenInsets insets = Insets();
        device.screenSize = {float(fbWidth), float(fbHeight)};
        float h = std::max(0.f, float(fbHeight - insets.top - insets.bottom));
        // The rectangle starts at the bottom inset, as y runs upwards: a height of 1000 with
        // insets of 80 (top) and 40 (bottom) gives y = 40 and h = 880. Insets larger than the
        // window give a height of 0, not a negative one.
        device.safeArea = {0, float(std::min(insets.bottom, fbHeight)), float(fbWidth), h};
    }

    // Shared by Draw and Capture. It does not swap, so the picture is still in the back buffer
    // when it returns.
    void RenderFrame(Runtime& runtime) {
        RefreshSize();
        // A size change the events did not report (a driven run drains them) still reaches the
        // device, so layouts and the drawing share one canvas.
        if (runtime.GetDevice().screenSize != Vec2{float(fbWidth), float(fbHeight)}) UpdateDevice(runtime);
        Letterbox box = Letterbox::Fit(fbWidth, fbHeight);
#ifndef __EMSCRIPTEN__
        DecodeAhead(runtime.CurrentDrawList());
#endif
        renderer->Render(runtime, box, fbWidth, fbHeight, Insets());
    }
};

FrontEnd::FrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FrontEnd::~FrontEnd() = default;

std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontOptions& options, std::string& error) {
    if (gOpen) {
        error = "a front end is already open";
        return nullptr;
    }
    if (options.width <= 0 || options.height <= 0) {
        error = "the window needs a positive size";
        return nullptr;
    }
    // Hints have to be set before the video subsystem starts. The override priority beats a driver
    // named in the environment.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A driven or offscreen run stops on signals as a headless one does.
    if (options.offscreen || options.driven) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Asks the X11 window manager not to turn off desktop compositing for this window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video (") + SDL_GetError() + ")" +
                (options.offscreen ? "" : "; without a display use --offscreen or --headless");
        return nullptr;
    }
    // From here on every failing return destroys impl, which undoes the SDL start and clears
    // gOpen, so Open can be tried again.
    auto impl = std::make_unique<Impl>();
    gOpen = true;
    impl->options = options;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    bool core = false;
    // Tries the preferred kind of context, then the other. core keeps the kind that worked, as the
    // GL loader and the renderer both need it.
    for (bool tryCore : {options.preferCore, !options.preferCore}) {
        core = tryCore;
        SetContextAttributes(core);
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
        if (!impl->window) continue;
        impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context) break;
        Log::Info(kTag, core ? "no GL 3.3 core context: " : "no GL ES 2 context: ", SDL_GetError());
        // The window goes too: its pixel format was chosen for the failed attributes, so the next
        // attempt needs a new one.
        SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (!impl->window || !impl->context) {
        error = std::string("cannot open a window with a GL ES 2 or GL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    // GL functions can be looked up and called only once the context is current.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!gl::api.Load(core)) {
        error = "the GL context lacks functions the renderer needs";
        return nullptr;
    }
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (!options.offscreen) {
        // If vsync is not wanted, or the driver refuses it, swaps do not wait.
        if (!options.vsync || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    auto text = [](GLenum name) {
        const GLubyte* s = gl::api.GetString(name);
        // GetString may return null, from which a std::string must not be built.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    impl->description = text(GL_VERSION) + " on " + text(GL_RENDERER) + " (" + SDL_GetCurrentVideoDriver() +
                        ", stencil " + std::to_string(stencil) + ")";
    Log::Info(kTag, "GL ", impl->description);

    impl->renderer = std::make_unique<Renderer>();
    if (!impl->renderer->Init(core, stencil > 0, options.fontFolders)) {
        error = "the renderer cannot start on this GL context";
        return nullptr;
    }
    // Makes the framebuffer size available to callers before the first frame.
    impl->RefreshSize();
    return std::unique_ptr<FrontEnd>(new FrontEnd(std::move(impl)));
}

void FrontEnd::Attach(Runtime& runtime) {
    Impl& m = *impl_;
    m.UpdateDevice(runtime);
    // A screenshot asked for before the first drawn frame draws this runtime's current state.
    m.last = &runtime;
    if (m.options.audio) {
        // The audio output is opened once and kept; attaching another runtime only changes the
        // assets it plays from.
        if (!m.audio) {
            m.audio = std::make_unique<SdlAudio>();
            m.audio->Open();
        }
        m.audio->SetAssets(runtime.assets);
        // The runtime gets a plain pointer while this object keeps ownership, so the runtime must
        // not use it after the front end is gone.
        runtime.SetAudio(m.audio.get());
    }
}

// Margins are in window points; negative ones count as 0. The device is updated at once, without
// waiting for a frame.
void FrontEnd::SetSafeArea(Runtime& runtime, int top, int bottom) {
    impl_->options.safeTop = std::max(0, top);
    impl_->options.safeBottom = std::max(0, bottom);
    impl_->UpdateDevice(runtime);
}

// Returns false once the window is asked to close, but still handles the rest of the queue first.
bool FrontEnd::PumpEvents(Runtime& runtime) {
    Impl& m = *impl_;
    m.pumped = true;
    m.RefreshSize();
    Letterbox box = Letterbox::Fit(m.fbWidth, m.fbHeight);
    Input& input = runtime.GetInput();
    auto design = [&](int x, int y) { return box.ToDesign(m.ToFramebuffer(x, y)); };
    auto clamped = [&box](Vec2 p) { return box.ClampToCanvas(p); };
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        input.QueueFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The button may come up outside the window, where no event arrives, so
                        // the press is ended here, before the focus change is queued.
                        if (m.pointerHeld) {
                            m.pointerHeld = false;
                            input.QueuePointerUp(m.lastPointer);
                        }
                        input.QueueFocus(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        m.UpdateDevice(runtime);
                        // Refitted at once because the lambdas hold box by reference: later events
                        // in this pass already map with the new size.
                        box = Letterbox::Fit(m.fbWidth, m.fbHeight);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !m.pointerHeld) {
                    Vec2 fb = m.ToFramebuffer(e.button.x, e.button.y);
                    if (box.Contains(fb)) {  // a press on the bars is no touch
                        m.pointerHeld = true;
                        m.lastPointer = box.ToDesign(fb);
                        input.QueuePointerDown(m.lastPointer);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (m.pointerHeld) {
                    // A drag that leaves the canvas goes on along its edge instead of ending.
                    m.lastPointer = clamped(design(e.motion.x, e.motion.y));
                    input.QueuePointerMove(m.lastPointer);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && m.pointerHeld) {
                    m.pointerHeld = false;
                    m.lastPointer = clamped(design(e.button.x, e.button.y));
                    input.QueuePointerUp(m.lastPointer);
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored, so holding the key down sends one back step.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                      e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    input.QueueBack();
                break;
            default:
                break;
        }
    }
    return open;
}

void FrontEnd::Draw(Runtime& runtime) {
    Impl& m = *impl_;
    if (!m.pumped) {
        // The driver runs the frames: keep the window responsive, its input is not the game's.
        SDL_PumpEvents();
        // This also drops size changes, which is why RenderFrame compares the sizes itself.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // One pump counts for one Draw; the next needs its own, or its events are dropped.
    m.pumped = false;
    m.last = &runtime;
    m.RenderFrame(runtime);
    SDL_GL_SwapWindow(m.window);
    // Offscreen nothing presents the frame, so nothing makes the GL finish it: its work would pile
    // up frame after frame (memory grows, timings lie). Finish it here as a swap would.
    if (m.options.offscreen) gl::api.Finish();
}

// Absent when no runtime has been attached or drawn, or when the read gives no valid image.
std::optional<Image> FrontEnd::Capture() {
    Impl& m = *impl_;
    if (!m.last) return std::nullopt;
    // The frame is drawn again from the same state into the back buffer and read before any swap.
    m.RenderFrame(*m.last);
    Image image = m.renderer->ReadBack(Letterbox::Fit(m.fbWidth, m.fbHeight), m.fbHeight);
    if (!image.Valid()) return std::nullopt;
    return image;
}

bool FrontEnd::Screenshot(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    // Only the file is made, as every tool does: its folder must be there.
    namespace fs = std::filesystem;
    // A bare "shot.png" has no parent, so the current folder is checked; "out/shot.png" checks
    // "out".
    const fs::path folder = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    std::error_code ec;
    // The error-code forms report a bad path through the result instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        error = fs::exists(folder, ec) ? folder.string() + " is not a folder" : "there is no folder " + folder.string();
        return false;
    }
    auto image = Capture();
    if (!image) {
        error = "no frame has been drawn yet";
        return false;
    }
    if (!ImageCodec::WritePng(path, *image, Files::Folders::MustExist)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool FrontEnd::SetClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warn("front", "no clipboard: ", SDL_GetError());
        return false;
    }
    return true;
}

// Waits until the GL has carried out all the work given to it, which matters when timing frames.
void FrontEnd::Finish() { gl::api.Finish(); }

const RenderStats& FrontEnd::Stats() const { return impl_->renderer ? impl_->renderer->Stats() : impl_->emptyStats; }
// Null until Attach has run with audio turned on.
Audio* FrontEnd::GetAudio() { return impl_->audio.get(); }
// The size as last refreshed by a pump, a frame or a device update, not asked from SDL anew.
int FrontEnd::FramebufferWidth() const { return impl_->fbWidth; }
int FrontEnd::FramebufferHeight() const { return impl_->fbHeight; }
const std::string& FrontEnd::ContextDescription() const { return impl_->description; }

}  // namespace vestara
