#include "platform/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace veloro {
namespace {

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A writer holds a lock on its temporary file from its creation to its rename, so one of ours
// that can be locked was left by a writer that was killed. Only names of our own pattern
// (".NAME." and mkstemp's six characters) are looked at.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = "." + name + ".";
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate(entry->d_name);
        if (candidate.size() != prefix.size() + 6 || candidate.substr(0, prefix.size()) != prefix) continue;
        int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(locked, named))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary file beside the target, locked, and still under its name once locked (a
// cleaner may have taken it between its creation and the lock).
int createLockedTemporary(std::string& temp) {
    const std::string pattern = temp;
    for (int attempt = 0; attempt < 5; ++attempt) {
        temp = pattern;
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        struct stat opened {}, named {};
        const bool stillNamed =
            ::fstat(fd, &opened) == 0 && ::lstat(temp.c_str(), &named) == 0 && sameFile(opened, named);
        if (locked && stillNamed) return fd;
        if (stillNamed) ::unlink(temp.c_str());
        ::close(fd);
    }
    return -1;
}

}  // namespace

std::string readWholeFile(const std::string& path) {
    return readExistingFile(path).value_or(std::string());
}

std::optional<std::string> readExistingFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::error_code* error) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    removeStaleTemporaries(folder, name);
    std::string temp = folder + "/." + name + ".XXXXXX";
    const auto failed = [error] {
        if (error) *error = std::error_code(errno, std::generic_category());
        return false;
    };
    int fd = createLockedTemporary(temp);
    if (fd < 0) return failed();

    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The lock is held until the rename is done: closing first would let a cleaner take the file.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0 &&
              ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        failed();
        ::unlink(temp.c_str());
    }
    if (::close(fd) != 0 && ok) ok = failed();
    return ok;
}

FileTurn::FileTurn(const std::string& path) {
    // The file itself is replaced by every write, so the turn is a lock on its folder.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    for (int waited = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; ++waited) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited == 1000) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::usleep(1000);
    }
}

FileTurn::~FileTurn() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

namespace {

// An XDG base folder: the variable's value, or the home folder's default when it is unset or
// not an absolute path.
std::string userFolder(const char* variable, const char* inHome) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::geteuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
    return std::string(home) + inHome;
}

}  // namespace

std::string userConfigFolder() { return userFolder("XDG_CONFIG_HOME", "/.config"); }

std::string userStateFolder() { return userFolder("XDG_STATE_HOME", "/.local/state"); }

bool folderIsWritable(const std::string& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace veloro
