// A small world for the content loader: a content pack, a private data folder and a server tree
// in a temp folder, the real development backend serving that tree on a loopback port, a runtime
// with the real preference store, files and HTTP client, and the remote-configuration holder
// pointed at the backend.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "io/Assets.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/Image.h"
#include "io/ImageCodec.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/ServiceTestSupport.h"
#include "vestara-server/Backend.h"

namespace vestara::testing {

namespace fs = std::filesystem;

// A w x h PNG of one colour.
inline std::string Png(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int w = 4, int h = 4) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return ImageCodec::EncodePng(img);
}

// The colour of a sprite's first pixel as 0xRRGGBB.
inline uint32_t FirstPixel(const SpritePtr& s) {
    if (!s || !s->GetPicture()) return 0xFFFFFFFFu;
    const auto& p = s->GetPicture()->Pixels().rgba;  // decoded here if it was deferred
    if (p.size() < 4) return 0xFFFFFFFFu;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

class ContentWorld {
public:
    static constexpr double kFrame = 1.0 / 60;
    // 2023-11-14 22:13:20 UTC
    static constexpr int64_t kNow = 1700000000;

    ContentWorld()
        : assets(dir.Path() / "pack"),
          files(dir.Path() / "data/files", dir.Path() / "data/cache"),
          settings(Settings::FromJsonText("{}")),
          runtime(Config()) {
        WriteFile(dir.Path() / "pack/settings.json", "{}");
        fs::create_directories(dir.Path() / "tree/export");
        fs::create_directories(dir.Path() / "tree/cdn");
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.files = &files;
        runtime.http = &http;
        runtime.AddPoller([this] { http.Poll(); });
    }

    static RuntimeConfig Config() {
        RuntimeConfig c;
        c.seed = 7;
        c.deviceUtc = kNow;
        return c;
    }

    // ---- Files of the three sources.
    void Ship(const std::string& name, const std::string& json) { WriteFile(dir.Path() / "pack/text" / (name + ".json"), json); }
    void ShipPicture(const std::string& path, const std::string& bytes) { WriteFile(dir.Path() / "pack/bytes" / path, bytes); }
    void Serve(const std::string& file, const std::string& text) { WriteFile(dir.Path() / "tree/export" / file, text); }
    void ServePicture(const std::string& path, const std::string& bytes) { WriteFile(dir.Path() / "tree/cdn" / path, bytes); }
    void Cache(const std::string& rel, const std::string& bytes) { files.WriteAtomic(FileRoot::Cache, rel, bytes); }
    std::optional<std::string> Cached(const std::string& rel) const { return files.ReadBytes(FileRoot::Cache, rel); }

    // ---- The backend on a free loopback port.
    std::string StartServer() {
        server::BackendOptions o;
        o.root = dir.Path() / "tree";
        o.scenariosDir = dir.Path() / "scenarios";
        o.port = 0;
        o.threads = 8;
        o.slowSeconds = 0.2;
        o.hangSeconds = 5;
        backend = std::make_unique<server::Backend>(o);
        if (backend->Start() <= 0) ADD_FAILURE() << "the backend did not start";
        return backend->BaseUrl();
    }
    void Fault(const std::string& endpoint, server::FaultMode mode) { backend->Faults().Set(endpoint, mode); }

    // ---- Remote configuration holder, after its defaults were applied.
    FirebaseController& Remote(const std::string& base = "") {
        if (!remote) {
            Node* node = runtime.CreateNode("FirebaseController");
            runtime.KeepAlive(node);
            remote = node->Add<FirebaseController>(Services{}, settings);
            runtime.Tick(kFrame);  // its Start applies the (empty) local defaults
        }
        // Pointed at the given server, else at the backend when one runs; otherwise left as is.
        std::string url = !base.empty() ? base : backend ? backend->BaseUrl() : std::string();
        if (!url.empty()) {
            remote->serverApiUrl = url;
            remote->serverResourceUrl = url + "cdn/";
        }
        return *remote;
    }
    void ChangeLog(const std::string& file, int version) { Remote().changeLogData[file] = DataVersion{file, version}; }

    // The loader after its start-up load (which may fetch from the server).
    LoadDataController& Loader() {
        if (!loader) {
            if (!remote) Remote();
            loader = LoadDataController::Create(runtime);
            EXPECT_TRUE(PumpUntil(runtime, [this] { return loader->isDataLoaded; }));
        }
        return *loader;
    }

    // Frames until flag is set (real transfers get real time).
    bool Wait(const bool& flag) { return PumpUntil(runtime, [&] { return flag; }); }

    TempDir dir;
    // Before the HTTP client, so the client's idle connections close before the backend stops.
    std::unique_ptr<server::Backend> backend;
    Assets assets;
    Files files;
    Http http;
    Settings settings;
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;  // last, so its nodes go before everything they use
    FirebaseController* remote = nullptr;
    LoadDataController* loader = nullptr;
};

}  // namespace vestara::testing
