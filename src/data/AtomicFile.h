#pragma once
// Replaces a file's contents as one step: a new file in the same folder, flushed to the disk
// and renamed over the target. On failure the old file stays as it was.

#include <QByteArray>
#include <QString>

namespace talvero {

// The steps one at a time, for a caller that does more between them (a table that adds
// fields locks the new file and keeps a backup before it takes the old one's place):
// create(), write(), sync(), commit(). Each returns false with reason() set; the new file
// is removed unless commit() succeeded. After commit() the file stays open: fd(), release().
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // A new file beside the target, named "<name>-XXXXXX.tmp" (unpredictable, created
    // exclusively), with the target's permissions, or the usual ones for a new file.
    [[nodiscard]] bool create();
    [[nodiscard]] bool write(const QByteArray& data);
    [[nodiscard]] bool sync();
    // Renames the new file over the target and flushes the folder's entries.
    [[nodiscard]] bool commit();

    int fd() const { return m_fd; }
    // Hands the open file over to the caller, who closes it.
    int release();
    QString reason() const { return m_reason; }  // the operating system's text

private:
    bool fail();
    void abandon();

    QByteArray m_target;
    QByteArray m_temp;
    QString m_folder;
    QString m_reason;
    int m_fd = -1;
    bool m_committed = false;
};

[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error);

// Flushes a folder's entries, so that a rename into it survives a crash.
void syncFolder(const QString& folder);

// Test seam: when set, called before each step ("create", "write", "sync", "rename", and
// the steps a caller adds, such as "backup"); returning false makes that step fail as the
// operating system would. A refused "write" writes half of the data first.
using AtomicWriteFault = bool (*)(const char* step);
void setAtomicWriteFaultForTesting(AtomicWriteFault fault);
bool atomicWriteStepAllowed(const char* step);

}  // namespace talvero
