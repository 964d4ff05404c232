#include "support/PythonRun.h"

#include <QProcess>

namespace talvero::test {

bool runPython(const char* script, const QStringList& args, const QByteArray& input, QByteArray* out, QString* error)
{
    QProcess p;
    p.start(QStringLiteral(TALVERO_PYTHON), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!p.waitForStarted()) {
        if (error)
            *error = p.errorString();
        return false;
    }
    p.write(input);
    p.closeWriteChannel();
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = p.readAllStandardOutput();
    if (!ok && error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

}  // namespace talvero::test
