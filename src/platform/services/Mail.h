#pragma once
// The mail step shared by the submission and the contact form: one message over SMTP
// with authentication and TLS, through libcurl.

#include "data/Value.h"
#include "platform/services/MessageService.h"
#include "platform/services/SystemSettings.h"

#include <QByteArray>
#include <QString>

namespace talvero {

struct MailRequest {
    QString server;
    QString port;  // as the caller holds it (see mailPortText)
    QString user;
    QString password;  // never shown, logged or kept
    QString from;
    QString to;
    QString subject;
    QString body;           // lines joined by "\r"
    QString attachment;     // path of the file to attach; empty for none
    QString sendingStatus;  // status shown while sending
};

// Port 465 speaks TLS from the first byte; any other port must offer STARTTLS. The peer's
// certificate is checked against the system's store plus SystemSettings::caFile. Shows the
// status texts and the outcome box; true when the message was sent.
[[nodiscard]] bool enviar_email(MessageService& messages, const SystemSettings& settings, const MailRequest& mail);

// The three-line error text: "Error: ", "Linea: " (both right-aligned in ten characters)
// and "Mensaje: ".
QString mailErrorText(long number, long line, const QString& message);

// A header field's text: CR and LF removed; RFC 2047 encoded words when it holds anything
// but printable ASCII (or is too long for one line).
QByteArray encodeHeaderText(const QString& text);

// The whole message as it goes on the wire (CRLF line ends, base64 body and attachment).
QByteArray buildMimeMessage(const QString& from, const QString& to, const QString& subject, const QString& body,
                            const QString& attachmentName, const QByteArray& attachment);

// A port setting as text: a number without decimals, or a text without surrounding blanks.
QString mailPortText(const Value& port);

}  // namespace talvero
