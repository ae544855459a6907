/*
 * Turns relative names into paths under two roots, then reads, replaces or deletes the files
 * there. The member calls first pass through Resolve, which checks the name and the links on its
 * way; the static helpers below them take a path as given. A write goes to a temporary whose name
 * carries the writer's pid, and the sweep for leftovers parses that same name, so the two must
 * change together. The roots are fixed at construction; the only state that changes is the counter
 * behind the temporary names.
 */
#include "io/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace vestara {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "files";

// A name as it can be shown in a log line: control bytes escaped, long names cut.
std::string Printable(std::string_view s) {
    // The cast to unsigned matters where char is signed: bytes of 0x80 and up would otherwise be
    // negative, count as below 0x20 and be escaped. A newline comes out as the four characters
    // \x0a, which keeps a hostile-looking name on one log line.
    std::string out;
    for (char c : s.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    if (s.size() > 200) out += "...";
    return out;
}

// Compares whole components, not characters: with the root /data/a, the path /data/ab/x differs at
// "a" against "ab", so r stops short of the end and the answer is false. The root itself counts as
// under the root.
bool IsUnder(const fs::path& path, const fs::path& root) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A trailing separator on the root shows up as an empty last component.
    return r == root.end() || (std::next(r) == root.end() && r->empty());
}

// write may take fewer bytes than asked, so the loop moves on by what was accepted until nothing
// is left. A signal that interrupts the call is retried; after any other error errno still holds
// the cause for the caller's log line. Empty input succeeds without a write.
bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A rename is an entry in the folder, so the folder needs its own flush for the new name to
// survive a power loss. Failure is ignored here: by then the file is already in place.
void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Files::Files(fs::path persistentRoot, fs::path cacheRoot)
    : persistent_(std::move(persistentRoot)), cache_(std::move(cacheRoot)) {
    for (const fs::path* root : {&persistent_, &cache_}) {
        std::error_code ec;
        fs::create_directories(*root, ec);
        if (ec) Log::Error(kTag, "cannot create the folder ", root->string(), ": ", ec.message());
    }
}

bool Files::IsSafeRelativePath(std::string_view rel) {
    if (rel.empty() || rel.front() == '/') return false;
    for (char c : rel) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // equal to the size, finds an empty part and refuses. For "a/b" the last part ends at 3, start
    // becomes 4 and the loop ends.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Files::ResolveUnder(const fs::path& root, std::string_view rel) {
    if (!IsSafeRelativePath(rel)) {
        Log::Warn(kTag, "refusing the unsafe file name \"", Printable(rel), "\"");
        return std::nullopt;
    }
    std::error_code ec;
    // Link targets are compared in canonical form, so the root must be too; otherwise a root that
    // is itself reached through a link would make its own contents look outside. The weak form
    // also accepts a root that does not exist yet.
    fs::path canonRoot = fs::weakly_canonical(root, ec);
    if (ec) {
        Log::Warn(kTag, "cannot resolve the folder ", root.string(), ": ", ec.message());
        return std::nullopt;
    }
    fs::path full = root / fs::path(std::string(rel));
    // Walk the existing part of the path: every symlink on the way must stay inside the root
    // (and must not dangle, since writing through it would create its target).
    fs::path walk = root;
    for (const fs::path& part : fs::path(std::string(rel))) {
        walk /= part;
        fs::file_status st = fs::symlink_status(walk, ec);
        // Nothing can exist below a missing component, so the rest of the name needs no link
        // check, and a new file in new folders resolves normally.
        if (ec || !fs::exists(st)) break;
        if (fs::is_symlink(st)) {
            fs::path target = fs::canonical(walk, ec);
            if (ec || !IsUnder(target, canonRoot)) {
                Log::Warn(kTag, "refusing \"", Printable(rel), "\": it leads out of ", root.string(), " through a link");
                return std::nullopt;
            }
        }
    }
    return full;
}

bool Files::WriteFileAtomic(const fs::path& target, std::string_view bytes, Folders folders) {
    // Shared by all threads of the process, so two writes to the same target at once get different
    // temporaries; the pid in the name keeps processes apart.
    static std::atomic<uint64_t> counter{0};
    std::error_code ec;
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    if (folders == Folders::MustExist) {
        if (!fs::is_directory(dir, ec)) {
            Log::Error(kTag, "cannot write ", target.string(), ": no folder ", dir.string());
            return false;
        }
    } else {
        fs::create_directories(dir, ec);
    }
    if (ec) {
        Log::Error(kTag, "cannot create the folder ", dir.string(), ": ", ec.message());
        return false;
    }
    // For /data/save.json, pid 4321 and counter 7 this gives /data/.save.json.tmp-4321-7. It sits
    // in the target's folder because rename cannot cross file systems.
    fs::path temp = dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1)));
    // O_EXCL makes an existing file or link of that name an error instead of writing into it.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(kTag, "cannot create ", temp.string(), ": ", std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // The bytes must be on disk before the rename, or a crash could leave the real name pointing
    // at an empty or partial file. errno is saved at once because the close that follows may
    // overwrite it.
    if (ok) ok = ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // Replaces an existing target in one step; readers see the old content or the new. A link at
    // the target is replaced itself, not followed.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        Log::Error(kTag, "cannot write ", target.string(), ": ", std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(dir);
    return true;
}

