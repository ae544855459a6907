// The content validator on a pack with one file replaced: the input's first line names a file of
// the pack or its server tree ("pack/text/tasks.json"), the rest is its new text. Whatever the
// text, the validator reports or passes it without a crash, and the copy is put back after.
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "FuzzTargets.h"
#include "vestara-content/Common.h"
#include "vestara-content/Validator.h"

namespace vestara::fuzz {

namespace {

namespace fs = std::filesystem;

// One copy of the built pack and server tree for the run, removed at exit.
struct PackCopy {
    fs::path dir;
    std::set<std::string> files;
    PackCopy() {
        dir = fs::temp_directory_path() / ("vestara-fuzz-pack-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(VESTARA_CONTENT, dir / "pack", fs::copy_options::recursive);
        fs::copy(VESTARA_SERVER_ROOT_DIR, dir / "server", fs::copy_options::recursive);
        for (const auto& f : content::ListFiles(dir))
            if (f.ends_with(".json")) files.insert(f);
    }
    ~PackCopy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

void ContentValidator(std::string_view input) {
    static PackCopy copy;
    size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return;
    std::string name(input.substr(0, newline));
    if (!copy.files.count(name)) return;
    fs::path file = copy.dir / name;
    auto original = content::ReadFile(file);
    if (!original) Broken("content_validator", "the pack copy lost " + name);
    content::WriteFile(file, input.substr(newline + 1));
    content::Report report;
    content::Validator(copy.dir).Run(report);
    content::WriteFile(file, *original);
}

}  // namespace vestara::fuzz
