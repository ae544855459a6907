#include "io/SharedLibrary.h"

#include <dlfcn.h>

namespace vestara {

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

bool SharedLibrary::Open(const std::string& name, std::string& error) {
    if (handle_) dlclose(handle_);
    // Its own symbols stay local: the libraries loaded after it do not search them.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error = why ? why : name + " cannot be opened";
    }
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace vestara
