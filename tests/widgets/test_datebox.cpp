// The date box: the system's short form read and written, two-digit years in a window
// around today, and a date it cannot read never taken.

#include "platform/widgets/DateBox.h"
#include "support/TestApplication.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace talvero {
namespace {

TEST(DateBox, ParsesTheShortForm)
{
    const QLocale ec(QLocale::Spanish, QLocale::Ecuador);       // d/M/yy
    const QLocale us(QLocale::English, QLocale::UnitedStates);  // M/d/yy
    struct Case {
        const QLocale* locale;
        const char* text;
        QDate want;  // null: the empty date
        bool readable;
    } cases[] = {
        {&ec, "5/3/24", QDate(2024, 3, 5), true},
        {&ec, " 05/03/2024 ", QDate(2024, 3, 5), true},
        {&ec, "", QDate(), true},
        {&ec, "   ", QDate(), true},
        // 1900 was no leap year: the century comes before the date is checked.
        {&ec, "29/2/00", QDate(2000, 2, 29), true},
        // Two digits: the year nearest to 2026, within 50 years either side.
        {&ec, "1/1/75", QDate(2075, 1, 1), true},
        {&ec, "1/1/76", QDate(1976, 1, 1), true},
        {&ec, "31/2/24", {}, false},
        {&ec, "5/13/24", {}, false},
        {&ec, "5/3/245", {}, false},
        {&ec, "5/3", {}, false},
        {&ec, "abc", {}, false},
        {&ec, "5/3/24x", {}, false},
        {&ec, "005/3/24", {}, false},
        {&us, "3/5/24", QDate(2024, 3, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> d = DateBox::parse(QString::fromLatin1(c.text), *c.locale, 2026);
        ASSERT_EQ(d.has_value(), c.readable);
        if (d) {
            EXPECT_EQ(*d, c.want);
        }
    }
    EXPECT_EQ(DateBox::format(QDate(2024, 3, 5), ec), QStringLiteral("5/3/24"));
    EXPECT_EQ(DateBox::format(QDate(), ec), QString());
}

TEST(DateBox, TakesWhatItCanReadAndShowsTheLastDateItTookOtherwise)
{
    test::ensureApplication();
    const QLocale system = QLocale::system();
    DateBox box;
    QSignalSpy edited(&box, &DateBox::dateEdited);
    box.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(box.text(), DateBox::format(QDate(2024, 3, 5), system));

    box.setText(QStringLiteral("no es fecha"));
    box.commit();
    EXPECT_EQ(box.date(), QDate(2024, 3, 5));
    EXPECT_EQ(box.text(), DateBox::format(QDate(2024, 3, 5), system));
    EXPECT_EQ(edited.count(), 0);

    box.setText(DateBox::format(QDate(2024, 4, 19), system));
    box.commit();
    EXPECT_EQ(box.date(), QDate(2024, 4, 19));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.takeFirst().at(0).toDate(), QDate(2024, 4, 19));

    box.clear();
    box.commit();
    EXPECT_TRUE(box.date().isNull());
    ASSERT_EQ(edited.count(), 1);
    EXPECT_TRUE(edited.takeFirst().at(0).toDate().isNull());

    // A date shown and not touched stays as it is, even where its two-digit year would read
    // as another century.
    box.setDate(QDate(1950, 6, 1));
    box.commit();
    EXPECT_EQ(box.date(), QDate(1950, 6, 1));
    EXPECT_EQ(edited.count(), 0);
}

}  // namespace
}  // namespace talvero
