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

// The code page of the texts of a memory-variable file.
inline constexpr int kMemTextCodePage = 1252;

// Decodes a whole file. On a malformed file returns nullopt and sets `error`.
[[nodiscard]] std::optional<std::vector<MemVar>> decodeMem(const QByteArray& bytes, QString* error);
// Encodes variables (names cut to 10 characters and upper-cased; those longer are skipped).
QByteArray encodeMem(const std::vector<MemVar>& vars);

// Why a file could not be read: the system refused it (missing, no permission, a link, which
// is never followed), or its bytes are not a memory-variable file (cut short, an unknown
// type, larger than any such file).
enum class MemReadFailure { None, Refused, Damaged };

// Reads a file; `error` names the file.
[[nodiscard]] std::optional<std::vector<MemVar>> readMemFile(const QString& path, QString* error,
                                                             MemReadFailure* failure = nullptr);
// Writes to a temporary file in the same folder, flushes and renames it over `path`;
// on failure the old file stays and `error` is set.
[[nodiscard]] bool writeMemFile(const QString& path, const std::vector<MemVar>& vars, QString* error);

}  // namespace talvero
