// What the build stages share: the content root, the output, the art library, the records read
// from the sources, and the pictures rendered for items so far.
#pragma once

#include <map>
#include <string>

#include "vestara-content/ArtLibrary.h"
#include "vestara-content/ItemRenderer.h"
#include "vestara-content/Output.h"

namespace vestara::content {

struct BuildContext {
    fs::path source;
    Output* out = nullptr;
    Report* report = nullptr;
    unsigned jobs = 0;
    ArtLibrary art;

    Json settings = Json::object();
    Json tasks;       // records/tasks.json: version, tasks, types, styles
    Json topics;      // records/topics.json
    Json items;       // records/items.json: the item pool with art recipes
    Json catalogues;  // records/catalogues.json
    Json models;      // records/models.json
    Json events;      // events/events.json

    // Item records as shipped (pictures and positions filled in), by id.
    std::map<int, Json> itemRecords;
    // Default items of the models: (model id, index) → record fields image, pos_x, pos_y.
    std::map<std::string, Json> defaultRecords;
    // Where each drawn item sits on the model canvas (design px), for pictures that show items.
    std::map<int, RegionF> itemBounds;

    // Adds a problem about a source file.
    void Problem(const std::string& file, const std::string& record, const std::string& message) const {
        report->Add(file, record, message);
    }
};

}  // namespace vestara::content
