#pragma once
// Rules of the zip manager window without the window: the values of its two drop-down
// lists and the comment read from a text file.

#include <QByteArray>
#include <QString>

namespace talvero {

// The archiver's Compresion for an entry of the method list, compared in upper case and
// without surrounding blanks: "La mejor" 3, "Normal" 2, "Minima" 1, "Ninguna" 0, else 2.
int compressionFor(const QString& entry);
// Sobrescribir for an entry of the overwrite list: "Preguntar antes" 10, "Siempre
// sobrescribir" 11, "Nunca sobrescribir" 12, else 10.
int overwriteFor(const QString& entry);

// The comment a text file gives: its text as it was written (UTF-8, else the Windows code
// page), lower-cased, without surrounding blanks.
QString commentFromFile(const QByteArray& bytes);

}  // namespace talvero
