// Work areas over tables written by tools/fixtures.py: cursor, filter, order, seek, relation.

#include "TableTestSupport.h"

#include "data/WorkAreas.h"

#include <gtest/gtest.h>

using namespace talvero;
using namespace tabletest;

namespace {

// The text must be a valid decimal, since the parse result is dereferenced at once.
Decimal D(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

class WorkAreasTest : public ::testing::TestWithParam<const char*> {
protected:
    // The codes are chosen for the relation test: "02" and "01" exist in the section list, while
    // "09" and "0 " do not. The last argument counts deleted records from 0, so {2} marks record
    // 3.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Class table: stored order is the class list; record 3 is deleted.
        writeFixture(QStringLiteral("clase.dbf"),
                     QJsonArray{QJsonArray{QStringLiteral("apellid"), QStringLiteral("C"), 10},
                                QJsonArray{QStringLiteral("cod_ext"), QStringLiteral("C"), 2},
                                QJsonArray{QStringLiteral("nota11"), QStringLiteral("N"), 5, 2}},
                     QJsonArray{QJsonArray{QStringLiteral("ANDRADE"), QStringLiteral("02"), QStringLiteral("8.12")},
                                QJsonArray{QStringLiteral("BRAVO"), QStringLiteral("01"), QStringLiteral("4.35")},
                                QJsonArray{QStringLiteral("CEDEÑO"), QStringLiteral("09"), QStringLiteral("9.00")},
                                QJsonArray{QStringLiteral("DÁVILA"), QStringLiteral("0 "), QStringLiteral("6.50")}},
                     {2});
        // Section list, not in code order, with a repeated code.
        writeFixture(QStringLiteral("g_exten.dbf"),
                     QJsonArray{QJsonArray{QStringLiteral("cod_ext"), QStringLiteral("C"), 2},
                                QJsonArray{QStringLiteral("nom_ext"), QStringLiteral("C"), 30}},
                     QJsonArray{QJsonArray{QStringLiteral("03"), QStringLiteral("Nocturna")},
                                QJsonArray{QStringLiteral("02"), QStringLiteral("Bachillerato")},
                                QJsonArray{QStringLiteral("01"), QStringLiteral("Básica Superior")},
                                QJsonArray{QStringLiteral("01"), QStringLiteral("Básica Repetida")}},
                     {});
    }

    void writeFixture(const QString& name, const QJsonArray& fields, const QJsonArray& records,
                      const QList<int>& deleted)
    {
        QJsonArray del;
        for (int d : deleted)
            del.append(d);
        const QString script = QStringLiteral(
            "import sys, json\nsys.path.insert(0, sys.argv[1])\nimport fixtures\n"
            "fields = [fixtures.Field(*f) for f in json.loads(sys.argv[3])]\n"
            "fixtures.write_dbf(sys.argv[2], fields, json.loads(sys.argv[4]), variant=sys.argv[5], deleted=json.loads(sys.argv[6]))\n");
        auto json = [](const QJsonArray& a) {
            return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
        };
        runPython({QStringLiteral("-c"), script, QStringLiteral(TALVERO_SOURCE_DIR "/tools"), m_dir.filePath(name),
                   json(fields), json(records), QString::fromLatin1(GetParam()), json(del)});
    }

    void openBoth()
    {
        QString error;
        ASSERT_TRUE(m_areas.open(2, m_dir.filePath(QStringLiteral("clase.dbf")), OpenMode::Exclusive, &error))
            << error.toStdString();
        ASSERT_TRUE(m_areas.open(3, m_dir.filePath(QStringLiteral("g_exten.dbf")), OpenMode::Exclusive, &error))
            << error.toStdString();
    }

    // Declared before the work areas so that it is destroyed after them: the tables are closed by
    // the time the directory is removed.
    QTemporaryDir m_dir;
    WorkAreas m_areas;
};

}  // namespace

