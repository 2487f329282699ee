#include "platform/system/runlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/system/files.h"

namespace veloro {
namespace {

constexpr std::string_view kDropped = "(older lines dropped)\n";

// The folder and the ones above it that are missing, each for this user alone, as the XDG base
// folders are.
bool makeFolders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) return true;
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string timeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace

RunLog::RunLog(const std::string& folder, std::size_t limit) : limit_(limit) {
    if (folder.empty() || folder.front() != '/' || !makeFolders(folder)) return;
    const std::string current = folder + "/log.txt";
    ::rename(current.c_str(), (folder + "/log.1.txt").c_str());
    // Not through a link, and not waiting for a reader where someone left a pipe.
    fd_ = ::open(current.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat file {};
    if (fd_ >= 0 && (::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode))) close();
}

RunLog::~RunLog() { close(); }

std::string RunLog::userFolder() { return userStateFolder() + "/veloro"; }

void RunLog::write(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    // A line is at most a quarter of the file, cut where a UTF-8 character begins.
    std::size_t length = std::min(text.size(), limit_ / 4);
    while (length < text.size() && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::string line = timeNow() + ' ';
    for (const char c : text.substr(0, length)) {
        const auto byte = static_cast<unsigned char>(c);
        line += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    line += '\n';
    if (size_ + line.size() > limit_) dropOlderHalf();
    if (fd_ < 0 || !writeAll(fd_, line)) return close();
    size_ += line.size();
}

// The newer half of the lines stay, after a line that says some went.
void RunLog::dropOlderHalf() {
    std::string kept(size_ / 2, '\0');
    const ssize_t read = ::pread(fd_, kept.data(), kept.size(), static_cast<off_t>(size_ - kept.size()));
    if (read != static_cast<ssize_t>(kept.size())) return close();
    const std::size_t lineStart = kept.find('\n');
    kept.erase(0, lineStart == std::string::npos ? kept.size() : lineStart + 1);
    kept.insert(0, kDropped);
    if (::ftruncate(fd_, 0) != 0 || !writeAll(fd_, kept)) return close();
    size_ = kept.size();
}

void RunLog::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace veloro
