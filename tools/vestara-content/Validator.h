// Checks a built pack (and, when present, its server tree) against the rules the game relies on:
// category table, topics and tasks, items and catalogues, model, level tables and road map,
// events and leaderboards, daily features, names, pictures, sprites, sounds and the UI prefabs
// (JSON, nesting only prefabs the pack has). Each violation names the file and the record.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "vestara-content/Common.h"

namespace vestara::content {

class Validator {
public:
    // dir holds pack/ and server/, or is a pack itself (then a sibling server/ is used if present).
    explicit Validator(fs::path dir);
    void Run(Report& report);
    std::string Summary() const { return summary_; }

    // The 33 category names in index order, and the 40 sound clips, as the game expects them.
    static const std::vector<std::string>& CategoryNames();
    static const std::vector<std::string>& SoundClips();
    // Scene sprites the game's screens look up by name.
    static const std::vector<std::string>& RequiredSprites();

private:
    struct Ctx;
    void Settings(Ctx& c);
    void Categories(Ctx& c);
    void TopicsAndTasks(Ctx& c);
    void Items(Ctx& c);
    void Masks(Ctx& c);
    void Model(Ctx& c);
    void Progression(Ctx& c);
    void Events(Ctx& c);
    void Daily(Ctx& c);
    void Names(Ctx& c);
    void Pictures(Ctx& c);
    void Sounds(Ctx& c);
    void UiPrefabs(Ctx& c);

    fs::path pack_, server_;
    bool hasServer_ = false;
    std::string summary_;
};

}  // namespace vestara::content
