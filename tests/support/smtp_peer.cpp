#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvero::testing {

namespace {

bool openssl(const QStringList& args, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("openssl ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

bool makeCa(const QString& dir, const QString& name, QString* error)
{
    return openssl({u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"ec"_qs, u"-pkeyopt"_qs, u"ec_paramgen_curve:prime256v1"_qs,
                    u"-nodes"_qs, u"-days"_qs, u"2"_qs, u"-subj"_qs, u"/CN="_qs + name, u"-keyout"_qs,
                    dir + u"/"_qs + name + u".key"_qs, u"-out"_qs, dir + u"/"_qs + name + u".pem"_qs, u"-addext"_qs,
                    u"basicConstraints=critical,CA:TRUE"_qs, u"-addext"_qs,
                    u"keyUsage=critical,keyCertSign,cRLSign"_qs},
                   error);
}

bool makeServer(const QString& dir, const QString& ca, const QString& name, QString* error, const QString& extra)
{
    const QString ext = dir + u"/server.ext"_qs;
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray san = "subjectAltName=DNS:localhost,IP:127.0.0.1";
    if (!extra.isEmpty())
        san += ",IP:" + extra.toLatin1();
    f.write(san
            + "\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    f.close();
    const QString base = dir + u"/"_qs + name;
    return openssl({u"req"_qs, u"-newkey"_qs, u"ec"_qs, u"-pkeyopt"_qs, u"ec_paramgen_curve:prime256v1"_qs,
                    u"-nodes"_qs, u"-subj"_qs, u"/CN=localhost"_qs, u"-keyout"_qs, base + u".key"_qs, u"-out"_qs,
                    base + u".csr"_qs},
                   error)
           && openssl({u"x509"_qs, u"-req"_qs, u"-in"_qs, base + u".csr"_qs, u"-CA"_qs, dir + u"/"_qs + ca + u".pem"_qs,
                       u"-CAkey"_qs, dir + u"/"_qs + ca + u".key"_qs, u"-CAcreateserial"_qs, u"-days"_qs, u"2"_qs,
                       u"-extfile"_qs, ext, u"-out"_qs, base + u".pem"_qs},
                      error);
}

}  // namespace

QString processLoopbackAddress()
{
    // Process ids stay below 2^22 on Linux: the upper six bits go into the second byte, above 63.
    const quint32 pid = quint32(::getpid());
    return u"127.%1.%2.%3"_qs.arg(64 + ((pid >> 16) & 0x3F)).arg((pid >> 8) & 0xFF).arg(pid & 0xFF);
}

bool makeTestCertificates(const QString& dir, TestCertificates* out, QString* error, const QString& extraAddress)
{
    QDir().mkpath(dir);
    if (!makeCa(dir, u"testca"_qs, error) || !makeServer(dir, u"testca"_qs, u"server"_qs, error, extraAddress)
        || !makeCa(dir, u"otherca"_qs, error) || !makeServer(dir, u"otherca"_qs, u"other"_qs, error, extraAddress))
        return false;
    out->caFile = dir + u"/testca.pem"_qs;
    out->certFile = dir + u"/server.pem"_qs;
    out->keyFile = dir + u"/server.key"_qs;
    out->otherCert = dir + u"/other.pem"_qs;
    out->otherKey = dir + u"/other.key"_qs;
    return true;
}

// The port is left at zero in the address, so the system picks a free one and getsockname tells
// which. Nothing accepts connections: the kernel completes the handshake for those waiting in the
// backlog, which is enough for a probe. If a step fails, port() stays 0.
ProbeListener::ProbeListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_fd, 16) == 0
        && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        m_port = ntohs(a.sin_port);
}

ProbeListener::~ProbeListener()
{
    close();
}

// Resetting the descriptor makes a second call harmless, such as the destructor's after a test has
// closed the listener. port() keeps its number, so a test can still dial the closed port.
void ProbeListener::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

SmtpPeer::~SmtpPeer()
{
    stop();
}

bool SmtpPeer::start(Mode mode, const QString& cert, const QString& key, const QString& user, const QString& password,
                     const QString& outDir, QString* error, const QString& host, int port)
{
    m_out = outDir;
    QDir().mkpath(outDir);
    const QString modeName = mode == Mode::Implicit   ? u"implicit"_qs
                             : mode == Mode::StartTls ? u"starttls"_qs
                                                      : u"plain"_qs;
    QStringList args{QStringLiteral(TALVERO_SOURCE_DIR "/tests/support/smtp_server.py"),
                     u"--mode"_qs,
                     modeName,
                     u"--user"_qs,
                     user,
                     u"--password"_qs,
                     password,
                     u"--out"_qs,
                     outDir,
                     u"--host"_qs,
                     host,
                     u"--port"_qs,
                     QString::number(port)};
    if (mode != Mode::Plain)
        args << u"--cert"_qs << cert << u"--key"_qs << key;
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    m_proc.start(QStringLiteral(TALVERO_PYTHON), args);
    if (!m_proc.waitForStarted(10000)) {
        *error = u"the SMTP server did not start"_qs;
        return false;
    }
    QByteArray line;
    while (!line.contains('\n')) {
        if (!m_proc.waitForReadyRead(15000)) {
            *error = u"the SMTP server gave no port: "_qs + QString::fromUtf8(m_proc.readAllStandardError());
            return false;
        }
        line += m_proc.readAllStandardOutput();
    }
    if (!line.startsWith("PORT ")) {
        *error = u"unexpected output of the SMTP server: "_qs + QString::fromUtf8(line);
        return false;
    }
    m_host = host;
    m_port = line.mid(5).trimmed().toInt();
    return m_port > 0;
}

bool SmtpPeer::startWith(Mode mode, const TestCertificates& certs, bool trusted, const QString& user,
                         const QString& password, const QString& outDir, const QString& implicitAddress, QString* error)
{
    const QString cert = trusted ? certs.certFile : certs.otherCert;
    const QString key = trusted ? certs.keyFile : certs.otherKey;
    if (mode == Mode::Implicit)
        return start(mode, cert, key, user, password, outDir, error, implicitAddress, 465);
    return start(mode, cert, key, user, password, outDir, error);
}

void SmtpPeer::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    // Closing its input gives the server a chance to end by itself; after three seconds it is
    // killed.
    m_proc.closeWriteChannel();
    if (!m_proc.waitForFinished(3000)) {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
}

QList<QJsonObject> SmtpPeer::messages() const
{
    QList<QJsonObject> out;
    // The names are sorted as text, so message-10 would come before message-2. The folder is read
    // afresh on each call, which also works after stop().
    const QStringList names = QDir(m_out).entryList({u"message-*.json"_qs}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        QFile f(m_out + u"/"_qs + n);
        if (f.open(QIODevice::ReadOnly))
            out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

}  // namespace talvero::testing
