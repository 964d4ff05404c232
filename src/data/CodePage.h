#pragma once
// Single-byte code pages of the tables and memory-variable files.

#include <QByteArray>
#include <QString>

namespace talvero {

// Known: 437, 850, 852, 1250, 1251, 1252; any other value (0 included) is read as 1252.
QString decodeCodePage(const QByteArray& bytes, int codePage);
// A character the code page cannot hold becomes '?' and sets *ok to false.
QByteArray encodeCodePage(const QString& text, int codePage, bool* ok = nullptr);
// The code page of a table's mark byte (header offset 29); unmarked or unknown is 1252.
int codePageFromMark(unsigned char mark);

}  // namespace talvero
