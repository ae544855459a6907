// The fuzz targets: each takes any bytes as untrusted input to one reader of the game and must
// neither crash nor break the property it checks. libFuzzer runs them in the fuzz build
// (FuzzMain.cpp, one program per target); the normal test run replays the saved cases of
// tests/data/fuzz/<name>/ through the same functions, with any compiler.
#pragma once

#include <string_view>
#include <vector>

namespace vestara::fuzz {

using TargetFunction = void (*)(std::string_view input);

struct Target {
    const char* name;  // the program is fuzz_<name>, its cases live in tests/data/fuzz/<name>/
    TargetFunction run;
};

// Every target, in the order scripts/fuzz runs them.
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// A broken property: prints the target and what broke, then aborts (a crash to libFuzzer, which
// saves the input; a failed test to the replay).
[[noreturn]] void Broken(std::string_view target, std::string_view what);
inline void Check(bool holds, std::string_view target, std::string_view what) {
    if (!holds) Broken(target, what);
}

// Silences the game's log for the run: hostile input is logged on every try otherwise.
void Quiet();

}  // namespace vestara::fuzz
