#include "platform/services/Mail.h"
#include "platform/services/MessageService.h"
#include "support/smtp_peer.h"
#include "support/zip_tools.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvero;
using namespace talvero::testing;

namespace {

const QString kUser = u"escuela@colegio.test"_qs;
const QString kPassword = u"Clave-Secreta-9"_qs;

class MailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_address = processLoopbackAddress();
        QString error;
        ASSERT_TRUE(makeTestCertificates(m_tmp.path() + u"/certs"_qs, &m_certs, &error, m_address))
            << error.toStdString();
        m_settings.caFile = m_certs.caFile;
        m_attachment = m_tmp.path() + u"/1Q1P-JUAN-0123.zip"_qs;
        m_attachmentBytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') + QByteArray("datos\r\n.\r\n", 10);
        writeFile(m_attachment, m_attachmentBytes);
    }

    // Starts a server; port 465 (TLS from the first byte) listens on a loopback address of
    // its own so that parallel tests never meet.
    void startPeer(SmtpPeer& peer, SmtpPeer::Mode mode, bool trusted = true)
    {
        QString error;
        const QString out = m_tmp.path() + u"/out"_qs + QString::number(++m_peers);
        ASSERT_TRUE(peer.startWith(mode, m_certs, trusted, kUser, kPassword, out, m_address, &error))
            << error.toStdString();
        m_host = peer.host();
        m_port = QString::number(peer.port());
    }

    MailRequest request() const
    {
        MailRequest r;
        r.server = m_host;
        r.port = m_port;
        r.user = kUser;
        r.password = kPassword;
        r.from = kUser;
        r.to = kUser;
        r.subject = u"Matriz Norte-1Q1P- JUAN PÉREZ ÑAUPARI"_qs;
        QStringList lines{u"Unidad Educativa Orvane"_qs,
                          u"Año Lectivo: 2025-2026"_qs,
                          u"Matriz Norte"_qs,
                          QString(),
                          u"TALVERO K_Tivar16"_qs,
                          u"Docente: JUAN PÉREZ"_qs,
                          u"eMail: juan@colegio.test"_qs,
                          QString(),
                          u"1er. Quimestre; 1er. Parcial"_qs,
                          u"26/12/25 10:30:00"_qs};
        r.body = lines.join(QLatin1Char('\r'));
        r.attachment = m_attachment;
        r.sendingStatus = u"enviando email : "_qs + m_attachment + u"\rTomara algunos minutos ...espere"_qs;
        return r;
    }

    void expectNoPasswordShown() const
    {
        for (const MessageBox& b : m_msgs.boxes)
            EXPECT_FALSE(b.text.contains(kPassword) || b.title.contains(kPassword));
        for (const QString& s : m_msgs.statusHistory)
            EXPECT_FALSE(s.contains(kPassword));
    }

    void expectErrorBox() const
    {
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        const MessageBox& b = m_msgs.boxes[0];
        static const QRegularExpression re(u"^Error: [ 0-9]{9}[0-9]\\rLinea: [ 0-9]{9}[0-9]\\rMensaje: .+$"_qs);
        EXPECT_TRUE(re.match(b.text).hasMatch()) << b.text.toStdString();
        EXPECT_EQ(b.title, u"Orvane B."_qs);
        EXPECT_EQ(b.icon, MsgIcon::Stop);
        EXPECT_EQ(b.timeoutMs, 0);
        expectNoPasswordShown();
    }

    QTemporaryDir m_tmp;
    TestCertificates m_certs;
    SystemSettings m_settings;
    MessageRecorder m_msgs;
    QString m_address, m_host, m_port, m_attachment;
    QByteArray m_attachmentBytes;
    int m_peers = 0;
};

}  // namespace

TEST(MailText, ErrorTextAlignsNumberAndLineInTenCharacters)
{
    EXPECT_EQ(mailErrorText(67, 245, u"Login denied"_qs),
              u"Error:         67\rLinea:        245\rMensaje: Login denied"_qs);
    EXPECT_EQ(mailErrorText(1234567890, 1, u"x"_qs), u"Error: 1234567890\rLinea:          1\rMensaje: x"_qs);
}

TEST(MailText, HeaderFieldsLoseCrLfAndDecodeAsWritten)
{
    const QString cases[] = {
        u"Matriz-1Q1P- JUAN PEREZ"_qs,
        u"Matriz\r\nBcc: otro@x.test"_qs,
        u"Sección Ñ-2QEX- MARÍA JOSÉ"_qs,
        QString(u"á"_qs).repeated(70) + u"€ fin"_qs,
    };
    for (const QString& c : cases) {
        const QByteArray h = encodeHeaderText(c);
        EXPECT_FALSE(h.contains("\r\nBcc")) << h.constData();
        // Every line break left is a fold (CRLF followed by a blank).
        EXPECT_EQ(h.count("\r\n"), h.count("\r\n ")) << h.constData();
        const ProcessResult r = runPython(
            u"import sys,email.header\nh=sys.argv[1]\n"
            "sys.stdout.buffer.write(str(email.header.make_header(email.header.decode_header(h))).encode())"_qs,
            {QString::fromLatin1(h)});
        QString expected = c;
        expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        EXPECT_EQ(QString::fromUtf8(r.out), expected) << r.err.constData();
    }
}

