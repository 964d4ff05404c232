#pragma once
// A real SMTP server (tests/support/smtp_server.py, aiosmtpd) run by a test on 127.0.0.1.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace talvero::testing {

struct TestCertificates {
    QString caFile;    // the test CA, given to the program as SystemSettings::caFile
    QString certFile;  // localhost / 127.0.0.1, signed by the test CA
    QString keyFile;
    QString otherCert;  // the same names, signed by a CA nobody trusts
    QString otherKey;
};

// Makes both CAs and both server certificates with openssl in `dir`; the server
// certificates name localhost, 127.0.0.1 and the extra address when one is given.
bool makeTestCertificates(const QString& dir, TestCertificates* out, QString* error,
                          const QString& extraAddress = QString());

// A loopback address of this process alone (made from its process id, which no other running
// process shares), so that tests running side by side can each listen on port 465 (TLS from
// the first byte) without ever meeting. Never 127.0.0.x.
QString processLoopbackAddress();

// A bare TCP listener on 127.0.0.1 and a free port (an internet probe that answers).
class ProbeListener {
public:
    ProbeListener();
    ~ProbeListener();
    int port() const { return m_port; }
    void close();

private:
    int m_fd = -1;
    int m_port = 0;
};

class SmtpPeer {
public:
    enum class Mode { Implicit, StartTls, Plain };
    ~SmtpPeer();

    // Starts the server on a free port; `outDir` receives one JSON file per message.
    bool start(Mode mode, const QString& cert, const QString& key, const QString& user, const QString& password,
               const QString& outDir, QString* error, const QString& host = QStringLiteral("127.0.0.1"), int port = 0);
    // The same with the certificates made by makeTestCertificates: the trusted or the other
    // one; TLS from the first byte listens on port 465 of `implicitAddress`.
    bool startWith(Mode mode, const TestCertificates& certs, bool trusted, const QString& user, const QString& password,
                   const QString& outDir, const QString& implicitAddress, QString* error);
    QString host() const { return m_host; }
    int port() const { return m_port; }
    void stop();
    // The messages received so far, as the server's email package parsed them.
    QList<QJsonObject> messages() const;

private:
    QProcess m_proc;
    QString m_out;
    QString m_host;
    int m_port = 0;
};

}  // namespace talvero::testing
