// The remote-configuration service on the development backend: the published values are fetched
// by HTTP GET from the configured URL as {"parameters":{"key":"value as text",...}}. Activation
// makes them the active set and writes it to a file in the data folder, which a later launch
// reads at construction, so a launch without network still has the values active from earlier
// runs. Answers are delivered on the game thread through the runtime's completions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Lifetime.h"
#include "services/RemoteConfigService.h"

namespace vestara {

class Http;
class Runtime;

class LocalRemoteConfig : public RemoteConfigService {
public:
    static constexpr long kFetchTimeoutMs = 20000;
    static constexpr size_t kMaxAnswerBytes = 4u << 20;

    // url empty (or http null) means no backend: every fetch fails at once. activeFile holds the
    // active set between launches (an unreadable or malformed file is logged and ignored).
    LocalRemoteConfig(Runtime& runtime, Http* http, std::string url, std::filesystem::path activeFile);
    ~LocalRemoteConfig() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) override;
    void Fetch(std::function<void()> done) override;
    FetchStatus LastFetchStatus() const override { return status_; }
    void Activate(std::function<void(bool changed)> done) override;
    std::string GetString(const std::string& key) const override;
    double GetNumber(const std::string& key) const override;

    const std::map<std::string, std::string>& Active() const { return active_; }

    // Reads {"parameters":{...}}: string values are kept, numbers and booleans as their JSON text,
    // other values skipped with a warning. False (out untouched) when the text is not such a
    // document.
    static bool ParseParameters(std::string_view text, std::map<std::string, std::string>& out);

private:
    void LoadActive();
    void Finish(FetchStatus status, std::function<void()> done);

    Runtime& runtime_;
    Http* http_ = nullptr;
    std::string url_;
    std::filesystem::path activeFile_;
    FetchStatus status_ = FetchStatus::NoFetchYet;
    uint64_t requestId_ = 0;
    bool haveFetched_ = false;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    Lifetime lifetime_;
};

}  // namespace vestara
