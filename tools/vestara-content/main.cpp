// vestara-content: builds the shipped content pack and the server tree from content/ sources,
// checks a built pack, and composes preview pictures of the model.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vestara-content/Builder.h"
#include "vestara-content/Composer.h"
#include "vestara-content/Raster.h"
#include "vestara-content/Validator.h"

namespace {

int Usage() {
    std::fputs(
        "usage:\n"
        "  vestara-content build SRC OUT [--jobs N]   write OUT/pack and OUT/server from the sources in SRC\n"
        "  vestara-content validate DIR               check a build (DIR holds pack/ and server/) or a pack\n"
        "  vestara-content compose SRC OUTPNG ITEM... dress the model in items (ids) and write a picture;\n"
        "                                             \"/\" starts another look beside the first;\n"
        "                                             --face zooms on the face, --guide draws the body outline,\n"
        "                                             --region X Y W H shows a part, --scale S enlarges\n"
        "  vestara-content sheet OUTPNG CELL PICTURE... lay pictures out on a grid of CELL-pixel squares\n",
        stderr);
    // Wrong usage exits with 2, which scripts can tell from 1, a command that ran and failed.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vestara::content;
    // The program name is dropped, so args[0] is the command and its operands start at args[1]. A
    // command with too few operands matches no branch below and ends at the final Usage().
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string& cmd = args[0];
    if (cmd == "build" && args.size() >= 3) {
        BuildOptions options;
        options.source = args[1];
        options.out = args[2];
        // Stopping one short of the end keeps args[i + 1] in range; a --jobs with nothing after it
        // is ignored, as are other words.
        for (size_t i = 3; i + 1 < args.size(); ++i) {
            if (args[i] == "--jobs") options.jobs = static_cast<unsigned>(std::stoul(args[i + 1]));
        }
        Builder builder(options);
        Report report;
        bool ok = builder.Run(report);
        // Printed after a successful build too: the exit code follows ok, not whether the report
        // is empty.
        if (!report.Empty()) std::fputs(report.Text().c_str(), stderr);
        std::fprintf(stderr, "vestara-content: %s (%s)\n", ok ? "pack built" : "build failed", builder.Summary().c_str());
        return ok ? 0 : 1;
    }
    if (cmd == "validate" && args.size() == 2) {
        Report report;
        Validator validator(args[1]);
        validator.Run(report);
        // Run returns nothing, so an empty report is the only sign of a valid pack. Problems go to
        // stdout and the count to stderr, so the list can be redirected by itself.
        if (!report.Empty()) {
            std::fputs(report.Text().c_str(), stdout);
            std::fprintf(stderr, "vestara-content: %zu problem(s) in %s\n", report.Size(), args[1].c_str());
            return 1;
        }
        std::fprintf(stderr, "vestara-content: %s is valid (%s)\n", args[1].c_str(), validator.Summary().c_str());
        return 0;
    }
    if (cmd == "compose" && args.size() >= 3) {
        ComposeOptions options;
        options.source = args[1];
        options.output = args[2];
        // Options and item ids may come in any order. Options with values advance i past them, so
        // the numbers after --region are not taken for item ids.
        for (size_t i = 3; i < args.size(); ++i) {
            if (args[i] == "--face") options.face = true;
            else if (args[i] == "--guide") options.guide = true;
            else if (args[i] == "--scale" && i + 1 < args.size()) options.scale = std::stod(args[++i]);
            else if (args[i] == "--region" && i + 4 < args.size())
                for (int k = 0; k < 4; ++k) options.region[k] = std::stod(args[++i]);
            else if (args[i] == "/") options.looks.emplace_back();
            else {
                // Ids before any "/" need a first look to go into. "12 15 / 20" gives two looks,
                // {12, 15} and {20}.
                if (options.looks.empty()) options.looks.emplace_back();
                options.looks.back().push_back(std::stoi(args[i]));
            }
        }
        Report report;
        bool ok = Composer(options).Run(report);
        if (!report.Empty()) std::fputs(report.Text().c_str(), stderr);
        return ok ? 0 : 1;
    }
    if (cmd == "sheet" && args.size() >= 4) {
        // A contact sheet: every picture scaled into a square cell on a checker-free grey ground.
        int cell = std::stoi(args[2]);
        // The command, output path and cell size take the first three places; the size check above
        // ensures at least one picture, so cols is never 0.
        size_t n = args.size() - 3;
        // The factor 1.6 makes the grid wider than tall: 10 pictures give sqrt(16) = 4 columns
        // and, rounded up, 3 rows.
        int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n) * 1.6)));
        int rows = static_cast<int>((n + cols - 1) / cols);
        Canvas sheet(cols * cell, rows * cell);
        Raster::Fill(sheet, {0.82, 0.8, 0.86});
        for (size_t i = 0; i < n; ++i) {
            auto bytes = ReadFile(args[3 + i]);
            auto pic = bytes ? Raster::Decode(*bytes) : std::nullopt;
            // An unreadable picture leaves its cell blank; the others keep their places and the
            // exit code is unaffected.
            if (!pic) {
                std::fprintf(stderr, "cannot read %s\n", args[3 + i].c_str());
                continue;
            }
            // Fits the picture inside the cell with at least 3 pixels free on each side, keeping
            // its proportions; small pictures are enlarged. In a 100-pixel cell a 200x100 picture
            // gets k = 0.47 and covers 94x47, so it sits 3 pixels in and 26.5 down.
            double k = std::min(double(cell - 6) / pic->W(), double(cell - 6) / pic->H());
            double x = (i % cols) * cell + (cell - pic->W() * k) / 2, y = (i / cols) * cell + (cell - pic->H() * k) / 2;
            Raster::Draw(sheet, *pic, x, y, k);
        }
        return WriteFile(args[1], Raster::EncodePng(sheet, false)) ? 0 : 1;
    }
    return Usage();
}
