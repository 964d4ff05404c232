#include "data/DiskFlusher.h"

#include <unistd.h>

namespace talvero {

namespace {

std::atomic<DiskFlushObserver> g_observer{nullptr};
std::atomic<DiskSync> g_sync{nullptr};

int syncData(int fd)
{
    const DiskSync sync = g_sync.load();
    return sync ? sync(fd) : ::fdatasync(fd);
}

}  // namespace

void setDiskFlushObserverForTesting(DiskFlushObserver observer)
{
    g_observer = observer;
}

void setDiskSyncForTesting(DiskSync sync)
{
    g_sync = sync;
}

DiskFlusher& DiskFlusher::instance()
{
    static DiskFlusher flusher;
    return flusher;
}

DiskFlusher::~DiskFlusher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DiskFlusher::written(const std::shared_ptr<File>& file)
{
    file->dirty.store(true);
    if (file->queued.exchange(true))
        return;  // a flush is already due; it takes this write too
    {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(Clock::now() + kDelay, file);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

bool DiskFlusher::flushLocked(File& file)
{
    // The mark goes before the sync: a write made meanwhile marks the file again.
    if (file.fd < 0 || !file.dirty.exchange(false))
        return true;
    const bool ok = syncData(file.fd) == 0;
    if (!ok)
        file.dirty.store(true);  // not on the disk: the next flush tries again
    if (const DiskFlushObserver observe = g_observer.load())
        observe(file.path);
    return ok;
}

bool DiskFlusher::flushTellingLocked(File& file)
{
    const bool ok = flushLocked(file);
    return !file.failedUnreported.exchange(false) && ok;
}

bool DiskFlusher::flushNow(File& file)
{
    std::lock_guard lock(file.mutex);
    return flushTellingLocked(file);
}

bool DiskFlusher::flushAndClose(File& file)
{
    std::lock_guard lock(file.mutex);
    const bool ok = flushTellingLocked(file);
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
    return ok;
}

void DiskFlusher::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            if (m_stop)
                return;
            m_wake.wait(lock);
            continue;
        }
        // Entries are queued in the order of their deadlines; at the end all are due.
        const Clock::time_point due = m_queue.front().first;
        if (!m_stop && Clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        const std::shared_ptr<File> file = m_queue.front().second.lock();
        m_queue.pop_front();
        if (!file)
            continue;  // closed meanwhile, and flushed then
        lock.unlock();
        file->queued.store(false);
        {
            std::lock_guard fileLock(file->mutex);
            if (!flushLocked(*file))
                file->failedUnreported.store(true);
        }
        lock.lock();
    }
}

}  // namespace talvero
