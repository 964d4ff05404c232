#pragma once
// Records, while it lives, the names of the files flushed to the disk on the thread that made
// it (not those the flusher's own thread takes later).

#include "data/DiskFlusher.h"

#include <QFileInfo>
#include <QString>
#include <thread>
#include <vector>

namespace talvero::test {

class ThreadFlushes {
public:
    ThreadFlushes()
    {
        names().clear();
        thread() = std::this_thread::get_id();
        setDiskFlushObserverForTesting(&record);
    }
    ~ThreadFlushes() { setDiskFlushObserverForTesting(nullptr); }
    ThreadFlushes(const ThreadFlushes&) = delete;
    ThreadFlushes& operator=(const ThreadFlushes&) = delete;

    // File names, in the order flushed.
    static std::vector<QString>& names()
    {
        static std::vector<QString> flushed;
        return flushed;
    }

private:
    static std::thread::id& thread()
    {
        static std::thread::id id;
        return id;
    }
    static void record(const QString& path)
    {
        if (std::this_thread::get_id() == thread())
            names().push_back(QFileInfo(path).fileName());
    }
};

}  // namespace talvero::test