TEST_F(MailTest, SendsOverTlsFromTheFirstByteAndOverStartTls)
{
    for (SmtpPeer::Mode mode : {SmtpPeer::Mode::Implicit, SmtpPeer::Mode::StartTls}) {
        m_msgs = MessageRecorder();
        SmtpPeer peer;
        startPeer(peer, mode);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(enviar_email(m_msgs, m_settings, request()));
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text, u"El mensaje se envió con éxito"_qs);
        EXPECT_EQ(m_msgs.boxes[0].title, u"Orvane B."_qs);
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
        EXPECT_EQ(m_msgs.statusHistory,
                  (QStringList{u"configurando email "_qs, u"configurando envio  "_qs, request().sendingStatus}));
        expectNoPasswordShown();

        const QList<QJsonObject> got = peer.messages();
        ASSERT_EQ(got.size(), 1);
        const QJsonObject m = got[0];
        EXPECT_EQ(m[u"login"_qs].toString(), kUser);
        EXPECT_EQ(m[u"mail_from"_qs].toString(), kUser);
        EXPECT_EQ(m[u"rcpt_tos"_qs].toArray(), QJsonArray{kUser});
        EXPECT_EQ(m[u"from"_qs].toString(), kUser);
        EXPECT_EQ(m[u"to"_qs].toString(), kUser);
        EXPECT_EQ(m[u"subject"_qs].toString(), request().subject);
        EXPECT_EQ(m[u"body_charset"_qs].toString(), u"utf-8"_qs);
        const QString body = m[u"body"_qs].toString();
        EXPECT_EQ(body, request().body);
        EXPECT_EQ(body.split(QLatin1Char('\r')).size(), 10);
        EXPECT_FALSE(body.contains(QLatin1Char('\n')));
        const QJsonArray att = m[u"attachments"_qs].toArray();
        ASSERT_EQ(att.size(), 1);
        EXPECT_EQ(att[0].toObject()[u"filename"_qs].toString(), u"1Q1P-JUAN-0123.zip"_qs);
        EXPECT_EQ(readFile(att[0].toObject()[u"saved"_qs].toString()), m_attachmentBytes);
    }
}

