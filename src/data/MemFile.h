#pragma once
// Memory-variable files (.mem): a list of named, typed values.

#include "data/Value.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace talvero {

struct MemVar {
    QString name;        // upper case as stored
    Value value;         // Text (Windows-1252 decoded), Number, Date, Logical
    QByteArray rawText;  // for text: the stored bytes without the NUL
    int width = 0;       // numbers: the stored width and decimals (kept on rewrite)
    int decimals = 0;
    // Arrays: one-dimensional arrays have columns == 0.
    bool isArray = false;
    int rows = 0;
    int columns = 0;
    std::vector<MemVar> elements;  // rows * max(columns, 1)
};

// Decodes a whole file. On a malformed file returns nullopt and sets `error`.
[[nodiscard]] std::optional<std::vector<MemVar>> decodeMem(const QByteArray& bytes, QString* error);
// Encodes variables (names cut to 10 characters and upper-cased; those longer are skipped).
QByteArray encodeMem(const std::vector<MemVar>& vars);

// Reads a file; `error` names the file.
[[nodiscard]] std::optional<std::vector<MemVar>> readMemFile(const QString& path, QString* error);
// Writes to a temporary file in the same folder, flushes and renames it over `path`;
// on failure the old file stays and `error` is set.
[[nodiscard]] bool writeMemFile(const QString& path, const std::vector<MemVar>& vars, QString* error);

}  // namespace talvero
