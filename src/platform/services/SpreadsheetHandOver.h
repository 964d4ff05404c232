#pragma once
// Hands a finished workbook to the desktop's spreadsheet application.
//
// The workbook goes to a new file with an unpredictable name in a private folder of the
// user (0700, the file 0600), never into the teacher folder, and is opened by the
// spreadsheet opener of the system settings: a program and its arguments, started without
// a shell, "%f" standing for the file. Without a setting the desktop's handler for .xlsx
// files (xdg-open) is used. A LibreOffice opener gets "-n", so the teacher sees a new
// untitled document made from the file.
//
// An opener that cannot start, or ends with an error within a short wait, has not opened
// the workbook; one still running after the wait, or ending without an error, has.

#include "platform/services/Workbook.h"

#include <QStringList>
#include <optional>

namespace talvero {

class SpreadsheetHandOver {
public:
    // The opener with its program found, or nullopt when no opener can be found.
    static std::optional<QStringList> resolveOpener(const QStringList& setting);
    // The program (first) and arguments that open `path` with a resolved opener.
    static QStringList commandFor(const QStringList& opener, const QString& path);
    // The private folder of the user's workbooks, made when missing; empty with `error`
    // set when it cannot be made or is not a private folder of this user.
    [[nodiscard]] static QString privateFolder(QString* error);
    // Writes the workbook to a new private file (0600); its path, or empty with `error` set
    // and no file left.
    [[nodiscard]] static QString writePrivate(const Workbook& book, QString* error);
    // Starts the opener on `path` without a shell and waits at most `waitMs` for it to end.
    // False when it could not start or ended with an error (or a signal) within the wait.
    // With an application object the wait runs the event loop: windows answer input
    // meanwhile, and what they do may run again inside this call.
    [[nodiscard]] static bool open(const QStringList& opener, const QString& path, int waitMs = kOpenerWaitMs);
    // writePrivate, then open. On failure no file is left and `error` holds the message.
    [[nodiscard]] static bool handOver(const Workbook& book, const QStringList& opener, QString* error,
                                       QString* writtenPath = nullptr);
    // Removes the workbooks of earlier runs whose last change is older than `maxAgeSecs`:
    // only files named as writePrivate names them, in the private folder itself, never
    // through a link. The number removed.
    static int removeOldWorkbooks(qint64 maxAgeSecs = 24 * 3600);

    // Long enough for an opener that finds no program to say so, short enough to wait on.
    static constexpr int kOpenerWaitMs = 1500;
};

}  // namespace talvero