TEST_P(WorkAreasTest, CursorVisitsEveryRecordInStoredOrder)
{
    openBoth();
    WorkArea& a = *m_areas.area(2);
    EXPECT_EQ(a.alias(), QStringLiteral("clase"));
    EXPECT_EQ(a.recno(), 1);
    EXPECT_FALSE(a.eof());
    std::vector<int> seen;
    for (a.goTop(); !a.eof(); a.skip())
        seen.push_back(a.recno());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));  // the deleted record too
    // The end position is one past the last record, 5 for four records. Skipping forward from
    // there stays put, which is why skip(-1) below lands on 4.
    EXPECT_EQ(a.recno(), 5);
    a.skip();
    EXPECT_TRUE(a.eof());
    a.skip(-1);
    EXPECT_EQ(a.recno(), 4);
    // Skipping back too far stops at the first record.
    a.skip(-10);
    EXPECT_EQ(a.recno(), 1);
    EXPECT_TRUE(a.goTo(3));
    EXPECT_TRUE(a.table()->isDeleted(a.recno()));
    EXPECT_EQ(a.text(QStringLiteral("APELLID")), QStringLiteral("CEDEÑO    "));
    // Numbers outside 1 to 4 are refused and leave the cursor where it was.
    EXPECT_FALSE(a.goTo(0));
    EXPECT_FALSE(a.goTo(5));
    EXPECT_EQ(a.recno(), 3);
    EXPECT_EQ(a.recordCount(), 4);

    // At the end: blank or 0 of the field's kind, and writes do nothing.
    a.goTo(4);
    a.skip();
    ASSERT_TRUE(a.eof());
    EXPECT_EQ(a.text(QStringLiteral("apellid")), QString(10, QLatin1Char(' ')));
    EXPECT_EQ(a.get(QStringLiteral("nota11")), Value::number(Decimal()));
    EXPECT_TRUE(a.get(QStringLiteral("nofield")).isUndefined());
    // The file's bytes are compared as well as the return value, to show that a write at the end
    // touches nothing on disk.
    const QByteArray before = fileBytes(m_dir.filePath(QStringLiteral("clase.dbf")));
    EXPECT_FALSE(a.set(QStringLiteral("nota11"), Value::number(D("5"))));
    EXPECT_EQ(fileBytes(m_dir.filePath(QStringLiteral("clase.dbf"))), before);

    a.goTop();
    ASSERT_TRUE(a.set(QStringLiteral("nota11"), Value::number(D("7.25"))));
    EXPECT_EQ(a.number(QStringLiteral("NOTA11")), D("7.25"));
    // The new grade takes the place of the old one in its field, so the file keeps its length.
    EXPECT_EQ(fileBytes(m_dir.filePath(QStringLiteral("clase.dbf"))).size(), before.size());
}

TEST_P(WorkAreasTest, FilterHidesRecordsFromTheCursor)
{
    openBoth();
    WorkArea& a = *m_areas.area(2);
    // Record 2 with 4.35 drops out. Record 4 holds 6.50, which equals the limit and passes.
    a.setFilter([](const WorkArea& w) { return w.number(QStringLiteral("nota11")) >= D("6.5"); });
    EXPECT_TRUE(a.hasFilter());
    std::vector<int> seen;
    for (a.goTop(); !a.eof(); a.skip())
        seen.push_back(a.recno());
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    // From the end, skipping back finds the last visible record, 4. The next step passes over no
    // hidden record; both 3 and 4 meet the filter.
    a.skip(-1);
    EXPECT_EQ(a.recno(), 4);
    a.skip(-1);
    EXPECT_EQ(a.recno(), 3);
    a.setFilter([](const WorkArea&) { return false; });
    a.goTop();
    EXPECT_TRUE(a.eof());
    // With nothing visible the cursor still rests one past the last stored record.
    EXPECT_EQ(a.recno(), 5);
    a.clearFilter();
    a.goTop();
    EXPECT_EQ(a.recno(), 1);
}

