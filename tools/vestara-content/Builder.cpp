/*
 * Runs the build stages one after another over one shared BuildContext. Stages add their problems
 * to the same report instead of stopping the run, so one build can name faults in several sources;
 * only a failed reset of the output ends it early. The context points at the local Output and the
 * caller's Report, so it must not outlive Run.
 */
#include "vestara-content/Builder.h"

#include <chrono>

#include "vestara-content/BuildContext.h"
#include "vestara-content/PictureBuilder.h"
#include "vestara-content/RecordBuilder.h"
#include "vestara-content/ServerBuilder.h"
#include "vestara-content/SoundSynth.h"

namespace vestara::content {

bool Builder::Run(Report& report) {
    auto start = std::chrono::steady_clock::now();
    Output out(options_.out);
    if (!out.Reset(report)) return false;
    BuildContext ctx;
    ctx.source = options_.source;
    ctx.out = &out;
    ctx.report = &report;
    ctx.jobs = options_.jobs;

    RecordBuilder records(ctx);
    records.LoadSources();
    if (auto settings = ReadFile(ctx.source / "settings.json")) out.Pack("settings.json", *settings);
    // Prefabs may sit in area folders (ui/match/gameplay.json): the tree is copied as it is.
    for (const auto& rel : ListFiles(ctx.source / "ui")) {
        if (!EndsWith(rel, ".json")) continue;
        if (auto text = ReadFile(ctx.source / "ui" / rel)) out.Pack("ui/" + rel, *text);
    }
    // Rendering fills in the item positions, so it has to come before the records are written.
    records.RenderItems();
    records.WriteRecords();
    records.WriteTexts();
    ServerBuilder(ctx).Write();
    PictureBuilder(ctx).Write();
    SoundSynth::WriteAll(ctx);

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summary_ = std::to_string(out.Files()) + " files, pack " + std::to_string(out.PackBytes() / 1024) + " KiB, server " +
               std::to_string(out.ServerBytes() / 1024) + " KiB, " + std::to_string(static_cast<int>(seconds * 1000)) + " ms";
    // Both checks are needed: the report covers problems found, and Failed covers the output
    // itself.
    return report.Empty() && !out.Failed();
}

}  // namespace vestara::content
