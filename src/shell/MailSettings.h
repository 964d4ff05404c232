#pragma once
// The mail settings file g_memo.mem, loaded into the run's values by each reader when it
// acts. Its password is handed to the caller alone and never becomes one of those values.

#include <QSet>
#include <QString>

namespace talvero {

class Session;

struct MailSettings {
    bool loaded = false;    // the file exists and could be read
    QString password;       // em_pass
    QSet<QString> defined;  // the names the file holds, in lower case
};

// Arrays of the file are not taken.
MailSettings loadMailSettings(Session& session);

// The teacher's address em_prof is used as it is, in a mail's header or body, or not at all:
// the stop message for an address holding a line break, else empty.
QString teacherAddressRefusal(const QString& address);

}  // namespace talvero
