// Term grade and year closing, run through a real class grade table written by the fixture
// writer and read back by python3-dbfread; the figures in exact decimals, worked by hand.

#include "data/Variables.h"
#include "data/WorkAreas.h"
#include "rules/ExamFigures.h"
#include "rules/ExamRules.h"
#include "support/ClassFixtures.h"
#include "support/DbfReadDump.h"
#include "support/FullDisk.h"
#include "support/PrintValue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvero {
namespace {

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

TEST(ExamFiguresTest, TermTotalAndTermGrade)
{
    struct Case {
        const char *p1, *p2, *p3, *exam, *total, *grade;
    } const cases[] = {
        {"8.00", "7.50", "9.00", "9.25", "8.37", "8.37"},  // 6.528 + 1.850 = 8.378
        {"8.04", "8.04", "8.04", "9.20", "8.27", "8.27"},  // 6.432 + 1.840 = 8.272
        {"9.50", "9.50", "9.50", "0", "7.60", "0"},        // the workbook's total without an exam
        {"0", "7.50", "9.00", "9.00", "0", "0"},
        {"9.99", "9.99", "9.98", "10", "9.98", "9.98"},    // 7.984 + 2.000
        {"7.01", "7.01", "7.02", "7.05", "7.01", "7.01"},  // 7.01 -> 5.608; 1.410; 7.018
        {"8.00", "7.50", "9.00", "9.26", "8.38", "8.38"},  // 6.528 + 1.852 = 8.380
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p1) + " " + c.exam);
        const ExamFigures f = examFigures(dec(c.p1), dec(c.p2), dec(c.p3), dec(c.exam));
        EXPECT_EQ(f.termTotal, dec(c.total));
        EXPECT_EQ(f.termGrade, dec(c.grade));
    }
}

TEST(ExamFiguresTest, PartialsBeyondTheNumberRangeGiveNoFigures)
{
    const Decimal big = dec("90000000000000000000");
    const ExamFigures f = examFigures(big, big, big, dec("9"));
    EXPECT_TRUE(f.overflow);
    EXPECT_TRUE(f.sum.isZero());
    EXPECT_TRUE(f.termGrade.isZero());
    EXPECT_FALSE(examFigures(dec("9.99"), dec("9.99"), dec("9.99"), dec("10")).overflow);
}

TEST(ExamFiguresTest, YearClosing)
{
    struct Case {
        const char *t1, *t2, *average, *code;
    } const cases[] = {
        {"7.00", "9.40", "8.20", " "},  // not 8.19
        {"2.00", "8.00", "5.00", "S"}, {"6.00", "8.00", "7.00", " "}, {"1.98", "8.00", "4.99", "R"},
        {"6.99", "6.99", "6.99", "S"}, {"0", "8.00", "0", "*"},       {"9.00", "0", "0", "*"},
        {"8.13", "8.12", "8.12", " "},  // 8.125 cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.t1) + " " + c.t2);
        const YearClosing y = yearClosing(dec(c.t1), dec(c.t2));
        EXPECT_EQ(y.finalAverage, dec(c.average));
        EXPECT_EQ(y.code, QString::fromLatin1(c.code));
    }
}

// One student per case; the expected fields as python3-dbfread reads them (trimmed).
struct LeaveCase {
    const char* name;
    int term;
    const char *p1, *p2, *p3, *exam, *term1;  // term1: the stored nota1 before (term 2)
    const char *examAfter, *termGrade, *finalAverage, *code;
};

const LeaveCase kLeaveCases[] = {
    {"WorkedExample", 1, "8.00", "7.50", "9.00", "9.25", "0", "9.25", "8.37", "3.33", "X"},
    {"NotEightOhThree", 1, "8.04", "8.04", "8.04", "9.20", "0", "9.20", "8.27", "3.33", "X"},
    {"ExamMissing", 1, "8.00", "7.50", "9.00", "0", "0", "0.00", "0.00", "3.33", "X"},
    {"PartialMissing", 1, "0", "7.50", "9.00", "9.00", "0", "9.00", "0.00", "3.33", "X"},
    {"AboveCeiling", 1, "8.00", "7.50", "9.00", "10.50", "0", "0.00", "0.00", "3.33", "X"},
    {"AtCeiling", 1, "9.99", "9.99", "9.98", "10.00", "0", "10.00", "9.98", "3.33", "X"},
    {"Promoted", 2, "9.50", "9.50", "9.50", "9.00", "7.00", "9.00", "9.40", "8.20", ""},
    {"Supplementary", 2, "8.00", "8.00", "8.00", "8.00", "2.00", "8.00", "8.00", "5.00", "S"},
    {"Remedial", 2, "8.00", "8.00", "8.00", "8.00", "1.98", "8.00", "8.00", "4.99", "R"},
    {"ExactlySeven", 2, "8.00", "8.00", "8.00", "8.00", "6.00", "8.00", "8.00", "7.00", ""},
    {"FirstTermMissing", 2, "8.00", "8.00", "8.00", "8.00", "0", "8.00", "8.00", "0.00", "*"},
    {"SecondTermMissing", 2, "8.00", "8.00", "8.00", "0", "9.00", "0.00", "0.00", "0.00", "*"},
    {"SecondTermAboveCeiling", 2, "8.00", "8.00", "8.00", "10.01", "9.00", "0.00", "0.00", "0.00", "*"},
};

class ExamRulesTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("01MAT01A.dbf"));
        m_vars.set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
    }
    void open()
    {
        QString error;
        ASSERT_TRUE(m_areas.open(2, m_path, OpenMode::Exclusive, &error)) << error.toStdString();
        m_areas.select(2);
    }
    test::DbfDump readBack()
    {
        m_areas.closeAll();
        test::DbfDump dump = test::dbfreadDump(m_path);
        EXPECT_TRUE(dump.ok) << dump.error.toStdString();
        return dump;
    }

    QTemporaryDir m_dir;
    QString m_path;
    WorkAreas m_areas;
    Variables m_vars;
};

TEST_F(ExamRulesTable, LeavingTheExamCellStoresTheTermGradeAndClosesTheYear)
{
    std::vector<test::ClassRecord> records;
    for (const LeaveCase& c : kLeaveCases) {
        const QString t = QString::number(c.term);
        test::ClassRecord r{{QStringLiteral("apellid"), QString::fromLatin1(c.name)},
                            {QStringLiteral("nota") + t + u'1', QString::fromLatin1(c.p1)},
                            {QStringLiteral("nota") + t + u'2', QString::fromLatin1(c.p2)},
                            {QStringLiteral("nota") + t + u'3', QString::fromLatin1(c.p3)},
                            {QStringLiteral("nota") + t + QStringLiteral("ex"), QString::fromLatin1(c.exam)},
                            {QStringLiteral("nota") + t, QStringLiteral("5.55")},  // stale: overwritten
                            {QStringLiteral("pro_not"), QStringLiteral("3.33")},
                            {QStringLiteral("suple_n"), QStringLiteral("X")},
                            // The other term's partials: never read.
                            {QStringLiteral("nota") + QString::number(3 - c.term) + u'1', QStringLiteral("1.00")}};
        if (c.term == 2)
            r[QStringLiteral("nota1")] = QString::fromLatin1(c.term1);
        records.push_back(r);
    }
    test::ClassTableOptions options;
    options.deleted = {2};  // a deleted record is graded like the others
    ASSERT_TRUE(test::writeClassTable(m_path, records, options));
    open();
    WorkArea& area = *m_areas.area(2);
    int recno = 0;
    for (const LeaveCase& c : kLeaveCases) {
        ASSERT_TRUE(area.goTo(++recno));
        QString error;
        EXPECT_TRUE(leaveExamCell(m_vars, area, c.term, &error)) << c.name << error.toStdString();
    }

    const test::DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size() + dump.deleted.size(), std::size(kLeaveCases));
    for (size_t i = 0, live = 0; i < std::size(kLeaveCases); ++i) {
        const LeaveCase& c = kLeaveCases[i];
        SCOPED_TRACE(c.name);
        const auto& rec = i == 1 ? dump.deleted[0] : dump.records[live++];
        const QString t = QString::number(c.term);
        auto field = [&](const QString& name) { return rec.at(name).trimmed().toStdString(); };
        EXPECT_EQ(field(QStringLiteral("nota") + t + QStringLiteral("ex")),
                  Decimal::parse(std::string_view(c.examAfter))->toFixed(2).toStdString());
        EXPECT_EQ(field(QStringLiteral("nota") + t), c.termGrade);
        EXPECT_EQ(field(QStringLiteral("pro_not")), c.finalAverage);
        EXPECT_EQ(field(QStringLiteral("suple_n")), c.code);
        EXPECT_EQ(rec.at(QStringLiteral("suple_n")).size(), 1);
        if (c.term == 2) {
            EXPECT_EQ(field(QStringLiteral("nota1")),
                      Decimal::parse(std::string_view(c.term1))->toFixed(2).toStdString());
        }
    }
}

