// The run's date mode: the long form until a sheet or a submission switches it to the short
// form, both Spanish whatever the locale the program was started in.

#include "platform/services/Session.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace talvero {
namespace {

TEST(SessionDates, LongFormAtStartThenTheShortForm)
{
    MessageRecorder messages;
    Session session(QStringLiteral("."), SystemSettings{}, messages);
    const QDateTime when(QDate(2027, 1, 1), QTime(9, 5, 7));
    EXPECT_EQ(session.dateMode(), DateMode::Long);
    EXPECT_EQ(session.formatDate(when.date()), QStringLiteral("viernes, 1 de enero de 2027"));
    EXPECT_EQ(session.formatDateTime(when), QStringLiteral("viernes, 1 de enero de 2027 09:05:07"));
    session.setDateMode(DateMode::Short);
    EXPECT_EQ(session.formatDate(QDate(2023, 10, 15)), QStringLiteral("15/10/23"));
    EXPECT_EQ(session.formatDateTime(when), QStringLiteral("1/1/27 09:05:07"));
}

}  // namespace
}  // namespace talvero
