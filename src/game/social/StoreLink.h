// Addresses the game builds from settings and content: the store's app page for a package (the
// build setting's "{id}" stands for it, URL-encoded) and the percent-encoding they use.
#pragma once

#include <string>
#include <string_view>

namespace vestara {

class StoreLink {
public:
    // The build setting of the store's app page ("...details?id={id}").
    static constexpr const char* kStoreUrlSetting = "store_url";
    static constexpr const char* kIdKey = "{id}";

    // Every byte but A-Z a-z 0-9 - . _ ~ as %XX (so a package name cannot add to the query).
    static std::string UrlEncode(std::string_view text);
    // The app page of packageName; empty (logged) when the template has no "{id}" or is not http(s).
    static std::string AppPage(const std::string& storeUrlTemplate, const std::string& packageName);
};

}  // namespace vestara
