#pragma once
// Replaces a file's contents as one step: a temporary file in the same folder, flushed to
// the disk and renamed over the target. On failure the old file stays as it was.

#include <QByteArray>
#include <QString>

namespace talvero {

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error);

// Flushes a folder's entries, so that a rename into it survives a crash.
void syncFolder(const QString& folder);

// Test seam: when set, called before each step ("create", "write", "sync", "rename");
// returning false makes that step fail as the operating system would.
using AtomicWriteFault = bool (*)(const char* step);
void setAtomicWriteFaultForTesting(AtomicWriteFault fault);

}  // namespace talvero
