// The seam where a front end plugs into a run: it feeds window events into the runtime, draws the
// frame and can read it back. main() picks one (a window, an offscreen renderer); a headless run
// has none. The application itself never touches a windowing or graphics library.
#pragma once

#include <optional>
#include <string>

#include "io/Image.h"

namespace vestara {

class Runtime;

class Presenter {
public:
    virtual ~Presenter() = default;
    // Moves pending window and input events into the runtime; false when the window asks to close.
    virtual bool PumpEvents(Runtime& runtime) = 0;
    // Draws the runtime's current frame (called at the frame's draw step).
    virtual void Draw(Runtime& runtime) = 0;
    // Draws and shows the current frame now, also in a run that draws no frame of its own.
    virtual void Show(Runtime& runtime) { Draw(runtime); }
    // Writes the last drawn frame as a PNG; false with the reason in error.
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
    // The frame as it stands, read back (none when nothing can be drawn).
    virtual std::optional<Image> Capture() { return std::nullopt; }
    // Puts text on the desktop's clipboard; false where there is none.
    virtual bool SetClipboard(const std::string&) { return false; }
};

}  // namespace vestara
