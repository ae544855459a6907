#include "app/DesktopDevice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace vestara {

DesktopDevice::~DesktopDevice() { Reap(); }

void DesktopDevice::Open(const std::string& url) {
    Device::Open(url);
    Reap();
    if (!launchBrowser_) return;
#ifdef __EMSCRIPTEN__
    // In the browser the page opens the address in a new tab, cut off from this one.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
#else
    // argv: the opener and the address, nothing else; no shell ever sees the address.
    std::string program = opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warn("device", "cannot start ", program, " to open the address: ", std::strerror(rc));
        return;
    }
    children_.push_back(pid);
#endif
}

void DesktopDevice::Reap() {
#ifndef __EMSCRIPTEN__
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
#endif
}

}  // namespace vestara
