// Partial grade, behaviour letter and letter checks, run through a real class grade table
// written by the fixture writer and read back by python3-dbfread.

#include "data/Variables.h"
#include "data/WorkAreas.h"
#include "grading/rules/GradeRules.h"
#include "support/DbfReadDump.h"
#include "support/ClassFixtures.h"
#include "support/FullDisk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace talvero {
namespace {

using test::DbfDump;

// One student of term 1, partial 1. Grades as stored in N(5,2) fields; expected values as
// python3-dbfread reads them back (trimmed).
struct ParcialCase {
    const char* name;
    bool three;        // it_n3 set
    const char* cuan;
    std::array<const char*, 6> grades;  // nota111..nota116
    bool cap;
    int runs;
    const char* partial;                  // expected nota11
    std::array<const char*, 6> after;     // expected nota111..nota116 (nullptr: unchanged)
};

constexpr std::array<const char*, 6> kSame{};

// Hand-worked in exact decimals; ceiling 10.00 unless the case says otherwise.
const ParcialCase kParcialCases[] = {
    // Worked examples.
    {"TwoInsumos", false, " ", {"8.00", "9.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "8.50", kSame},
    {"ReinforcedAboveInsumo", false, " ", {"6.00", "9.00", "0.00", "8.00", "0.00", "0.00"}, false, 1, "8.00", kSame},
    // (6.25 + 7.10) / 2 = 6.675 -> 6.67; (6.67 + 9) / 2 = 7.835 -> 7.83
    {"ReinforcedCutTwice", false, " ", {"6.25", "9.00", "0.00", "7.10", "0.00", "0.00"}, false, 1, "7.83", kSame},
    {"BelowSevenWithoutReinforcement", false, " ", {"6.50", "10.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    {"MissingInsumo", false, " ", {"0.00", "9.00", "0.00", "9.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    {"Stays812", false, " ", {"8.12", "8.12", "0.00", "0.00", "0.00", "0.00"}, false, 1, "8.12", kSame},
    // 24.55 / 3 = 8.1833...
    {"ThreeInsumos", true, " ", {"7.33", "8.17", "9.05", "0.00", "0.00", "0.00"}, false, 1, "8.18", kSame},
    // 20.50 / 3 = 6.8333...; no below-7 rule with three
    {"ThreeNoBelowSeven", true, " ", {"6.50", "9.00", "5.00", "0.00", "0.00", "0.00"}, false, 1, "6.83", kSame},
    // 23.50 / 3 = 7.8333..., then the floor takes insumo 1
    {"ClubFirstRun", true, "S", {"5.50", "9.00", "9.00", "0.00", "0.00", "0.00"}, false, 1, "7.83",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ClubSecondRun", true, "S", {"5.50", "9.00", "9.00", "0.00", "0.00", "0.00"}, false, 2, "0.00",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ClubBelowSeven", false, "S", {"5.50", "9.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "0.00",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    // reinforced 6.20 and (6.00 + 6.00) / 2 = 6.00; mean 6.10
    {"ClubNothingBelowSix", false, "S", {"6.20", "6.00", "0.00", "6.00", "6.00", "0.00"}, false, 1, "6.10", kSame},

    // Values binary floating point cuts one hundredth too low.
    {"Stays435", false, " ", {"4.35", "4.35", "0.00", "4.35", "4.35", "0.00"}, false, 1, "4.35", kSame},
    {"Stays115", false, " ", {"1.15", "1.15", "0.00", "1.15", "1.15", "0.00"}, false, 1, "1.15", kSame},
    {"Stays029", false, " ", {"0.29", "0.29", "0.00", "0.29", "0.29", "0.00"}, false, 1, "0.29", kSame},
    // (6.45 + 8) / 2 = 7.225 -> 7.22; (7.22 + 9) / 2 = 8.11
    {"Reinforced645", false, " ", {"6.45", "9.00", "0.00", "8.00", "0.00", "0.00"}, false, 1, "8.11", kSame},
    // 17.40 / 3 = 5.80
    {"ThreeStays580", true, " ", {"5.80", "5.80", "5.80", "0.00", "0.00", "0.00"}, false, 1, "5.80", kSame},
    // 7.99 and 8.13: 16.12 / 2 = 8.06
    {"Mean806", false, " ", {"7.99", "8.13", "0.00", "0.00", "0.00", "0.00"}, false, 1, "8.06", kSame},

    // The cap.
    {"CapEqualStays", false, " ", {"10.00", "9.00", "0.00", "0.00", "0.00", "0.00"}, true, 1, "9.50", kSame},
    {"CapHundredthAbove", false, " ", {"10.01", "9.00", "0.00", "0.00", "0.00", "0.00"}, true, 1, "0.00",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    // Every one of the six is capped, insumo 3 with two insumos included.
    {"CapAllSix", false, " ", {"8.00", "9.00", "10.50", "11.00", "12.00", "10.01"}, true, 1, "8.50",
     {nullptr, nullptr, "0.00", "0.00", "0.00", "0.00"}},
    // Without the cap a stored value above the ceiling is used as it is.
    {"NoCapUsesStored", false, " ", {"10.50", "9.50", "0.00", "0.00", "0.00", "0.00"}, false, 1, "10.00", kSame},

    // Edge cases.
    {"SixNinetyNine", false, " ", {"6.99", "9.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    // 6.99 > 0.01 stays 6.99; (6.99 + 9) / 2 = 7.995 -> 7.99
    {"SixNinetyNineReinforced", false, " ", {"6.99", "9.00", "0.00", "0.01", "0.00", "0.00"}, false, 1, "7.99", kSame},
    {"BelowSevenSecondInsumo", false, " ", {"9.00", "6.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    // 21 / 3 = 7.00
    {"ThreeLowSecond", true, " ", {"8.00", "4.00", "9.00", "0.00", "0.00", "0.00"}, false, 1, "7.00", kSame},
    {"ThreeMissingThird", true, " ", {"8.00", "9.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    // reinforced 7.50; (7.50 + 8.50) / 2 = 8.00
    {"EqualReinforcement", false, " ", {"7.50", "8.50", "0.00", "7.50", "0.00", "0.00"}, false, 1, "8.00", kSame},
    {"ThirdIgnoredWithTwo", false, " ", {"8.00", "9.00", "3.00", "0.00", "0.00", "9.00"}, false, 1, "8.50", kSame},
    // 18 / 3 = 6.00: the third insumo is never floored
    {"ClubThirdNeverFloored", true, "S", {"8.00", "8.00", "2.00", "0.00", "0.00", "0.00"}, false, 3, "6.00", kSame},
    // 17 / 3 = 5.66 -> floored to 0; the insumos at 6 stay
    {"ClubPartialFloored", true, "S", {"6.00", "6.00", "5.00", "0.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    // Reinforcement grades are never floored
    {"ClubReinforcementKept", false, "S", {"7.00", "8.00", "0.00", "5.00", "0.00", "0.00"}, false, 1, "7.50", kSame},
    // "s" is not "S": no floor. (5.50 + 6.00) / 2 = 5.75; (5.75 + 9) / 2 = 7.375 -> 7.37
    {"NotClubLowerS", false, "s", {"5.50", "9.00", "0.00", "6.00", "0.00", "0.00"}, false, 1, "7.37", kSame},
    {"NonClubTwice", false, " ", {"6.25", "9.00", "0.00", "7.10", "0.00", "0.00"}, false, 2, "7.83", kSame},
    {"AllZero", false, " ", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
};

const char* const kGradeFields[6] = {"nota111", "nota112", "nota113", "nota114", "nota115", "nota116"};

class GradeRulesTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("01MAT01A.dbf"));
    }

    void open()
    {
        QString error;
        ASSERT_TRUE(m_areas.open(2, m_path, OpenMode::Exclusive, &error)) << error.toStdString();
        m_areas.select(2);
    }

    DbfDump readBack()
    {
        m_areas.closeAll();
        DbfDump dump = test::dbfreadDump(m_path);
        EXPECT_TRUE(dump.ok) << dump.error.toStdString();
        return dump;
    }

    QTemporaryDir m_dir;
    QString m_path;
    WorkAreas m_areas;
};

TEST_F(GradeRulesTable, PartialGradeCases)
{
    std::vector<test::ClassRecord> records;
    for (const ParcialCase& c : kParcialCases) {
        test::ClassRecord r;
        r[QStringLiteral("apellid")] = QString::fromLatin1(c.name);
        r[QStringLiteral("cuan")] = QString::fromLatin1(c.cuan);
        for (int i = 0; i < 6; ++i)
            r[QString::fromLatin1(kGradeFields[i])] = QString::fromLatin1(c.grades[i]);
        r[QStringLiteral("nota11")] = QStringLiteral("3.33");  // overwritten on every run
        r[QStringLiteral("f11in")] = QStringLiteral("999");    // absences: never touched
        records.push_back(r);
    }
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();

    WorkArea& area = *m_areas.area(2);
    int recno = 0;
    for (const ParcialCase& c : kParcialCases) {
        ASSERT_TRUE(area.goTo(++recno));
        Variables vars;
        vars.set(QStringLiteral("puntos"), Value::number(*Decimal::parse(std::string_view("10"))));
        vars.set(QStringLiteral("it_n3"), Value::text(c.three ? QStringLiteral("S") : QString()));
        for (int run = 0; run < c.runs; ++run)
            calc_parcial(vars, area, 1, 1, c.cap);
    }

    const DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size(), std::size(kParcialCases));
    for (size_t i = 0; i < dump.records.size(); ++i) {
        const ParcialCase& c = kParcialCases[i];
        const auto& rec = dump.records[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rec.at(QStringLiteral("nota11")).trimmed().toStdString(), c.partial);
        EXPECT_EQ(rec.at(QStringLiteral("f11in")), QStringLiteral("999"));
        for (int k = 0; k < 6; ++k) {
            const char* want = c.after[k] ? c.after[k] : c.grades[k];
            EXPECT_EQ(rec.at(QString::fromLatin1(kGradeFields[k])).trimmed().toStdString(), want) << kGradeFields[k];
        }
    }
}

TEST_F(GradeRulesTable, CeilingFromSettings)
{
    // With a ceiling of 8.50, 8.50 stays and 8.51 becomes 0.
    std::vector<test::ClassRecord> records(2);
    records[0][QStringLiteral("nota111")] = QStringLiteral("8.50");
    records[0][QStringLiteral("nota112")] = QStringLiteral("7.50");
    records[1][QStringLiteral("nota111")] = QStringLiteral("7.50");
    records[1][QStringLiteral("nota112")] = QStringLiteral("8.51");
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    Variables vars;
    vars.set(QStringLiteral("puntos"), Value::number(*Decimal::parse(std::string_view("8.5"))));
    WorkArea& area = *m_areas.area(2);
    for (int r = 1; r <= 2; ++r) {
        ASSERT_TRUE(area.goTo(r));
        calc_parcial(vars, area, 1, 1, true);
    }
    const DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size(), 2u);
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota11")).trimmed(), QStringLiteral("8.00"));
    EXPECT_EQ(dump.records[1].at(QStringLiteral("nota112")).trimmed(), QStringLiteral("0.00"));
    EXPECT_EQ(dump.records[1].at(QStringLiteral("nota11")).trimmed(), QStringLiteral("0.00"));
}

TEST_F(GradeRulesTable, AFailedWriteIsReportedWithTheTablesReason)
{
    std::vector<test::ClassRecord> records(2);
    for (auto& r : records) {
        r[QStringLiteral("nota111")] = QStringLiteral("8.00");
        r[QStringLiteral("nota112")] = QStringLiteral("9.00");
        r[QStringLiteral("d111")] = QStringLiteral("A");
        r[QStringLiteral("d112")] = QStringLiteral("B");
    }
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    ASSERT_TRUE(test::actAsFullDisk(m_path));
    Variables vars;
    vars.set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
    WorkArea& area = *m_areas.area(2);
    QString error;
    EXPECT_FALSE(calc_parcial(vars, area, 1, 1, true, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(calc_comportamiento(area, 1, 1, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(recalcAll(vars, area, 1, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(area.eof());
    // At the end of the table the rules do nothing and report nothing.
    EXPECT_TRUE(calc_parcial(vars, area, 1, 1, true, &error));
}

TEST_F(GradeRulesTable, RecalcAllVisitsEveryRecordWithoutCapAndEndsPastTheLast)
{
    std::vector<test::ClassRecord> records(3);
    records[0][QStringLiteral("nota121")] = QStringLiteral("8.00");
    records[0][QStringLiteral("nota122")] = QStringLiteral("9.00");
    records[1][QStringLiteral("nota121")] = QStringLiteral("10.50");  // above the ceiling, kept
    records[1][QStringLiteral("nota122")] = QStringLiteral("9.50");
    records[2][QStringLiteral("nota121")] = QStringLiteral("6.25");
    records[2][QStringLiteral("nota122")] = QStringLiteral("9.00");
    records[2][QStringLiteral("nota124")] = QStringLiteral("7.10");
    for (auto& r : records)
        r[QStringLiteral("nota12")] = QStringLiteral("1.00");
    test::ClassTableOptions options;
    options.deleted = {2};  // a deleted record is recomputed like the others
    ASSERT_TRUE(test::writeClassTable(m_path, records, options));
    open();
    Variables vars;
    vars.set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
    WorkArea& area = *m_areas.area(2);
    area.goTo(2);
    recalcAll(vars, area, 1, 2);
    EXPECT_TRUE(area.eof());

    const DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size(), 2u);
    ASSERT_EQ(dump.deleted.size(), 1u);
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota12")).trimmed(), QStringLiteral("8.50"));
    EXPECT_EQ(dump.deleted[0].at(QStringLiteral("nota12")).trimmed(), QStringLiteral("10.00"));
    EXPECT_EQ(dump.deleted[0].at(QStringLiteral("nota121")).trimmed(), QStringLiteral("10.50"));
    EXPECT_EQ(dump.records[1].at(QStringLiteral("nota12")).trimmed(), QStringLiteral("7.83"));
    // Other partials untouched.
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota11")).trimmed(), QStringLiteral("0.00"));
}

// Behaviour letter from the components, the component left being checked first.
struct LetterCase {
    const char* d1;
    const char* d2;
    int left;
    const char* wantD1;
    const char* wantD2;
    const char* wantLetter;
};

const LetterCase kLetterCases[] = {
    {"A", "A", 1, "A", "A", "A"}, {"A", "B", 1, "A", "B", "B"}, {"A", "C", 2, "A", "C", "B"},
    {"A", "D", 1, "A", "D", "C"}, {"A", "E", 2, "A", "E", "C"}, {"B", "B", 1, "B", "B", "B"},
    {"B", "C", 1, "B", "C", "C"}, {"B", "D", 2, "B", "D", "C"}, {"B", "E", 1, "B", "E", "D"},
    {"C", "C", 1, "C", "C", "C"}, {"C", "D", 2, "C", "D", "D"}, {"C", "E", 1, "C", "E", "D"},
    {"D", "D", 1, "D", "D", "D"}, {"D", "E", 2, "D", "E", "E"}, {"E", "E", 1, "E", "E", "E"},
    // Order does not matter.
    {"B", "A", 2, "B", "A", "B"}, {"E", "B", 1, "E", "B", "D"}, {"E", "A", 1, "E", "A", "C"},
    // One blank component gives a blank letter.
    {" ", "B", 2, " ", "B", " "}, {"C", " ", 1, "C", " ", " "},
    // An invalid component left becomes blank and blanks the letter.
    {"F", "B", 1, " ", "B", " "}, {"A", "1", 2, "A", " ", " "},
    // A component stored invalid and not left counts as blank and is kept.
    {"X", "A", 2, "X", "A", " "},
    // A lower-case letter counts as its capital.
    {"b", "A", 1, "B", "A", "B"},
};

TEST_F(GradeRulesTable, BehaviourLetterCases)
{
    std::vector<test::ClassRecord> records;
    for (const LetterCase& c : kLetterCases) {
        test::ClassRecord r;
        r[QStringLiteral("d221")] = QString::fromLatin1(c.d1);
        r[QStringLiteral("d222")] = QString::fromLatin1(c.d2);
        r[QStringLiteral("disc22")] = QStringLiteral("Z");
        records.push_back(r);
    }
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    WorkArea& area = *m_areas.area(2);
    int recno = 0;
    for (const LetterCase& c : kLetterCases) {
        ASSERT_TRUE(area.goTo(++recno));
        calc_comportamiento(area, 2, 2, c.left);
    }
    const DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size(), std::size(kLetterCases));
    for (size_t i = 0; i < dump.records.size(); ++i) {
        const LetterCase& c = kLetterCases[i];
        SCOPED_TRACE(std::string(c.d1) + "/" + c.d2);
        EXPECT_EQ(dump.records[i].at(QStringLiteral("d221")).toStdString(), c.wantD1);
        EXPECT_EQ(dump.records[i].at(QStringLiteral("d222")).toStdString(), c.wantD2);
        EXPECT_EQ(dump.records[i].at(QStringLiteral("disc22")).toStdString(), c.wantLetter);
    }
}

TEST_F(GradeRulesTable, TypedLetterCheck)
{
    const char* typed[] = {"X", "C", " ", "e", "1"};
    const char* want[] = {" ", "C", " ", "E", " "};
    std::vector<test::ClassRecord> records;
    for (const char* t : typed) {
        test::ClassRecord r;
        r[QStringLiteral("disc13")] = QString::fromLatin1(t);
        r[QStringLiteral("d131")] = QStringLiteral("Q");  // components untouched in typed mode
        records.push_back(r);
    }
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    WorkArea& area = *m_areas.area(2);
    for (int r = 1; r <= int(std::size(typed)); ++r) {
        ASSERT_TRUE(area.goTo(r));
        checkTypedLetter(area, 1, 3);
    }
    const DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size(), std::size(typed));
    for (size_t i = 0; i < std::size(typed); ++i) {
        EXPECT_EQ(dump.records[i].at(QStringLiteral("disc13")).toStdString(), want[i]) << typed[i];
        EXPECT_EQ(dump.records[i].at(QStringLiteral("d131")), QStringLiteral("Q"));
    }
}

TEST(GradeRules, ValidLetters)
{
    for (const char* ok : {"", " ", "A", "E", "c"})
        EXPECT_TRUE(isValidLetter(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"F", "1", "AB", "Z"})
        EXPECT_FALSE(isValidLetter(QString::fromLatin1(bad))) << bad;
}

}  // namespace
}  // namespace talvero
