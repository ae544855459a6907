// The shipped content pack: a read-only folder (by default "content" next to the binary) holding
// settings.json, text/, bytes/, sprites/, ui/ and sounds/. Names are checked like private files,
// so a name from content or a server can never read outside the pack.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestara {

class Assets {
public:
    explicit Assets(std::filesystem::path packRoot);

    // The folder "content" next to the running binary.
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& Root() const { return root_; }
    // The folder exists and holds settings.json.
    bool Valid() const;

    // Lookups answer nullopt when the file is missing (silently) or the name is unsafe (logged).
    std::optional<std::string> ReadFile(std::string_view rel) const;    // any file under the pack
    std::optional<std::string> ReadText(std::string_view name) const;   // text/<name>.json, else text/<name>.txt
    std::optional<std::string> ReadBytes(std::string_view name) const;  // bytes/<name>: a picture path without ".bytes"
    std::optional<std::filesystem::path> SpritePath(std::string_view name) const;  // sprites/<name>.png
    std::optional<std::string> ReadPrefab(std::string_view name) const;            // ui/<name>.json
    std::optional<std::filesystem::path> SoundPath(std::string_view name) const;   // sounds/<name>.wav, else .ogg
    // Names of the regular files directly in a pack folder ("" for the pack itself), sorted.
    std::vector<std::string> List(std::string_view folder) const;

private:
    std::optional<std::filesystem::path> ExistingFile(const std::string& rel) const;

    std::filesystem::path root_;
};

}  // namespace vestara
