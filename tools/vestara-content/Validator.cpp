#include "vestara-content/Validator.h"

namespace vestara::content {

Validator::Validator(fs::path dir) {
    std::error_code ec;
    if (fs::is_directory(dir / "pack", ec)) {
        pack_ = dir / "pack";
        server_ = dir / "server";
    } else {
        pack_ = dir;
        server_ = dir.parent_path() / "server";
    }
}

void Validator::Run(Report& report) {
    std::error_code ec;
    if (!fs::is_regular_file(pack_ / "settings.json", ec)) report.Add("settings.json", "", "missing");
    summary_ = "pack " + pack_.generic_string();
}

}  // namespace vestara::content
