#include "platform/services/Mail.h"

#include "platform/services/LazyLibrary.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <curl/curl.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace talvero {

namespace {

// clang-format off
#define TALVERO_CURL_FUNCTIONS(X) \
    X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_perform) \
    X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all)
// clang-format on

// The mail library, opened at the first mail.
TALVERO_LAZY_LIBRARY(CurlFunctions, curlApi, curlLibrary, TALVERO_CURL_LIBRARY, TALVERO_CURL_FUNCTIONS)

struct MailError {
    long number = 0;
    long line = 0;
    QString message;
};

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

size_t readPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, up->data.size() - up->pos);
    if (n <= 0)
        return 0;
    memcpy(buffer, up->data.constData() + up->pos, size_t(n));
    up->pos += n;
    return size_t(n);
}

QString withoutCrLf(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

bool validHost(const QString& host)
{
    static const QRegularExpression
        name(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,62})(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,62}))*\\.?$"));
    static const QRegularExpression v6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return host.size() <= 253 && (name.match(host).hasMatch() || v6.match(host).hasMatch());
}

std::optional<int> validPort(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int p = text.toInt();
    if (p < 1 || p > 65535)
        return std::nullopt;
    return p;
}

bool validAddress(const QString& a)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>()\\[\\],;:\"@\\\\]+@[A-Za-z0-9.-]+$"));
    return a.size() <= 254 && re.match(a).hasMatch();
}

bool isPlainAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray quotedParameter(const QString& s)
{
    QByteArray q = s.toLatin1();
    q.replace("\\", "\\\\");
    q.replace("\"", "\\\"");
    return '"' + q + '"';
}

QByteArray percentEncoded(const QString& s)
{
    return s.toUtf8().toPercentEncoding(QByteArray(), QByteArray("!#$&+-.^_`|~"));
}

QByteArray randomToken()
{
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return QByteArray::number(a, 36) + QByteArray::number(b, 36);
}

QString hidden(QString text, const QString& password)
{
    if (password.size() >= 3)
        text.replace(password, QStringLiteral("****"));
    return text;
}

// The cause of a failed transfer in words the teacher can act on, then the library's own text.
QString failureText(CURLcode rc, const QString& technical, const QString& host)
{
    QString cause;
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST: cause = QStringLiteral("No se encontró el servidor de correo ") + host; break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        cause = QStringLiteral("El servidor de correo ") + host + QStringLiteral(" rechazó la conexión o no respondió");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        if (technical.contains(QLatin1String("target host name")))
            cause = QStringLiteral("El certificado del servidor de correo no es del servidor ") + host;
        else
            cause = QStringLiteral("El certificado del servidor de correo no es de confianza");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        cause = QStringLiteral("No se pudo establecer la conexión segura con el servidor de correo");
        break;
    case CURLE_LOGIN_DENIED: cause = QStringLiteral("El servidor de correo rechazó el usuario o la clave"); break;
    case CURLE_USE_SSL_FAILED: cause = QStringLiteral("El servidor de correo no ofrece conexión segura (TLS)"); break;
    default: cause = QStringLiteral("No se pudo enviar el correo"); break;
    }
    return technical.isEmpty() ? cause : cause + QStringLiteral(" (") + technical + QLatin1Char(')');
}

struct CurlDeleter {
    void operator()(CURL* c) const { curlApi().curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curlApi().curl_slist_free_all(l); }
};

