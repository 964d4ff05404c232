#pragma once
// Takes files written in place to the disk (fdatasync) a short while after a write, on a
// thread of its own, so that no write waits for the disk. Writes that come close together
// share one flush; every write reaches the disk within a second.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace talvero {

class DiskFlusher {
public:
    // One open file, shared by its owner and the flusher. The owner changes or closes
    // `fd` only under `mutex`; the flusher syncs under it.
    struct File {
        explicit File(int fd, QString path) : fd(fd), path(std::move(path)) {}
        std::mutex mutex;
        int fd;
        QString path;
        std::atomic<bool> dirty{false};
        std::atomic<bool> queued{false};
        // A flush of the flusher's own thread failed and no caller has heard of it yet.
        std::atomic<bool> failedUnreported{false};
    };

    static constexpr std::chrono::milliseconds kDelay{500};

    static DiskFlusher& instance();
    ~DiskFlusher();

    // After a write to `file`: it is flushed within kDelay (plus the flush itself).
    void written(const std::shared_ptr<File>& file);
    // Flushes at once on the caller's thread if anything is unflushed, then closes the
    // file (closing a table). Returns false when the flush failed, or when a flush of the
    // flusher's thread failed since the last call that returned.
    [[nodiscard]] static bool flushAndClose(File& file);
    // Flushes at once on the caller's thread if anything is unflushed (a form closing over a
    // table that stays open). Returns false as flushAndClose does; a failure is told once,
    // and what failed stays unflushed, so the next call tries again.
    [[nodiscard]] static bool flushNow(File& file);

private:
    DiskFlusher() = default;
    void run();
    [[nodiscard]] static bool flushLocked(File& file);
    // flushLocked, also false when a failure of the flusher's thread is still untold.
    [[nodiscard]] static bool flushTellingLocked(File& file);

    using Clock = std::chrono::steady_clock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Clock::time_point, std::weak_ptr<File>>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

// Test seam: when set, called after each flush with the file's path (on whichever thread
// flushed it).
using DiskFlushObserver = void (*)(const QString& path);
void setDiskFlushObserverForTesting(DiskFlushObserver observer);

// Test seam: when set, called in place of fdatasync (a disk that fails).
using DiskSync = int (*)(int fd);
void setDiskSyncForTesting(DiskSync sync);

}  // namespace talvero
