/*
 * Sends every file through Write, which counts it and records failure in one flag, so threads can
 * write different paths and the caller checks Failed once at the end. Reset belongs before the
 * first write, since it deletes both output folders.
 */
#include "vestara-content/Output.h"

namespace vestara::content {

Output::Output(fs::path root) : root_(std::move(root)) {}

bool Output::Reset(Report& report) {
    std::error_code ec;
    for (const char* sub : {"pack", "server"}) {
        // Removing a folder that does not exist is no error, so a first build passes. Other things
        // under root_ are left alone.
        fs::remove_all(root_ / sub, ec);
        if (ec) {
            report.Add((root_ / sub).generic_string(), "", "cannot remove the earlier output: " + ec.message());
            return false;
        }
    }
    fs::create_directories(root_ / "pack", ec);
    fs::create_directories(root_ / "server", ec);
    return true;
}

void Output::Write(const fs::path& path, const std::string& bytes) {
    // The flag is never cleared, so one failed write marks the whole build.
    if (!WriteFile(path, bytes)) failed_ = true;
    ++files_;
}

void Output::Pack(const std::string& rel, const std::string& bytes) {
    Write(root_ / "pack" / rel, bytes);
    packBytes_ += bytes.size();
}

void Output::Server(const std::string& rel, const std::string& bytes) {
    Write(root_ / "server" / rel, bytes);
    serverBytes_ += bytes.size();
}

void Output::Picture(const std::string& path, const std::string& bytes, bool shipped) {
    if (shipped) Pack("bytes/" + path, bytes);
    Server("cdn/" + path, bytes);
}

void Output::Sprite(const std::string& name, const std::string& png) { Pack("sprites/" + name + ".png", png); }

}  // namespace vestara::content