// Configures the connection, builds the message and sends it. The curl objects
// are released when this returns, before the outcome is shown.
std::optional<MailError> send(MessageService& messages, const SystemSettings& settings, const MailRequest& mail)
{
    const QString host = mail.server.trimmed();
    if (!validHost(host))
        return MailError{CURLE_URL_MALFORMAT, __LINE__,
                         QStringLiteral("Servidor de correo no válido: ") + withoutCrLf(host)};
    const std::optional<int> port = validPort(mail.port.trimmed());
    if (!port)
        return MailError{CURLE_URL_MALFORMAT, __LINE__,
                         QStringLiteral("Puerto de correo no válido: ") + withoutCrLf(mail.port)};

    if (!curlLibrary().isOpen())
        return MailError{CURLE_FAILED_INIT, __LINE__, curlLibrary().error()};
    std::unique_ptr<CURL, CurlDeleter> curl(curlApi().curl_easy_init());
    if (!curl)
        return MailError{CURLE_FAILED_INIT, __LINE__, QStringLiteral("No se pudo iniciar el envío de correo")};
    CURL* c = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {};
    const QByteArray url = (*port == 465 ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toLatin1() + ':'
                           + QByteArray::number(*port);
    const QByteArray user = mail.user.toUtf8();
    QByteArray password = mail.password.toUtf8();
    curlApi().curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curlApi().curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curlApi().curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Port 465: TLS from the first byte; any other port: STARTTLS or no mail at all.
    curlApi().curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curlApi().curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curlApi().curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curlApi().curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curlApi().curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curlApi().curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curlApi().curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curlApi().curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curlApi().curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);

    // The system's store, plus the extra CA file of the settings when one is set.
    QByteArray caBlob;
    if (!settings.caFile.isEmpty()) {
        QFile extra(settings.caFile);
        if (!extra.open(QIODevice::ReadOnly))
            return MailError{CURLE_SSL_CACERT_BADFILE, __LINE__,
                             QStringLiteral("No se puede leer el archivo de certificados: ") + settings.caFile};
        char* systemBundle = nullptr;
        curlApi().curl_easy_getinfo(c, CURLINFO_CAINFO, &systemBundle);
        if (systemBundle) {
            QFile sys(QFile::decodeName(systemBundle));
            if (sys.open(QIODevice::ReadOnly))
                caBlob = sys.readAll() + '\n';
        }
        caBlob += extra.readAll();
        curl_blob blob{caBlob.data(), size_t(caBlob.size()), CURL_BLOB_COPY};
        curlApi().curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }

    messages.status(QStringLiteral("configurando envio  "));

    // An address holding a line break is refused below, never sent altered.
    const QString from = mail.from.trimmed();
    const QString to = mail.to.trimmed();
    if (!validAddress(from))
        return MailError{CURLE_SEND_ERROR, __LINE__,
                         QStringLiteral("Dirección de remitente no válida: ") + withoutCrLf(from)};
    if (!validAddress(to))
        return MailError{CURLE_SEND_ERROR, __LINE__,
                         QStringLiteral("Dirección de destino no válida: ") + withoutCrLf(to)};

    QByteArray attachment;
    QString attachmentName;
    if (!mail.attachment.isEmpty()) {
        const QFileInfo fi(mail.attachment);
        QFile f(mail.attachment);
        if (!fi.isFile() || !f.open(QIODevice::ReadOnly))
            return MailError{CURLE_READ_ERROR, __LINE__,
                             QStringLiteral("No se puede leer el archivo adjunto: ") + mail.attachment};
        attachment = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return MailError{CURLE_READ_ERROR, __LINE__,
                             QStringLiteral("No se puede leer el archivo adjunto: ") + mail.attachment};
        attachmentName = fi.fileName();
    }

    Upload upload{buildMimeMessage(from, to, mail.subject, mail.body, attachmentName, attachment)};
    const QByteArray envelopeFrom = '<' + from.toUtf8() + '>';
    std::unique_ptr<curl_slist, SlistDeleter>
        rcpt(curlApi().curl_slist_append(nullptr, QByteArray('<' + to.toUtf8() + '>').constData()));
    curlApi().curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    curlApi().curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curlApi().curl_easy_setopt(c, CURLOPT_READFUNCTION, readPayload);
    curlApi().curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curlApi().curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curlApi().curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));

    messages.status(mail.sendingStatus);
    const CURLcode rc = curlApi().curl_easy_perform(c);
    password.fill('\0');
    if (rc != CURLE_OK) {
        const QString text = errbuf[0] ? QString::fromUtf8(errbuf)
                                       : QString::fromUtf8(curlApi().curl_easy_strerror(rc));
        return MailError{long(rc), __LINE__, failureText(rc, withoutCrLf(text).trimmed(), host)};
    }
    return std::nullopt;
}

}  // namespace

QString mailErrorText(long number, long line, const QString& message)
{
    return QStringLiteral("Error: ") + QString::number(number).rightJustified(10) + QStringLiteral("\rLinea: ")
           + QString::number(line).rightJustified(10) + QStringLiteral("\rMensaje: ") + message;
}

QByteArray encodeHeaderText(const QString& text)
{
    const QString clean = withoutCrLf(text);
    if (isPlainAscii(clean) && clean.size() <= 900)
        return clean.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 each, never splitting a character.
    const QByteArray utf8 = clean.toUtf8();
    QByteArray out;
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype end = std::min(i + 45, utf8.size());
        while (end < utf8.size() && end > i && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

QByteArray buildMimeMessage(const QString& from, const QString& to, const QString& subject, const QString& body,
                            const QString& attachmentName, const QByteArray& attachment)
{
    const QByteArray domain = from.section(QLatin1Char('@'), 1).toLatin1();
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + withoutCrLf(from).toUtf8() + "\r\n";
    m += "To: " + withoutCrLf(to).toUtf8() + "\r\n";
    m += "Subject: " + encodeHeaderText(subject) + "\r\n";
    m += "Message-ID: <" + randomToken() + '@' + (domain.isEmpty() ? QByteArray("localhost") : domain) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    // Base64 keeps the body's lone carriage returns as they are.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
                                + base64Lines(body.toUtf8());
    if (attachmentName.isEmpty()) {
        m += textPart;
        return m;
    }
    const QByteArray boundary = "=_talvero_" + randomToken();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n" + textPart;
    m += "--" + boundary + "\r\n";
    const QString name = withoutCrLf(attachmentName);
    if (isPlainAscii(name)) {
        m += "Content-Type: application/zip; name=" + quotedParameter(name) + "\r\n";
        m += "Content-Disposition: attachment; filename=" + quotedParameter(name) + "\r\n";
    } else {
        m += "Content-Type: application/zip; name=\"" + encodeHeaderText(name) + "\"\r\n";
        m += "Content-Disposition: attachment; filename*=UTF-8''" + percentEncoded(name) + "\r\n";
    }
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(attachment);
    m += "--" + boundary + "--\r\n";
    return m;
}

bool enviar_email(MessageService& messages, const SystemSettings& settings, const MailRequest& mail)
{
    messages.status(QStringLiteral("configurando email "));
    const std::optional<MailError> error = send(messages, settings, mail);
    if (error) {
        messages.stop(hidden(mailErrorText(error->number, error->line, error->message), mail.password));
        return false;
    }
    messages.info(QStringLiteral("El mensaje se envió con éxito"));
    return true;
}

}  // namespace talvero
