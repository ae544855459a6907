// A shared library opened while the game runs, for the ones only some runs need (HTTP, sound):
// linked, they would load with every start and slow the loading of every library after them.
// Its functions are looked up by name; the caller says in the log what a run without it misses.
#pragma once

#include <string>

namespace vestara {

class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // Closes the library unless Keep() was called.
    ~SharedLibrary();

    // Opens the library by file name (its soname); false, with the reason, when it cannot.
    bool Open(const std::string& name, std::string& error);
    // Points fn at the library's function symbol; false (fn null) when there is none, and the
    // first such symbol is kept for Missing().
    template <typename Fn>
    bool Find(const char* symbol, Fn& fn) {
        fn = reinterpret_cast<Fn>(Symbol(symbol));
        if (!fn && !missing_) missing_ = symbol;
        return fn != nullptr;
    }
    // The first symbol Find did not find, or null.
    const char* Missing() const { return missing_; }
    // Leaves the library loaded for the rest of the run (its functions stay callable).
    void Keep() { handle_ = nullptr; }

private:
    void* Symbol(const char* name) const;

    void* handle_ = nullptr;
    const char* missing_ = nullptr;
};

}  // namespace vestara
