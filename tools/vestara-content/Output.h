// Where a build writes: OUT/pack (the shipped pack) and OUT/server (what the development backend
// and the CDN serve). Safe to call from several threads; counts files and bytes for the summary.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "vestara-content/Common.h"

namespace vestara::content {

class Output {
public:
    explicit Output(fs::path root);

    // Removes earlier output so a build never keeps stale files.
    bool Reset(Report& report);

    void Pack(const std::string& rel, const std::string& bytes);
    void Server(const std::string& rel, const std::string& bytes);
    // A picture referenced by records: shipped pictures go to pack/bytes/<path>; every picture
    // (shipped or not) goes to server/cdn/<path>, the CDN's copy.
    void Picture(const std::string& path, const std::string& bytes, bool shipped);
    // A named sprite of the scenes: pack/sprites/<name>.png.
    void Sprite(const std::string& name, const std::string& png);

    const fs::path& Root() const { return root_; }
    fs::path PackDir() const { return root_ / "pack"; }
    fs::path ServerDir() const { return root_ / "server"; }
    size_t Files() const { return files_; }
    size_t PackBytes() const { return packBytes_; }
    size_t ServerBytes() const { return serverBytes_; }
    bool Failed() const { return failed_; }

private:
    void Write(const fs::path& path, const std::string& bytes);

    fs::path root_;
    std::atomic<size_t> files_{0}, packBytes_{0}, serverBytes_{0};
    std::atomic<bool> failed_{false};
};

}  // namespace vestara::content
