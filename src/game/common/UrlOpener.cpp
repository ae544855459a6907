#include "game/common/UrlOpener.h"

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

namespace {
constexpr const char* kTag = "UrlOpener";
constexpr size_t kLoggedLength = 200;  // an address longer than this is cut in the log line
}  // namespace

bool UrlOpener::OpenURL(Runtime& runtime, const std::string& url) {
    Log::Info(kTag, "open URL: ", url.size() > kLoggedLength ? url.substr(0, kLoggedLength) + "..." : url);
    return runtime.GetDevice().OpenUrl(url);
}

}  // namespace vestara
