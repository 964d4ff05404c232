#pragma once
// A spreadsheet opener for tests: a small script that copies the workbook it is given.

#include <QString>
#include <QStringList>

namespace talvero::test {

// Writes `dir`/opener.sh and returns the opener setting that copies each workbook into
// `dir`/opened/ (one file per opening, numbered in order: 1.xlsx, 2.xlsx, ...).
QStringList copyingOpener(const QString& dir);
// Waits until the `n`-th copy is complete; its path, or empty after `timeoutMs`.
QString waitForOpened(const QString& dir, int n, int timeoutMs = 10000);
// Copies made so far.
int openedCount(const QString& dir);

}  // namespace talvero::test
