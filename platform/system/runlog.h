#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace veloro {

// The run's log file, FOLDER/log.txt, which a fault report carries: one line a message, each with
// its time. Opening it makes the last run's log.txt its log.1.txt, so that a run ended by a fault
// is still there beside the run that follows it. The file stays under its size: a write that would
// pass it drops the older half of the lines first. A folder or file that cannot be written leaves
// the log off for the run, without a word; a write never waits for anything but the file itself.
class RunLog {
public:
    static constexpr std::size_t kDefaultLimit = 256 * 1024;

    explicit RunLog(const std::string& folder, std::size_t limit = kDefaultLimit);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // The user's: $XDG_STATE_HOME/veloro (~/.local/state/veloro).
    static std::string userFolder();

    // Writes the text as one line; line breaks and other control characters in it become blanks.
    // Safe from any thread.
    void write(std::string_view text);

    bool isOpen() const { return fd_ >= 0; }

private:
    void dropOlderHalf();
    void close();

    std::mutex mutex_;
    int fd_ = -1;
    std::size_t limit_;
    std::size_t size_ = 0;
};

}  // namespace veloro
