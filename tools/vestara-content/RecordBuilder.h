// The records the game reads: item pictures and item records (positions taken from the rendered
// pictures), the topic catalogues, topics, tasks, the model catalogue, the built-in
// remote-configuration texts and their default maps, the name lists and the scene records.
#pragma once

#include "vestara-content/BuildContext.h"

namespace vestara::content {

class RecordBuilder {
public:
    explicit RecordBuilder(BuildContext& ctx) : ctx_(ctx) {}

    bool LoadSources();
    // Renders every item and model default in parallel and writes their pictures.
    void RenderItems();
    // Writes topic catalogues, topics, tasks and models (pack and server export).
    void WriteRecords();
    // Writes the remote-configuration texts, the default maps and the scene texts.
    void WriteTexts();

    // Text of a content file as the game reads it: compact JSON.
    static std::string Text(const Json& j) { return Dump(j); }

private:
    Json ItemRecord(const Json& source, const ItemPictures& pics, const std::string& image, const std::string& back,
                    const std::string& thumb) const;

    BuildContext& ctx_;
};

}  // namespace vestara::content
