/*
 * Replaces files so that readers see either the old content or the new. The bytes go to a
 * temporary file beside the target, are synced, and are then renamed over it; a failed step
 * removes the temporary file and reports the error. The name helpers recognise leftovers of
 * interrupted writes, which removeStaleTempFiles deletes.
 */
#include "engine/core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// atomicTempTarget parses names built with this marker, so both must agree. It is printed with %s
// and must stay a null-terminated literal.
constexpr std::string_view kTempMarker = ".tmp-";

bool fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

// Unique per process and call; O_EXCL turns a clash with a planted name into a retry.
std::string tempNameFor(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    // Gives names such as "save.json.tmp-4242-0-0": process id, call counter, attempt.
    std::snprintf(suffix, sizeof suffix, "%s%ld-%u-%u", kTempMarker.data(), static_cast<long>(::getpid()),
                  counter.fetch_add(1), attempt);
    return target.string() + suffix;
}

// write() may take only part of the data, so the loop moves on by what was accepted; an
// interrupted call is repeated.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const fs::path& path, std::span<const unsigned char> bytes, std::string* error) {
    std::error_code ec;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // A failure here is not reported on its own; opening the temporary file then fails and gives
    // the error.
    fs::create_directories(dir, ec);

    std::string tmp;
    int fd = -1;
    // Only a name that already exists is worth another attempt; other errors end the loop at once.
    for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = tempNameFor(path, attempt);
        // The mode of 0600 carries over to the finished file, since rename keeps it.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(error, "cannot create temp file " + tmp, errno);

    int err = 0;
    std::string step;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content. errno is saved at each step because the later close and unlink can
    // overwrite it.
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        err = errno;
        step = "write";
    } else if (::fsync(fd) != 0) {
        err = errno;
        step = "fsync";
    }
    // close() can report a delayed write error (NFS, quota): it counts as a failed write.
    if (::close(fd) != 0 && err == 0) {
        err = errno;
        step = "close";
    }
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        step = "rename";
    }
    if (err != 0) {
        ::unlink(tmp.c_str());
        return fail(error, step + " " + path.string(), err);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failure to sync the folder does not turn the result
    // into an error.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string* error) {
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), error);
}

// Maps a temporary name to its target: "save.json.tmp" and "save.json.tmp-4242-0-0" both give
// "save.json". "save.json.tmp-old" gives nothing, as only digits and dashes may follow the marker,
// and neither does ".tmp-1", which has no target name.
std::optional<std::string> atomicTempTarget(std::string_view fileName) {
    if (fileName.size() > 4 && fileName.ends_with(".tmp")) return std::string(fileName.substr(0, fileName.size() - 4));
    const std::size_t at = fileName.rfind(kTempMarker);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const std::string_view rest = fileName.substr(at + kTempMarker.size());
    if (rest.empty()) return std::nullopt;
    for (char c : rest)
        if (!(c >= '0' && c <= '9') && c != '-') return std::nullopt;
    return std::string(fileName.substr(0, at));
}

// Does not check whether a temporary file is still being written, so call it while no write is
// under way in dir. An empty targetExtension matches every target.
int removeStaleTempFiles(const fs::path& dir, bool recursive, std::string_view targetExtension) {
    int removed = 0;
    std::error_code ec;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code typeEc;
        // A symlink is removed as a link, never followed.
        if (!entry.is_regular_file(typeEc) && !entry.is_symlink(typeEc)) return;
        const auto target = atomicTempTarget(entry.path().filename().string());
        if (!target || !target->ends_with(targetExtension)) return;
        std::error_code rmEc;
        if (fs::remove(entry.path(), rmEc)) ++removed;
    };
    if (recursive) {
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        // An iteration error ends the scan quietly; a missing folder gives 0.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) consider(*it);
    } else {
        fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) consider(*it);
    }
    return removed;
}

} // namespace engine
