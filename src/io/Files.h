// The game's private files under two roots: persistent (kept) and cache (may be wiped).
// Every relative name is checked before it touches the disk, since names come from content and
// servers; writes go to a temporary file that is flushed and renamed, so a half-written file
// never appears under its real name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vestara {

enum class FileRoot { Persistent, Cache };

class Files {
public:
    // Creates both roots when missing (a failure is logged; later operations then fail).
    Files(std::filesystem::path persistentRoot, std::filesystem::path cacheRoot);

    // Non-empty; not absolute; '/'-separated components that are neither empty, "." nor "..";
    // no backslash, NUL or other control character. Symlinks leading out of a root are refused
    // when the path is used (Resolve).
    static bool IsSafeRelativePath(std::string_view rel);
    // root/rel when rel is safe and does not lead out of root through a symlink; else nullopt
    // with a log line.
    static std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root, std::string_view rel);
    // Writes bytes to target through a temporary file in the same folder (fsync, rename, fsync
    // of the folder). Creates missing folders, unless told they must exist (a file the user
    // names: then a missing folder fails, logged). No path checks: callers pass trusted paths.
    enum class Folders { Make, MustExist };
    static bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                                Folders folders = Folders::Make);
    // Removes, under dir and its folders, the temporaries that WriteFileAtomic left when a write
    // was interrupted (a kill, a crash, a full disk): files named ".<name>.tmp-<pid>-<n>" whose
    // writer is this process or no longer runs. Called at start, before the game writes; a file
    // of another running process is left alone. Each removal is logged; returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& dir);
    // Moves a database that cannot be used (corrupt, or of another layout) out of the way with
    // its -wal, -shm and -journal files, as "<path>.corrupt-YYYYMMDD-HHMMSS" (local time; "-2",
    // "-3"... when that name is taken), so an earlier kept copy is never overwritten. Returns the
    // new name, or empty (logged) when the file could not be moved.
    static std::string MoveAside(const std::string& path);
    // The whole file; nullopt when absent (silently) or unreadable (logged).
    static std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

    std::optional<std::filesystem::path> Resolve(FileRoot root, std::string_view rel) const;
    bool Exists(FileRoot root, std::string_view rel) const;  // a regular file
    std::optional<std::string> ReadText(FileRoot root, std::string_view rel) const;
    std::optional<std::string> ReadBytes(FileRoot root, std::string_view rel) const;
    bool WriteAtomic(FileRoot root, std::string_view rel, std::string_view bytes);
    // True when no file is left under that name (removed now or already absent). Folders are
    // not removed.
    bool Remove(FileRoot root, std::string_view rel);
    const std::filesystem::path& RootPath(FileRoot root) const;

    // Where the game keeps its data: dataDir if given, else $XDG_DATA_HOME/vestara (when
    // absolute), else ~/.local/share/vestara.
    static std::filesystem::path DefaultDataDir(const std::filesystem::path& dataDir = {});

private:
    std::filesystem::path persistent_;
    std::filesystem::path cache_;
};

}  // namespace vestara
