// vestara-content: builds the shipped content pack and the server tree from content/ sources,
// checks a built pack, and composes preview pictures of the model.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vestara-content/Builder.h"
#include "vestara-content/Composer.h"
#include "vestara-content/Validator.h"

namespace {

int Usage() {
    std::fputs(
        "usage:\n"
        "  vestara-content build SRC OUT [--jobs N]   write OUT/pack and OUT/server from the sources in SRC\n"
        "  vestara-content validate DIR               check a build (DIR holds pack/ and server/) or a pack\n"
        "  vestara-content compose SRC OUTPNG ITEM... dress the model in items (ids) and write a picture;\n"
        "                                             --face zooms on the face, --guide draws the body outline\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vestara::content;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string& cmd = args[0];
    if (cmd == "build" && args.size() >= 3) {
        BuildOptions options;
        options.source = args[1];
        options.out = args[2];
        for (size_t i = 3; i + 1 < args.size(); ++i) {
            if (args[i] == "--jobs") options.jobs = static_cast<unsigned>(std::stoul(args[i + 1]));
        }
        Builder builder(options);
        Report report;
        bool ok = builder.Run(report);
        if (!report.Empty()) std::fputs(report.Text().c_str(), stderr);
        std::fprintf(stderr, "vestara-content: %s (%s)\n", ok ? "pack built" : "build failed", builder.Summary().c_str());
        return ok ? 0 : 1;
    }
    if (cmd == "validate" && args.size() == 2) {
        Report report;
        Validator validator(args[1]);
        validator.Run(report);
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
        for (size_t i = 3; i < args.size(); ++i) {
            if (args[i] == "--face") options.face = true;
            else if (args[i] == "--guide") options.guide = true;
            else if (args[i] == "--scale" && i + 1 < args.size()) options.scale = std::stod(args[++i]);
            else options.items.push_back(std::stoi(args[i]));
        }
        Report report;
        bool ok = Composer(options).Run(report);
        if (!report.Empty()) std::fputs(report.Text().c_str(), stderr);
        return ok ? 0 : 1;
    }
    return Usage();
}
