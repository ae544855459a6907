// Published remote values: any set of values (an object of key to text, or a scenario file's
// "parameters") is read by the remote configuration into its fields and catalogues without a
// crash, whatever each text holds.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzTargets.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/config/FirebaseController.h"
#include "io/Assets.h"
#include "io/Json.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeRemoteConfig.h"

namespace vestara::fuzz {

namespace {

struct World {
    Assets assets{VESTARA_CONTENT};
    Settings settings = Settings::FromJsonText(assets.ReadFile("settings.json").value_or("{}"));
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    Runtime runtime;
    World() {
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
    }
};

}  // namespace

void RemoteConfig(std::string_view input) {
    static World world;
    nlohmann::json doc;
    if (!ParseJson(input, doc, "remote_config") || !doc.is_object()) return;
    if (auto it = doc.find("parameters"); it != doc.end() && it->is_object()) doc = *it;

    FakeRemoteConfig remote;
    for (const auto& [key, value] : doc.items()) remote.active[key] = value.is_string() ? value.get<std::string>() : DumpJson(value);
    Services services;
    services.remoteConfig = &remote;

    Node* node = world.runtime.CreateNode("FirebaseController");
    auto* controller = node->Add<FirebaseController>(services, world.settings);
    world.runtime.Tick(1.0 / 60);
    controller->GetValue();
    Check(controller->isInitialize, "remote_config", "the values were read but not applied");
    world.runtime.DestroyImmediate(node);
}

}  // namespace vestara::fuzz