TEST_P(WorkAreasTest, OrderAndSeek)
{
    openBoth();
    WorkArea& c = *m_areas.area(QLatin1Char('c'));
    c.setOrder(QStringLiteral("COD_EXT"));
    EXPECT_EQ(c.orderField(), QStringLiteral("COD_EXT"));
    std::vector<int> seen;
    for (c.goTop(); !c.eof(); c.skip())
        seen.push_back(c.recno());
    // The stored codes are 03, 02, 01, 01, so records 3 and 4 come first, then 2, then 1.
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 2, 1}));  // equal keys keep their stored order
    EXPECT_TRUE(c.seek(QStringLiteral("02")));
    EXPECT_EQ(c.text(QStringLiteral("nom_ext")).trimmed(), QStringLiteral("Bachillerato"));
    EXPECT_TRUE(c.seek(QStringLiteral("0")));  // as far as the key reaches
    // Every code begins with "0"; the first in the order is "01" in record 3.
    EXPECT_EQ(c.recno(), 3);
    EXPECT_FALSE(c.seek(QStringLiteral("05")));
    EXPECT_TRUE(c.eof());
    // goTo takes a record number, not a place in the order. Record 2 has code "02", and the next
    // code, "03", is in record 1.
    EXPECT_TRUE(c.goTo(2));
    c.skip();
    EXPECT_EQ(c.recno(), 1);  // skip follows the order

    WorkArea& a = *m_areas.area(2);
    a.goTo(2);
    a.setOrder(QStringLiteral("nota11"));  // numbers by value; the record stays current
    EXPECT_EQ(a.recno(), 2);
    seen.clear();
    for (a.goTop(); !a.eof(); a.skip())
        seen.push_back(a.recno());
    // By value the grades run 4.35, 6.50, 8.12, 9.00.
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_TRUE(a.seek(QStringLiteral("6.5")));  // a numeric order seeks the number
    EXPECT_EQ(a.recno(), 4);
    // A number must match in full: 6 does not find 6.50, whereas a text key may match just the
    // beginning.
    EXPECT_FALSE(a.seek(QStringLiteral("6")));
    EXPECT_TRUE(a.eof());
    // The top of this order is record 2 with 4.35. Raised to 9.5 it passes 9.00 and moves to the
    // last place.
    a.goTop();
    ASSERT_TRUE(a.set(QStringLiteral("nota11"), Value::number(D("9.5"))));  // the order follows the change
    seen.clear();
    for (a.goTop(); !a.eof(); a.skip())
        seen.push_back(a.recno());
    EXPECT_EQ(seen, (std::vector<int>{4, 1, 3, 2}));
    a.clearOrder();
    a.goTop();
    EXPECT_EQ(a.recno(), 1);
}

TEST_P(WorkAreasTest, RelationMovesTheChildToTheFirstMatchingKey)
{
    openBoth();
    WorkArea& a = *m_areas.area(2);
    WorkArea& c = *m_areas.area(3);
    c.setOrder(QStringLiteral("cod_ext"));
    // From here on, moving in area 2 looks up the current cod_ext in area 3 and moves that cursor
    // too.
    a.setRelation(QStringLiteral("cod_ext"), 3);
    a.goTop();
    EXPECT_EQ(c.text(QStringLiteral("nom_ext")).trimmed(), QStringLiteral("Bachillerato"));
    a.skip();
    // Code "01" occurs in records 3 and 4 of the section list; the child stops at the first.
    EXPECT_EQ(c.text(QStringLiteral("nom_ext")).trimmed(), QStringLiteral("Básica Superior"));
    a.skip();  // "09": no section
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.text(QStringLiteral("nom_ext")), QString(30, QLatin1Char(' ')));
    a.skip();  // "0 ": the stored blank counts, so "01" does not match
    EXPECT_TRUE(c.eof());
    a.goTo(1);
    EXPECT_EQ(c.recno(), 2);
    // Moves to record 2, whose "01" has a match, so the child is off its end before the next step
    // has to put it there.
    a.skip();
    a.skip(5);  // the parent at its end puts the child at its end
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(c.eof());

    // A child without an order is searched in stored order on the same field.
    c.clearOrder();
    a.goTo(2);
    EXPECT_EQ(c.recno(), 3);

    // Closing the child drops the relation.
    m_areas.close(3);
    // Moving the parent after the child was closed must not try to position the closed area.
    a.goTop();
    EXPECT_FALSE(m_areas.area(3)->isOpen());
}