namespace {

// The writer's pid of a temporary named as WriteFileAtomic names them (".<name>.tmp-<pid>-<n>").
std::optional<pid_t> TemporaryWriter(std::string_view name) {
    // Worked through for ".save.json.tmp-4321-7": the last ".tmp-" is at 10, the rest is "4321-7",
    // and its dash at 4 splits pid 4321 from counter 7. A position below 2 would mean there is no
    // name between the leading dot and the marker.
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string_view::npos || tmp < 2) return std::nullopt;
    std::string_view rest = name.substr(tmp + 5);
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
    // At most 18 digits fit a long long, so stoll below cannot throw for overflow; the pid_t range
    // is checked after it.
    auto digits = [](std::string_view s) { return s.size() <= 18 && std::all_of(s.begin(), s.end(), ::isdigit); };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return std::nullopt;
    long long pid = std::stoll(std::string(rest.substr(0, dash)));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? std::optional<pid_t>(static_cast<pid_t>(pid)) : std::nullopt;
}

// Signal 0 delivers nothing and only tests for the process. EPERM means it exists but belongs to
// another user, so it counts as running.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

int Files::RemoveStaleTemporaries(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // is_regular_file follows links, hence the second test: a link to a regular file is left
        // alone.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        auto writer = TemporaryWriter(it->path().filename().string());
        // A file with this process's own pid counts as stale, since pids are reused and an earlier
        // run may have had the same one. That holds only before this process writes; later the
        // sweep could delete a temporary in use.
        if (!writer || (*writer != ::getpid() && Running(*writer))) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) {
            ++removed;
            Log::Info(kTag, "removed the stale temporary ", it->path().string(), " of an interrupted write");
        } else if (rm) {
            Log::Warn(kTag, "cannot remove the stale temporary ", it->path().string(), ": ", rm.message());
        }
    }
    if (ec) Log::Warn(kTag, "cannot look for stale temporaries in ", dir.string(), ": ", ec.message());
    return removed;
}

std::string Files::MoveAside(const std::string& path) {
    CivilTime now = Clock::FromSystem().DeviceLocal();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, ".corrupt-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    std::error_code ec;
    std::string aside = path + stamp;
    // Also tests the -wal name, so a log left from an earlier copy is not overwritten by the one
    // moved below.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = path + stamp + "-" + std::to_string(n);
    // The database goes first: if it cannot be moved, its side files stay beside it and the set is
    // not split.
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error(kTag, "cannot move the unusable database ", path, " aside: ", ec.message());
        return {};
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::string from = path + side;
        if (!fs::exists(from, ec)) continue;
        // The suffix goes after the new name, because SQLite finds these files by the database's
        // name plus the suffix. A failure here is logged, but the new name is still returned.
        fs::rename(from, aside + side, ec);
        if (ec) Log::Error(kTag, "cannot move ", from, " aside: ", ec.message());
    }
    return aside;
}

std::optional<std::string> Files::ReadWholeFile(const fs::path& path) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return std::nullopt;
    // Opening a folder can succeed and opening a pipe can block, so both are turned away before
    // the stream is made.
    if (!fs::is_regular_file(st)) {
        Log::Warn(kTag, "cannot read ", path.string(), ": not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    uintmax_t size = fs::file_size(path, ec);
    if (!in || ec) {
        Log::Warn(kTag, "cannot open ", path.string(), ec ? ": " + ec.message() : std::string());
        return std::nullopt;
    }
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    // The size was taken before reading; if the file shrank since, the result is nullopt rather
    // than text padded with zero bytes.
    if (static_cast<uintmax_t>(in.gcount()) != size) {
        Log::Warn(kTag, "cannot read all of ", path.string());
        return std::nullopt;
    }
    return data;
}

std::optional<fs::path> Files::Resolve(FileRoot root, std::string_view rel) const {
    return ResolveUnder(RootPath(root), rel);
}

bool Files::Exists(FileRoot root, std::string_view rel) const {
    auto path = Resolve(root, rel);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

// Text gets no decoding or line-end conversion; it is the same bytes.
std::optional<std::string> Files::ReadText(FileRoot root, std::string_view rel) const { return ReadBytes(root, rel); }

std::optional<std::string> Files::ReadBytes(FileRoot root, std::string_view rel) const {
    auto path = Resolve(root, rel);
    if (!path) return std::nullopt;
    return ReadWholeFile(*path);
}

bool Files::WriteAtomic(FileRoot root, std::string_view rel, std::string_view bytes) {
    auto path = Resolve(root, rel);
    if (!path) return false;
    return WriteFileAtomic(*path, bytes);
}

bool Files::Remove(FileRoot root, std::string_view rel) {
    auto path = Resolve(root, rel);
    if (!path) return false;
    std::error_code ec;
    // Looks at the entry itself, so for a link the link is removed and its target stays.
    fs::file_status st = fs::symlink_status(*path, ec);
    if (!fs::exists(st)) return true;
    if (fs::is_directory(st)) {
        Log::Warn(kTag, "not removing ", path->string(), ": it is a folder");
        return false;
    }
    fs::remove(*path, ec);
    if (ec) {
        Log::Error(kTag, "cannot remove ", path->string(), ": ", ec.message());
        return false;
    }
    return true;
}

const fs::path& Files::RootPath(FileRoot root) const { return root == FileRoot::Persistent ? persistent_ : cache_; }

fs::path Files::DefaultDataDir(const fs::path& dataDir) {
    if (!dataDir.empty()) return dataDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as it would make the data folder depend on the working
    // directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "vestara";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "vestara";
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    // Used when HOME is unset or empty. The strings in pw point into the local buffer, so the path
    // is built before returning.
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return fs::path(found->pw_dir) / ".local" / "share" / "vestara";
    }
    std::error_code ec;
    fs::path fallback = fs::temp_directory_path(ec) / "vestara";
    Log::Warn(kTag, "no home folder is known; keeping data in ", fallback.string());
    return fallback;
}

}  // namespace vestara
