// libFuzzer's entry for one target, chosen at build time (VESTARA_FUZZ_TARGET, its name).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

// Passes each input's raw bytes to the chosen target as a view, without a copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Initialised on the first call only; an unknown name aborts before any input runs.
    static const vestara::fuzz::Target* target = [] {
        vestara::fuzz::Quiet();
        const vestara::fuzz::Target* t = vestara::fuzz::FindTarget(VESTARA_FUZZ_TARGET);
        if (!t) {
            std::fputs("no fuzz target " VESTARA_FUZZ_TARGET "\n", stderr);
            std::abort();
        }
        return t;
    }();
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
