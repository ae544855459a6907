// Every picture that is not an item: category icons, topic and task covers, backdrops, event,
// sale and more-games art, avatars, currency, shop and the interface kit. Each recipe of
// art/pictures.json stacks layers (templates, items, the dressed model) into one picture and
// names where it goes: a record's picture path (pack bytes and CDN) or a scene sprite.
#pragma once

#include "vestara-content/BuildContext.h"
#include "vestara-content/ModelScene.h"

namespace vestara::content {

class PictureBuilder {
public:
    explicit PictureBuilder(BuildContext& ctx) : ctx_(ctx) {}
    void Write();

private:
    bool Render(const Json& recipe, const ModelScene& scene, std::string& bytes, std::vector<std::string>& errors) const;
    bool DrawLayer(Canvas& canvas, const Json& layer, const RegionF& rect, const ModelScene& scene,
                   std::vector<std::string>& errors) const;

    BuildContext& ctx_;
};

}  // namespace vestara::content