TEST_F(ExamRulesTable, TheCapOnEntryTouchesOnlyTheExamGrade)
{
    std::vector<test::ClassRecord> records(2);
    records[0][QStringLiteral("nota1ex")] = QStringLiteral("10.50");
    records[0][QStringLiteral("nota1")] = QStringLiteral("7.77");
    records[1][QStringLiteral("nota1ex")] = QStringLiteral("8.50");
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    WorkArea& area = *m_areas.area(2);
    m_vars.set(QStringLiteral("puntos"), Value::number(dec("8.5")));
    for (int r = 1; r <= 2; ++r) {
        ASSERT_TRUE(area.goTo(r));
        EXPECT_TRUE(capExamGrade(m_vars, area, 1));
    }
    const test::DbfDump dump = readBack();
    ASSERT_EQ(dump.records.size(), 2u);
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota1ex")).trimmed(), QStringLiteral("0.00"));
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota1")).trimmed(), QStringLiteral("7.77"));
    EXPECT_EQ(dump.records[1].at(QStringLiteral("nota1ex")).trimmed(), QStringLiteral("8.50"));
}

// Partials far beyond any grade (fields wider than the secretary makes them) are reported,
// and the stored term grade stays as it was.
TEST_F(ExamRulesTable, PartialsBeyondTheNumberRangeAreReported)
{
    std::vector<test::ClassRecord> records(1);
    test::ClassTableOptions options;
    for (const char* field : {"nota11", "nota12", "nota13"}) {
        options.retype[QString::fromLatin1(field)] = QStringLiteral("N25.2");
        records[0][QString::fromLatin1(field)] = QStringLiteral("90000000000000000000");
    }
    records[0][QStringLiteral("nota1ex")] = QStringLiteral("9.00");
    records[0][QStringLiteral("nota1")] = QStringLiteral("7.00");
    ASSERT_TRUE(test::writeClassTable(m_path, records, options));
    open();
    QString error;
    EXPECT_FALSE(leaveExamCell(m_vars, *m_areas.area(2), 1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nota11")) && error.contains(QStringLiteral("nota1.")))
        << error.toStdString();
    const test::DbfDump dump = readBack();
    ASSERT_FALSE(dump.records.empty());
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota1")).trimmed(), QStringLiteral("7.00"));
}

TEST_F(ExamRulesTable, AFailedWriteIsReportedAndWhatWasStoredStays)
{
    std::vector<test::ClassRecord> records(1);
    records[0][QStringLiteral("nota21")] = QStringLiteral("8.00");
    records[0][QStringLiteral("nota22")] = QStringLiteral("8.00");
    records[0][QStringLiteral("nota23")] = QStringLiteral("8.00");
    records[0][QStringLiteral("nota2ex")] = QStringLiteral("8.00");
    records[0][QStringLiteral("nota2")] = QStringLiteral("6.00");
    records[0][QStringLiteral("nota1")] = QStringLiteral("9.00");
    records[0][QStringLiteral("pro_not")] = QStringLiteral("7.50");
    ASSERT_TRUE(test::writeClassTable(m_path, records));
    open();
    ASSERT_TRUE(test::actAsFullDisk(m_path));
    WorkArea& area = *m_areas.area(2);
    QString error;
    EXPECT_FALSE(leaveExamCell(m_vars, area, 2, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(closeYear(area, &error));
    EXPECT_FALSE(error.isEmpty());
    m_areas.closeAll();
    const test::DbfDump dump = test::dbfreadDump(m_path);
    ASSERT_TRUE(dump.ok) << dump.error.toStdString();
    EXPECT_EQ(dump.records[0].at(QStringLiteral("nota2")).trimmed(), QStringLiteral("6.00"));
    EXPECT_EQ(dump.records[0].at(QStringLiteral("pro_not")).trimmed(), QStringLiteral("7.50"));
    // At the end of the table the rules do nothing and report nothing.
    open();
    WorkArea& again = *m_areas.area(2);
    again.skip();
    ASSERT_TRUE(again.eof());
    EXPECT_TRUE(leaveExamCell(m_vars, again, 2));
    EXPECT_TRUE(capExamGrade(m_vars, again, 2));
}

}  // namespace
}  // namespace talvero
