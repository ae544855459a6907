#include "vestara-content/Builder.h"

#include <chrono>

#include "vestara-content/Output.h"

namespace vestara::content {

bool Builder::Run(Report& report) {
    auto start = std::chrono::steady_clock::now();
    Output out(options_.out);
    if (!out.Reset(report)) return false;
    const fs::path& src = options_.source;

    auto settings = ReadFile(src / "settings.json");
    if (!settings) {
        report.Add("settings.json", "", "missing: the pack needs its build settings");
    } else {
        out.Pack("settings.json", *settings);
    }
    for (const auto& rel : ListFiles(src / "ui", false)) {
        if (!EndsWith(rel, ".json")) continue;
        if (auto text = ReadFile(src / "ui" / rel)) out.Pack("ui/" + rel, *text);
    }

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summary_ = std::to_string(out.Files()) + " files, pack " + std::to_string(out.PackBytes() / 1024) + " KiB, server " +
               std::to_string(out.ServerBytes() / 1024) + " KiB, " + std::to_string(static_cast<int>(seconds * 1000)) + " ms";
    return report.Empty() && !out.Failed();
}

}  // namespace vestara::content
