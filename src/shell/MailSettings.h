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

}  // namespace talvero
