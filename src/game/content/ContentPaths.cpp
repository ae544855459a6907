/*
 * Pure text helpers that turn content names into the forms used for lookup and URLs, plus a check
 * that refuses unsafe names; none of them changes its argument.
 */
#include "game/content/ContentPaths.h"

#include "engine/core/Log.h"
#include "io/Files.h"

namespace vestara {

std::string ContentPaths::WithoutExtension(std::string_view name) {
    size_t slash = name.rfind('/');
    size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    // A dot in a folder name or at the start of the last component is no extension: "v1.2/topic"
    // and ".cfg" stay whole.
    if (dot == std::string_view::npos || dot < start || dot == start) return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string ContentPaths::WithoutPictureExtension(std::string_view name) {
    // The strict comparison keeps a name that is only ".bytes", so the result isn't cut to
    // nothing.
    if (name.size() > kPictureExtension.size() && name.ends_with(kPictureExtension))
        name.remove_suffix(kPictureExtension.size());
    return std::string(name);
}

std::string ContentPaths::LastComponent(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ContentPaths::JoinUrl(std::string_view base, std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string url(base);
    // An empty base gets no slash, so the result is the path without its leading slashes.
    if (!url.empty() && url.back() != '/') url += '/';
    url += path;
    return url;
}

// A refusal is only logged and returned; the caller must drop the name itself.
bool ContentPaths::IsSafe(std::string_view name, std::string_view user) {
    if (Files::IsSafeRelativePath(name)) return true;
    Log::Warn("content", user, ": refused the unsafe file name \"", name, "\"");
    return false;
}

}  // namespace vestara
