// Partial grade, behaviour letter, letter checks and the detail sheets' slot rule, run through a real class grade table
// written by the fixture writer and read back by python3-dbfread.

#include "data/Variables.h"
#include "data/WorkAreas.h"
#include "rules/GradeRules.h"
#include "rules/SlotSheet.h"
#include "support/DbfReadDump.h"
#include "support/ClassFixtures.h"
#include "support/FullDisk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <map>

namespace talvero {
namespace {

using test::DbfDump;

// One student of term 1, partial 1. Grades as stored in N(5,2) fields; expected values as
// python3-dbfread reads them back (trimmed).
struct ParcialCase {
    const char* name;
    bool three;  // it_n3 set
    const char* cuan;
    std::array<const char*, 6> grades;  // nota111..nota116
    bool cap;
    int runs;
    const char* partial;               // expected nota11
    std::array<const char*, 6> after;  // expected nota111..nota116 (nullptr: unchanged)
};

constexpr std::array<const char*, 6> kSame{};

// Hand-worked in exact decimals; ceiling 10.00 unless the case says otherwise.
const ParcialCase kParcialCases[] = {
    // Worked examples.
    {"TwoInsumos", false, " ", {"8.00", "9.00", "0.00", "0.00", "0.00", "0.00"}, false, 1, "8.50", kSame},
    {"ReinforcedAboveInsumo", false, " ", {"6.00", "9.00", "0.00", "8.00", "0.00", "0.00"}, false, 1, "8.00", kSame},
    // (6.25 + 7.10) / 2 = 6.675 -> 6.67; (6.67 + 9) / 2 = 7.835 -> 7.83
    {"ReinforcedCutTwice", false, " ", {"6.25", "9.00", "0.00", "7.10", "0.00", "0.00"}, false, 1, "7.83", kSame},
    {"BelowSevenWithoutReinforcement",
     false,
     " ",
     {"6.50", "10.00", "0.00", "0.00", "0.00", "0.00"},
     false,
     1,
     "0.00",
     kSame},
    {"MissingInsumo", false, " ", {"0.00", "9.00", "0.00", "9.00", "0.00", "0.00"}, false, 1, "0.00", kSame},
    {"Stays812", false, " ", {"8.12", "8.12", "0.00", "0.00", "0.00", "0.00"}, false, 1, "8.12", kSame},
    // 24.55 / 3 = 8.1833...
    {"ThreeInsumos", true, " ", {"7.33", "8.17", "9.05", "0.00", "0.00", "0.00"}, false, 1, "8.18", kSame},
    // 20.50 / 3 = 6.8333...; no below-7 rule with three
    {"ThreeNoBelowSeven", true, " ", {"6.50", "9.00", "5.00", "0.00", "0.00", "0.00"}, false, 1, "6.83", kSame},
    // 23.50 / 3 = 7.8333..., then the floor takes insumo 1
    {"ClubFirstRun",
     true,
     "S",
     {"5.50", "9.00", "9.00", "0.00", "0.00", "0.00"},
     false,
     1,
     "7.83",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ClubSecondRun",
     true,
     "S",
     {"5.50", "9.00", "9.00", "0.00", "0.00", "0.00"},
     false,
     2,
     "0.00",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ClubBelowSeven",
     false,
     "S",
     {"5.50", "9.00", "0.00", "0.00", "0.00", "0.00"},
     false,
     1,
     "0.00",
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
    {"CapHundredthAbove",
     false,
     " ",
     {"10.01", "9.00", "0.00", "0.00", "0.00", "0.00"},
     true,
     1,
     "0.00",
     {"0.00", nullptr, nullptr, nullptr, nullptr, nullptr}},
    // Every one of the six is capped, insumo 3 with two insumos included.
    {"CapAllSix",
     false,
     " ",
     {"8.00", "9.00", "10.50", "11.00", "12.00", "10.01"},
     true,
     1,
     "8.50",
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
            EXPECT_TRUE(calc_parcial(vars, area, 1, 1, c.cap));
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
        EXPECT_TRUE(calc_parcial(vars, area, 1, 1, true));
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
    EXPECT_TRUE(recalcAll(vars, area, 1, 2));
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
    {"A", "A", 1, "A", "A", "A"},
    {"A", "B", 1, "A", "B", "B"},
    {"A", "C", 2, "A", "C", "B"},
    {"A", "D", 1, "A", "D", "C"},
    {"A", "E", 2, "A", "E", "C"},
    {"B", "B", 1, "B", "B", "B"},
    {"B", "C", 1, "B", "C", "C"},
    {"B", "D", 2, "B", "D", "C"},
    {"B", "E", 1, "B", "E", "D"},
    {"C", "C", 1, "C", "C", "C"},
    {"C", "D", 2, "C", "D", "D"},
    {"C", "E", 1, "C", "E", "D"},
    {"D", "D", 1, "D", "D", "D"},
    {"D", "E", 2, "D", "E", "E"},
    {"E", "E", 1, "E", "E", "E"},
    // Order does not matter.
    {"B", "A", 2, "B", "A", "B"},
    {"E", "B", 1, "E", "B", "D"},
    {"E", "A", 1, "E", "A", "C"},
    // One blank component gives a blank letter.
    {" ", "B", 2, " ", "B", " "},
    {"C", " ", 1, "C", " ", " "},
    // An invalid component left becomes blank and blanks the letter.
    {"F", "B", 1, " ", "B", " "},
    {"A", "1", 2, "A", " ", " "},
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
        EXPECT_TRUE(calc_comportamiento(area, 2, 2, c.left));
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
        EXPECT_TRUE(checkTypedLetter(area, 1, 3));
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

// The slot rule of the detail sheets; every average worked by hand in exact decimals.

using Fields = std::map<const char*, const char*>;

struct SlotCase {
    const char* name;
    SlotSheet sheet;
    int term, partial;
    Fields before;  // stored before the rule (the partial grade and average included)
    int slotLeft;
    const char* ceiling;
    Fields after;  // as dbfread reads them back; other fields of `before` unchanged
};

SlotSheet I(int k)
{
    return SlotSheet::insumo(k);
}
SlotSheet R(int k)
{
    return SlotSheet::reinforcement(k);
}

// Every row starts with a stale partial grade (5.00) and average (3.00) unless it says.
const SlotCase kCases[] = {
    // 23 / 3 = 7.666...
    {"SevenEightEight",
     I(2),
     1,
     2,
     {{"ai1", "7"}, {"ai2", "8"}, {"ai3", "8"}},
     2,
     "10",
     {{"nota122", "7.67"}, {"nota12", "0.00"}}},
    // The empty slot is not counted: 17 / 2.
    {"EmptySlotNotCounted",
     I(2),
     1,
     2,
     {{"ai1", "8"}, {"ai3", "9"}},
     1,
     "10",
     {{"nota122", "8.50"}, {"nota12", "0.00"}}},
    // A negative slot is not corrected and not counted, but is summed: 6 / 1.
    {"NegativeSummed", I(1), 1, 1, {{"ta1", "8"}, {"ta2", "-2"}}, 2, "10", {{"nota111", "6.00"}, {"nota11", "0.00"}}},
    // 12 above the ceiling becomes 0 and is not counted; 10, equal to it, stays.
    {"AboveCeiling",
     I(3),
     2,
     3,
     {{"ag1", "12"}, {"ag2", "10"}, {"ag3", "7"}},
     1,
     "10",
     {{"ag1", "0.00"}, {"nota233", "8.50"}, {"nota23", "0.00"}}},
    // Every slot is corrected, not only the one left.
    {"UntouchedSlotCapped",
     I(1),
     1,
     1,
     {{"ta2", "9"}, {"ta15", "10.01"}},
     2,
     "10",
     {{"ta15", "0.00"}, {"nota111", "9.00"}, {"nota11", "0.00"}}},
    // The ceiling is puntos: 8.50 stays, 8.51 goes.
    {"CeilingFromPuntos",
     I(2),
     1,
     1,
     {{"ai1", "8.50"}, {"ai2", "8.51"}, {"ai3", "6"}},
     3,
     "8.5",
     {{"ai2", "0.00"}, {"nota112", "7.25"}, {"nota11", "0.00"}}},
    // Slot 15 alone counts.
    {"LastSlot", I(3), 1, 1, {{"ag15", "9"}}, 15, "10", {{"nota113", "9.00"}, {"nota11", "0.00"}}},
    // Fifteen slots: 12 * 9 + 8 + 8 + 6 = 130; 130 / 15 = 8.666...
    {"FifteenSlots",
     I(2),
     1,
     1,
     {{"ai1", "9"},
      {"ai2", "9"},
      {"ai3", "9"},
      {"ai4", "9"},
      {"ai5", "9"},
      {"ai6", "9"},
      {"ai7", "9"},
      {"ai8", "9"},
      {"ai9", "9"},
      {"ai10", "9"},
      {"ai11", "9"},
      {"ai12", "9"},
      {"ai13", "8"},
      {"ai14", "8"},
      {"ai15", "6"}},
     8,
     "10",
     {{"nota112", "8.67"}, {"nota11", "0.00"}}},

    // Halves that binary floating point rounds down: 2.01 / 2 = 1.005, 8.71 / 2 = 4.355,
    // 8.02 / 4 = 2.005, 0.57 / 2 = 0.285.
    {"HalfOf201", I(1), 1, 1, {{"ta1", "1.00"}, {"ta2", "1.01"}}, 1, "10", {{"nota111", "1.01"}, {"nota11", "0.00"}}},
    {"HalfOf871", I(2), 1, 1, {{"ai1", "4.35"}, {"ai2", "4.36"}}, 1, "10", {{"nota112", "4.36"}, {"nota11", "0.00"}}},
    {"QuarterOf802",
     R(1),
     1,
     1,
     {{"ra11", "2.00"}, {"ra12", "2.00"}, {"ra13", "2.01"}, {"ra14", "2.01"}},
     4,
     "10",
     {{"nota114", "2.01"}, {"nota11", "0.00"}}},
    {"HalfOf057", I(3), 1, 1, {{"ag4", "0.28"}, {"ag9", "0.29"}}, 4, "10", {{"nota113", "0.29"}, {"nota11", "0.00"}}},

    // No slot above 0: nothing is written...
    {"AllZero", I(2), 1, 1, {}, 1, "10", {}},
    {"OnlyNegative", I(2), 1, 1, {{"ai1", "-2"}}, 1, "10", {}},
    {"AllZeroInsumo1OtherSlot", I(1), 1, 1, {}, 2, "10", {}},
    // ...but in the first input's sheet, leaving slot 1 clears the average (not the partial).
    {"AllZeroInsumo1SlotOne", I(1), 1, 1, {}, 1, "10", {{"nota111", "0.00"}}},
    // Also when the only grade was above the ceiling.
    {"CappedToZeroSlotOne", I(1), 1, 3, {{"ta1", "12"}}, 1, "10", {{"ta1", "0.00"}, {"nota131", "0.00"}}},

    // Reinforcement: 15 / 2, 22 / 3; the input slots are not read.
    {"ReinforcementSixNine",
     R(1),
     1,
     1,
     {{"ra11", "6"}, {"ra13", "9"}, {"ta1", "3"}},
     1,
     "10",
     {{"nota114", "7.50"}, {"nota11", "0.00"}}},
    {"ReinforcementSevenSevenEight",
     R(3),
     2,
     2,
     {{"ra31", "7"}, {"ra32", "7"}, {"ra34", "8"}},
     2,
     "10",
     {{"nota226", "7.33"}, {"nota22", "0.00"}}},
    {"ReinforcementCapped",
     R(2),
     1,
     1,
     {{"ra24", "10.50"}, {"ra21", "6"}},
     4,
     "10",
     {{"ra24", "0.00"}, {"nota115", "6.00"}, {"nota11", "0.00"}}},
    // No exception in the reinforcement sheets.
    {"ReinforcementAllZeroSlotOne", R(1), 1, 1, {}, 1, "10", {}},
};

// The six grade fields of a term and partial and its partial grade.
QStringList gradeFieldsOf(int term, int partial)
{
    QStringList f;
    for (int k = 1; k <= 6; ++k)
        f << QStringLiteral("nota%1%2%3").arg(term).arg(partial).arg(k);
    f << QStringLiteral("nota%1%2").arg(term).arg(partial);
    return f;
}

Variables ceiling(const char* puntos)
{
    Variables vars;
    vars.set(QStringLiteral("puntos"), Value::number(*Decimal::parse(std::string_view(puntos))));
    return vars;
}

TEST_F(GradeRulesTable, SlotRuleCases)
{
    std::vector<test::ClassRecord> records;
    for (const SlotCase& c : kCases) {
        test::ClassRecord r;
        r[QStringLiteral("apellid")] = QString::fromLatin1(c.name);
        for (const QString& f : gradeFieldsOf(c.term, c.partial))
            r[f] = QStringLiteral("3.00");
        r[QStringLiteral("nota%1%2").arg(c.term).arg(c.partial)] = QStringLiteral("5.00");
        for (const auto& [f, v] : c.before)
            r[QString::fromLatin1(f)] = QString::fromLatin1(v);
        records.push_back(r);
    }
    test::ClassTableOptions options;
    options.reinforcementGroups = {1, 2, 3};
    ASSERT_TRUE(test::writeClassTable(m_path, records, options));
    const test::DbfDump before = test::dbfreadDump(m_path);
    ASSERT_TRUE(before.ok) << before.error.toStdString();
    open();

    WorkArea& area = *m_areas.area(2);
    int recno = 0;
    for (const SlotCase& c : kCases) {
        ASSERT_TRUE(area.goTo(++recno));
        QString error;
        EXPECT_TRUE(prom_casillas(ceiling(c.ceiling), area, c.sheet, c.term, c.partial, c.slotLeft, &error))
            << c.name << ": " << error.toStdString();
    }

    const test::DbfDump after = readBack();
    ASSERT_EQ(after.records.size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const SlotCase& c = kCases[i];
        SCOPED_TRACE(c.name);
        std::map<QString, QString> want = before.records[i];
        for (const auto& [f, v] : c.after)
            want[QString::fromLatin1(f)] = QString::fromLatin1(v);
        // Every field of the record, the other terms, partials and slots included.
        for (const auto& [f, v] : after.records[i])
            EXPECT_EQ(v.trimmed().toStdString(), want.at(f).trimmed().toStdString()) << f.toStdString();
    }
}

TEST_F(GradeRulesTable, SlotRuleFailedWriteAndEndOfTable)
{
    std::vector<test::ClassRecord> records(1);
    records[0][QStringLiteral("ai1")] = QStringLiteral("8.00");
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    ASSERT_TRUE(test::actAsFullDisk(m_path));
    WorkArea& area = *m_areas.area(2);
    QString error;
    EXPECT_FALSE(prom_casillas(ceiling("10"), area, SlotSheet::insumo(2), 1, 1, 1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf"))) << error.toStdString();
    area.skip();
    ASSERT_TRUE(area.eof());
    error.clear();
    EXPECT_TRUE(prom_casillas(ceiling("10"), area, SlotSheet::insumo(1), 1, 1, 1, &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(SlotSheets, NamesOfTheSixSheets)
{
    struct Case {
        SlotSheet sheet;
        const char *form, *caption, *header, *slot1, *slotLast, *description, *date;
        int count, grade;
    } cases[] = {
        {I(1), "nota-i1", "Notas INSUMO 1", "INSUM 1", "ta1", "ta15", "I101D", "I115F", 15, 1},
        {I(2), "nota-i2", "Notas INSUMO 2", "INSUM 2", "ai1", "ai15", "I201D", "I215F", 15, 2},
        {I(3), "nota-i3", "Notas INSUMO 3", "INSUM 3", "ag1", "ag15", "I301D", "I315F", 15, 3},
        {R(1), "nota-ra1", "Notas Refuerzo Académico INSUMO 1", "Ref. Acad. 1", "ra11", "ra14", "I101DR", "I104FR", 4,
         4},
        {R(2), "nota-ra2", "Notas Refuerzo Académico INSUMO 2", "Ref. Acad. 2", "ra21", "ra24", "I201DR", "I204FR", 4,
         5},
        {R(3), "nota-ra3", "Notas Refuerzo Académico INSUMO 3", "Ref. Acad. 3", "ra31", "ra34", "I301DR", "I304FR", 4,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.sheet.formName(), QString::fromUtf8(c.form));
        EXPECT_EQ(c.sheet.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.sheet.averageHeader(), QString::fromUtf8(c.header));
        EXPECT_EQ(c.sheet.slotCount(), c.count);
        EXPECT_EQ(c.sheet.slotField(1), QString::fromLatin1(c.slot1));
        EXPECT_EQ(c.sheet.slotField(c.count), QString::fromLatin1(c.slotLast));
        EXPECT_EQ(c.sheet.descriptionName(1), QString::fromLatin1(c.description));
        EXPECT_EQ(c.sheet.dateName(c.count), QString::fromLatin1(c.date));
        EXPECT_EQ(c.sheet.gradeNumber(), c.grade);
        EXPECT_EQ(c.sheet.slotOneClears(), c.grade == 1);
    }
}

}  // namespace
}  // namespace talvero
