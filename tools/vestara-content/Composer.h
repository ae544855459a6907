// Preview pictures for people: the model dressed in a list of items (with the default look
// where nothing is chosen), drawn the way the game stacks its slots, optionally zoomed on the face.
#pragma once

#include <string>
#include <vector>

#include "vestara-content/Common.h"

namespace vestara::content {

struct ComposeOptions {
    fs::path source;  // content/
    fs::path output;  // PNG to write
    std::vector<std::vector<int>> looks;  // one panel per look, side by side
    bool face = false;   // 4x close-up of the face
    bool guide = false;  // draw the body outline on top
    double scale = 1.0;
    double region[4] = {0, 0, 0, 0};  // a part of the canvas to show instead (w > 0)
};

class Composer {
public:
    explicit Composer(ComposeOptions options) : options_(std::move(options)) {}
    bool Run(Report& report);

private:
    ComposeOptions options_;
};

}  // namespace vestara::content
