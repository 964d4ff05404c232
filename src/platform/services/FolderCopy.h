#pragma once
// Folder work by the bytes of the names: a file named in another code page is found,
// copied and removed like any other. Links are never followed.

#include <QByteArray>
#include <QString>

namespace talvero {

struct CopyResult {
    bool ok = false;
    QString failed;  // the file whose copy failed, as the teacher reads its name
};

// Copies the folder's own plain files whose names match the pattern (without regard to
// case) into `dest`, in the order of their bytes, each with its modification time. Fails
// when none matches or at the first failed copy; a half-made copy is removed.
[[nodiscard]] CopyResult copyMatchingFiles(const QString& folder, const QString& pattern, const QString& dest);

// Removes a folder and everything in it. A link is removed, never followed, at the top as
// inside; anything else of that name (a plain file) stays. True when nothing of that name
// is left.
[[nodiscard]] bool removeFolder(const QString& path);

// True when the path is a folder (not a link to one) that holds nothing.
bool isEmptyFolder(const QString& path);

// Bytes as the teacher reads them: UTF-8 when they are, else the Windows code page.
QString textAsWritten(const QByteArray& bytes);

}  // namespace talvero
