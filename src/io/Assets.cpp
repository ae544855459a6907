/*
 * Maps short asset names to files under one root folder and returns their contents or their path.
 * The typed lookups check the bare name, add folder and extension with Join, then go through
 * ReadFile or ExistingFile, both of which resolve the result against the root again. Failures come
 * back as an empty optional or an empty list, so callers need to test the result.
 */
#include "io/Assets.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "io/Files.h"

namespace vestara {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kTag = "assets";

// Join("text", "menu", ".json") gives "text/menu.json"; the extra 1 reserved is for the slash.
std::string Join(std::string_view folder, std::string_view name, std::string_view extension = {}) {
    std::string rel;
    rel.reserve(folder.size() + 1 + name.size() + extension.size());
    rel.append(folder).append("/").append(name).append(extension);
    return rel;
}

// Names handed to the typed lookups are checked on their own, so that "" or "../x" is refused
// before a folder and an extension are put around it.
bool SafeName(std::string_view name) {
    if (Files::IsSafeRelativePath(name)) return true;
    // The refused name may be long or hold control characters, so the log gets at most 200 bytes
    // with those replaced, which keeps the message on one line.
    std::string shown(name.substr(0, 200));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    Log::Warn(kTag, "refusing the unsafe asset name \"", shown, "\"");
    return false;
}
}  // namespace

Assets::Assets(fs::path packRoot) : root_(std::move(packRoot)) {}

fs::path Assets::DefaultRoot() {
    std::error_code ec;
    // On Linux this link names the running binary, so the pack is found whatever the working
    // folder is. If it can't be read, the relative path returned depends on that folder after all.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        Log::Warn(kTag, "cannot find the running binary (", ec.message(), "); looking for content in the working folder");
        return fs::path("content");
    }
    return exe.parent_path() / "content";
}

bool Assets::Valid() const {
    std::error_code ec;
    // The error_code overloads turn a missing or unreadable path into false instead of an
    // exception.
    return fs::is_directory(root_, ec) && fs::is_regular_file(root_ / "settings.json", ec);
}

std::optional<fs::path> Assets::ExistingFile(const std::string& rel) const {
    auto path = Files::ResolveUnder(root_, rel);
    std::error_code ec;
    // A folder with the right name is refused as well, since only a regular file counts.
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

std::optional<std::string> Assets::ReadFile(std::string_view rel) const {
    auto path = Files::ResolveUnder(root_, rel);
    if (!path) return std::nullopt;
    return Files::ReadWholeFile(*path);
}

std::optional<std::string> Assets::ReadText(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    // The .txt file is tried only when the .json one can't be read, so .json wins if both exist.
    if (auto text = ReadFile(Join("text", name, ".json"))) return text;
    return ReadFile(Join("text", name, ".txt"));
}

std::optional<std::string> Assets::ReadBytes(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    return ReadFile(Join("bytes", name));
}

std::optional<fs::path> Assets::SpritePath(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    return ExistingFile(Join("sprites", name, ".png"));
}

std::optional<std::string> Assets::ReadPrefab(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    return ReadFile(Join("ui", name, ".json"));
}

std::optional<fs::path> Assets::SoundPath(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    // With both formats present the .wav is chosen.
    if (auto path = ExistingFile(Join("sounds", name, ".wav"))) return path;
    return ExistingFile(Join("sounds", name, ".ogg"));
}

std::vector<std::string> Assets::List(std::string_view folder) const {
    std::vector<std::string> names;
    fs::path dir = root_;
    // An empty folder name stands for the root itself and skips the path check, which is meant for
    // real relative paths.
    if (!folder.empty()) {
        auto resolved = Files::ResolveUnder(root_, folder);
        if (!resolved) return names;
        dir = *resolved;
    }
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        if (ec) {
            Log::Warn(kTag, "listing ", dir.string(), " stopped early: ", ec.message());
            break;
        }
        // Each entry has its own error code, so one that can't be examined is just left out and
        // the loop's code stays untouched.
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) names.push_back(it->path().filename().string());
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vestara