TEST_P(WorkAreasTest, AreasOpenCloseAndSelect)
{
    // Areas are numbered 1 to 3, or lettered A to C in either case; other numbers and letters give
    // a null pointer.
    EXPECT_EQ(m_areas.area(0), nullptr);
    EXPECT_EQ(m_areas.area(4), nullptr);
    EXPECT_EQ(m_areas.area(QLatin1Char('A')), m_areas.area(1));
    EXPECT_EQ(m_areas.area(QLatin1Char('d')), nullptr);
    EXPECT_EQ(m_areas.selected(), 1);
    m_areas.select(2);
    EXPECT_EQ(&m_areas.current(), m_areas.area(2));
    // Selecting an area that does not exist leaves the selection as it was.
    m_areas.select(7);
    EXPECT_EQ(m_areas.selected(), 2);
    // A closed area is still an object that can be asked; it reports being at its end.
    EXPECT_FALSE(m_areas.area(1)->isOpen());
    EXPECT_TRUE(m_areas.area(1)->eof());

    const QString clase = m_dir.filePath(QStringLiteral("clase.dbf"));
    QString error;
    ASSERT_TRUE(m_areas.open(2, clase, OpenMode::Exclusive, &error));
    // Moves to record 3, so that finding record 1 after the reopening below proves the area was
    // opened anew.
    m_areas.area(2)->skip(2);
    // Held exclusively: another area cannot open it, and reopening in the same area
    // closes the old opening first.
    EXPECT_FALSE(m_areas.open(1, clase, OpenMode::Shared, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("clase.dbf")));
    EXPECT_FALSE(m_areas.area(1)->isOpen());
    ASSERT_TRUE(m_areas.open(2, clase, OpenMode::Exclusive, &error)) << error.toStdString();
    EXPECT_EQ(m_areas.area(2)->recno(), 1);
    // A failed open still closes what the area held. That frees clase.dbf for the two shared
    // openings that follow.
    EXPECT_FALSE(m_areas.open(2, m_dir.filePath(QStringLiteral("missing.dbf")), OpenMode::Shared, &error));
    EXPECT_FALSE(m_areas.area(2)->isOpen());
    ASSERT_TRUE(m_areas.open(1, clase, OpenMode::Shared, &error));
    ASSERT_TRUE(m_areas.open(3, clase, OpenMode::Shared, &error));
    m_areas.closeAll();
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(m_areas.area(n)->isOpen());
    // An exclusive open succeeds only once both shared ones have been released.
    EXPECT_TRUE(m_areas.open(2, clase, OpenMode::Exclusive, &error));
}

// Runs each TEST_P of this fixture once per variant, including the one defined below, since the
// tests are generated when the program starts and not at this line.
INSTANTIATE_TEST_SUITE_P(Variants, WorkAreasTest, ::testing::Values("03", "30"));

// Moving area 2 moves area 3, whose own relation points back at area 2. The move has to stop
// rather than go round forever, and leave the child on the matching "02".
TEST_P(WorkAreasTest, CircleOfRelationsEnds)
{
    openBoth();
    m_areas.area(2)->setRelation(QStringLiteral("cod_ext"), 3);
    m_areas.area(3)->setRelation(QStringLiteral("cod_ext"), 2);
    m_areas.area(2)->goTop();
    EXPECT_EQ(m_areas.area(3)->text(QStringLiteral("cod_ext")), QStringLiteral("02"));
}
