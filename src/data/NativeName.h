#pragma once
// File names as the system stores them. A name that is not UTF-8 (written by a Windows-1252
// program, "01MA\xd1 01A.dbf") keeps each of its stray bytes in the text as U+DC80..U+DCFF,
// so that the text names the same file again.

#include <QByteArray>
#include <QString>

namespace talvero {

QByteArray nativeName(const QString& path);
QString fromNativeName(const QByteArray& native);
// For messages: the kept bytes shown as the Windows-1252 characters they are.
QString shownName(const QString& path);

}  // namespace talvero