TEST_F(MailTest, FailuresShowTheErrorTextAndSendNothing)
{
    SmtpPeer startTls, untrusted, untrustedImplicit, plain, otherName;
    startPeer(untrustedImplicit, SmtpPeer::Mode::Implicit, false);
    const QString implicitPort = m_port, implicitHost = m_host;
    startPeer(untrusted, SmtpPeer::Mode::StartTls, false);
    const QString untrustedPort = m_port;
    startPeer(plain, SmtpPeer::Mode::Plain);
    const QString plainPort = m_port;
    startPeer(startTls, SmtpPeer::Mode::StartTls);
    const QString goodPort = m_port;
    if (HasFatalFailure())
        return;
    // A trusted certificate that names localhost and 127.0.0.1 only, served on another address.
    TestCertificates narrow;
    QString error;
    ASSERT_TRUE(makeTestCertificates(m_tmp.path() + u"/narrow"_qs, &narrow, &error)) << error.toStdString();
    ASSERT_TRUE(otherName.start(SmtpPeer::Mode::StartTls, narrow.certFile, narrow.keyFile, kUser, kPassword,
                                m_tmp.path() + u"/out-narrow"_qs, &error, m_address))
        << error.toStdString();
    SystemSettings narrowSettings;
    narrowSettings.caFile = narrow.caFile;
    // A port on 127.0.0.1 where nothing listens.
    ProbeListener closed;
    const QString closedPort = QString::number(closed.port());
    closed.close();

    struct Case {
        const char* what;
        std::function<void(MailRequest&)> change;
        long number;        // 0: any
        const char* cause;  // the Spanish line of the message, before the library's text
    } cases[] = {
        {"wrong password", [](MailRequest& r) { r.password = u"Otra-Clave-1"_qs; }, 67,
         "El servidor de correo rechazó el usuario o la clave ("},
        {"untrusted certificate", [&](MailRequest& r) { r.port = untrustedPort; }, 60,
         "El certificado del servidor de correo no es de confianza ("},
        {"untrusted certificate on 465",
         [&](MailRequest& r) {
             r.port = implicitPort;
             r.server = implicitHost;
         },
         60, "El certificado del servidor de correo no es de confianza ("},
        {"no STARTTLS", [&](MailRequest& r) { r.port = plainPort; }, 64,
         "El servidor de correo no ofrece conexión segura (TLS) ("},
        {"unknown server", [](MailRequest& r) { r.server = u"correo.colegio.invalid"_qs; }, 6,
         "No se encontró el servidor de correo correo.colegio.invalid ("},
        {"connection refused",
         [&](MailRequest& r) {
             r.server = u"127.0.0.1"_qs;
             r.port = closedPort;
         },
         7, "El servidor de correo 127.0.0.1 rechazó la conexión o no respondió ("},
        {"missing attachment", [&](MailRequest& r) { r.attachment = m_tmp.path() + u"/nada.zip"_qs; }, 26,
         "No se puede leer el archivo adjunto: "},
        {"header in the server name", [](MailRequest& r) { r.server = u"127.0.0.1/\r\nRCPT TO:<x@y>"_qs; }, 3,
         "Servidor de correo no válido: "},
        {"port not a number", [](MailRequest& r) { r.port = u"25; x"_qs; }, 3, "Puerto de correo no válido: "},
        {"sender with a line break", [](MailRequest& r) { r.from = u"a@b.test>\r\nRCPT TO:<c@d.test"_qs; }, 0,
         "Dirección de remitente no válida: "},
        // Without the line break it would be another, valid address: it is not sent from there.
        {"sender valid but for a line break", [](MailRequest& r) { r.from = u"ana@cole\r\ngio.test"_qs; }, 0,
         "Dirección de remitente no válida: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_msgs = MessageRecorder();
        MailRequest r = request();
        r.port = goodPort;
        c.change(r);
        EXPECT_FALSE(enviar_email(m_msgs, m_settings, r));
        expectErrorBox();
        if (m_msgs.boxes.empty())
            continue;
        const QString text = m_msgs.boxes[0].text;
        if (c.number) {
            EXPECT_TRUE(text.startsWith(u"Error: "_qs + QString::number(c.number).rightJustified(10)))
                << text.toStdString();
        }
        EXPECT_TRUE(text.section(u'\r', 2).startsWith(u"Mensaje: "_qs + QString::fromUtf8(c.cause)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(u"Otra-Clave-1"_qs));
    }
    EXPECT_TRUE(startTls.messages().isEmpty());
    EXPECT_TRUE(untrusted.messages().isEmpty());
    EXPECT_TRUE(untrustedImplicit.messages().isEmpty());
    EXPECT_TRUE(plain.messages().isEmpty());

    // A trusted certificate of another server.
    m_msgs = MessageRecorder();
    MailRequest r = request();
    r.server = otherName.host();
    r.port = QString::number(otherName.port());
    EXPECT_FALSE(enviar_email(m_msgs, narrowSettings, r));
    expectErrorBox();
    if (!m_msgs.boxes.empty()) {
        EXPECT_TRUE(m_msgs.boxes[0].text.section(u'\r', 2).startsWith(
            u"Mensaje: El certificado del servidor de correo no es del servidor "_qs + otherName.host() + u" ("_qs))
            << m_msgs.boxes[0].text.toStdString();
    }
    EXPECT_TRUE(otherName.messages().isEmpty());

    // Without the test CA the good server is not trusted either.
    m_msgs = MessageRecorder();
    r = request();
    r.port = goodPort;
    EXPECT_FALSE(enviar_email(m_msgs, SystemSettings{}, r));
    expectErrorBox();
    EXPECT_TRUE(startTls.messages().isEmpty());
}

TEST_F(MailTest, ACrLfInTheSubjectAddsNoHeader)
{
    SmtpPeer peer;
    startPeer(peer, SmtpPeer::Mode::StartTls);
    if (HasFatalFailure())
        return;
    MailRequest r = request();
    r.subject = u"Notas\r\nBcc: otro@colegio.test\r\nX-Extra: 1"_qs;
    r.attachment.clear();
    ASSERT_TRUE(enviar_email(m_msgs, m_settings, r));
    const QList<QJsonObject> got = peer.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][u"subject"_qs].toString(), u"NotasBcc: otro@colegio.testX-Extra: 1"_qs);
    QStringList names;
    for (const QJsonValue& v : got[0][u"header_names"_qs].toArray())
        names << v.toString().toLower();
    EXPECT_FALSE(names.contains(u"bcc"_qs));
    EXPECT_FALSE(names.contains(u"x-extra"_qs));
    EXPECT_EQ(got[0][u"rcpt_tos"_qs].toArray(), QJsonArray{kUser});
    EXPECT_EQ(got[0][u"body"_qs].toString(), r.body);
}
