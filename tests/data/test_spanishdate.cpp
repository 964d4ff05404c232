// The program's Spanish date forms: the same texts as Spanish (Ecuador) gives, whatever the
// locale the process runs in, and dd/mm/aa or dd/mm/aaaa read back.

#include "data/SpanishDate.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace talvero {
namespace {

// Whatever the locale the test program was started in, the rule is tried under C and English.
class SpanishDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    void TearDown() override
    {
        QLocale::setDefault(m_saved);
        std::setlocale(LC_ALL, "");
    }
    QLocale m_saved;
};

TEST_F(SpanishDate, LongAndShortFormsAreThoseOfSpanishEcuador)
{
    EXPECT_EQ(longDateText(QDate(2027, 1, 1)), QStringLiteral("viernes, 1 de enero de 2027"));
    EXPECT_EQ(longDateText(QDate(2024, 9, 18)), QStringLiteral("miércoles, 18 de septiembre de 2024"));
    EXPECT_EQ(shortDateText(QDate(2024, 3, 5)), QStringLiteral("5/3/24"));
    EXPECT_EQ(shortDateText(QDate(2005, 12, 25)), QStringLiteral("25/12/05"));
    EXPECT_EQ(longDateText(QDate()), QString());
    EXPECT_EQ(shortDateText(QDate()), QString());

    // Every day of a span of years, against Qt's own Spanish (Ecuador) data.
    const QLocale ec(QLocale::Spanish, QLocale::Ecuador);
    for (QDate d(1999, 1, 1); d < QDate(2031, 1, 1); d = d.addDays(1)) {
        ASSERT_EQ(longDateText(d), ec.toString(d, QLocale::LongFormat)) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(shortDateText(d), ec.toString(d, QLocale::ShortFormat)) << d.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(SpanishDate, ReadsDayMonthYearWithTwoOrFourDigits)
{
    struct Case {
        const char* text;
        QDate want;  // null: the empty date
        bool readable;
    } cases[] = {
        {"15/10/23", QDate(2023, 10, 15), true},
        {"5/3/24", QDate(2024, 3, 5), true},
        {" 05/03/2024 ", QDate(2024, 3, 5), true},
        {"15-10-2023", QDate(2023, 10, 15), true},
        {"", QDate(), true},
        {"   ", QDate(), true},
        // 1900 was no leap year: the century comes before the date is checked.
        {"29/2/00", QDate(2000, 2, 29), true},
        // Two digits: the year nearest to 2026, within 50 years either side.
        {"1/1/75", QDate(2075, 1, 1), true},
        {"1/1/76", QDate(1976, 1, 1), true},
        {"31/2/24", {}, false},
        {"5/13/24", {}, false},
        {"5/3/245", {}, false},
        {"5/3/4", {}, false},
        {"5/3", {}, false},
        {"abc", {}, false},
        {"5/3/24x", {}, false},
        {"005/3/24", {}, false},
        {"15 Oct 2023", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> d = readShortDate(QString::fromLatin1(c.text), 2026);
        ASSERT_EQ(d.has_value(), c.readable);
        if (d) {
            EXPECT_EQ(*d, c.want);
        }
    }
}

}  // namespace
}  // namespace talvero
