#pragma once
// Runs a short script with Debian's python (TALVERO_PYTHON), for checks by outside tools.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvero::test {

// True when the script ran and exited 0; `out` takes its standard output, `error` its
// standard error otherwise.
bool runPython(const char* script, const QStringList& args, const QByteArray& input, QByteArray* out, QString* error);

}  // namespace talvero::test
