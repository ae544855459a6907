// Names of content files and where they are found: the shipped name (without the final
// extension), the picture host's name (without ".bytes"), URL joining and the safety check every
// name from content, the change log or a server passes before it is used.
#pragma once

#include <string>
#include <string_view>

namespace vestara {

class ContentPaths {
public:
    static constexpr std::string_view kPictureExtension = ".bytes";

    // "topic_3.json" -> "topic_3"; "uploads/item/a.png.bytes" -> "uploads/item/a.png". The
    // extension is the last '.' of the last path component; a name without one is unchanged.
    static std::string WithoutExtension(std::string_view name);
    // The name without a trailing ".bytes" (unchanged when it has none).
    static std::string WithoutPictureExtension(std::string_view name);
    // The last '/'-separated component.
    static std::string LastComponent(std::string_view path);
    // base + path with exactly one '/' between them (base may or may not end in '/').
    static std::string JoinUrl(std::string_view base, std::string_view path);
    // A relative name that may be used under the cache folder and in URLs: no absolute path, no
    // "." or ".." component, no empty component, no backslash or control character. Logs the
    // refusal with what tried to use it.
    static bool IsSafe(std::string_view name, std::string_view user);
};

}  // namespace vestara
