// The reference tables of the secretary's platform, read in place and compared with what
// dbfread reads; fields added to copies of them; class grade tables from tools/fixtures.py.

#include "TableTestSupport.h"

#include "data/Table.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace talvero;
using namespace tabletest;

namespace {

// Turns dbfread's number text into a Decimal. Text that does not parse is recorded as a failure,
// and a default Decimal is returned so that the comparison can go on.
Decimal D(const QString& s)
{
    const auto d = Decimal::parse(s);
    EXPECT_TRUE(d) << s.toStdString();
    return d.value_or(Decimal());
}

// Compares every field of every record that dbfread can name (a name that occurs twice
// holds the later field's value there) with our reading.
void expectSameAsDbfread(const QString& path)
{
    QString error;
    auto t = Table::open(path, OpenMode::Shared, &error);
    ASSERT_TRUE(t) << error.toStdString();
    bool ok = false;
    const QJsonObject read = dbfread(path, &ok);
    ASSERT_TRUE(ok);
    const QJsonArray fields = read[QStringLiteral("fields")].toArray();
    ASSERT_EQ(int(t->fields().size()), fields.size());
    const QJsonArray records = read[QStringLiteral("records")].toArray();
    ASSERT_EQ(t->recordCount(), records.size());
    for (int i = 0; i < fields.size(); ++i) {
        const QJsonArray f = fields[i].toArray();
        EXPECT_EQ(t->fields()[size_t(i)].name, f[0].toString());
        EXPECT_EQ(QChar::fromLatin1(t->fields()[size_t(i)].type), f[1].toString().at(0));
        EXPECT_EQ(t->fields()[size_t(i)].length, f[2].toInt());
        EXPECT_EQ(t->fields()[size_t(i)].decimals, f[3].toInt());
    }
    for (int r = 1; r <= t->recordCount(); ++r) {
        const QJsonArray rec = records[r - 1].toArray();
        EXPECT_EQ(t->isDeleted(r), rec[0].toBool()) << r;
        const QJsonObject values = rec[1].toObject();
        for (int i = 0; i < int(t->fields().size()); ++i) {
            const FieldInfo& f = t->fields()[size_t(i)];
            bool later = false;
            for (int j = i + 1; j < int(t->fields().size()); ++j)
                later = later || t->fields()[size_t(j)].name == f.name;
            if (later)
                continue;
            const QJsonValue expected = values[f.name];
            const Value ours = t->value(r, i);
            const std::string where = QStringLiteral("%1 record %2 field %3")
                                          .arg(QFileInfo(path).fileName())
                                          .arg(r)
                                          .arg(f.name)
                                          .toStdString();
            switch (f.type) {
            case 'C': {
                QString text = ours.asText();
                while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QChar(0)))
                    text.chop(1);
                EXPECT_EQ(text, expected.toString()) << where;
                break;
            }
            case 'N':
            case 'F':
            case 'Y':
            case 'I':
                EXPECT_EQ(ours.asNumber(), expected.isNull() ? Decimal() : D(expected.toString())) << where;
                break;
            case 'D':
                EXPECT_EQ(ours.asDate(),
                          expected.isNull() ? QDate() : QDate::fromString(expected.toString(), Qt::ISODate))
                    << where;
                break;
            case 'L': EXPECT_EQ(ours.asLogical(), expected.toBool()) << where; break;
            case 'T':
                EXPECT_EQ(ours.asDateTime(),
                          expected.isNull() ? QDateTime() : QDateTime::fromString(expected.toString(), Qt::ISODate))
                    << where;
                break;
            default: EXPECT_TRUE(ours.isUndefined()) << where;
            }
        }
    }
}

class GoldenTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() returns at once and keeps the test body from running, so a checkout
        // without the reference tables does not fail.
        if (!goldenPresent())
            GTEST_SKIP() << "reference tables not found in " << goldenDir().toStdString();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString golden(const char* name) const { return goldenDir() + QLatin1Char('/') + QString::fromLatin1(name); }
    QString copy(const char* name)
    {
        const QString to = m_dir.filePath(QString::fromLatin1(name));
        // QFile::copy() does not overwrite an existing file, so an earlier copy has to go first.
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(golden(name), to));
        // The copy takes over the permissions of its source. Without this line a read-only
        // reference table would give a copy that cannot be opened for writing.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(GoldenTables, ReadLikeDbfreadGolden)
{
    for (const char* name : {"dbase_03.dbf", "FP_26_SAMPLE.DBF", "region.dbf", "shippers.dbf", "orders.dbf"}) {
        SCOPED_TRACE(name);
        // The bytes are taken before and after, to show that reading leaves the reference table
        // unchanged.
        const QByteArray before = fileBytes(golden(name));
        expectSameAsDbfread(golden(name));
        EXPECT_EQ(fileBytes(golden(name)), before);
    }
}

TEST_F(GoldenTables, KnownValuesGolden)
{
    QString error;
    auto fp = Table::open(golden("FP_26_SAMPLE.DBF"), OpenMode::Shared, &error);
    ASSERT_TRUE(fp) << error.toStdString();
    EXPECT_EQ(fp->version(), 0xF5);
    EXPECT_EQ(fp->value(2, QStringLiteral("sum_n")).asNumber(), *Decimal::parse(std::string_view("120.44")));
    EXPECT_EQ(fp->value(3, QStringLiteral("SUM_F")).asNumber(), *Decimal::parse(std::string_view("-3.5566")));
    EXPECT_EQ(fp->value(2, QStringLiteral("date_val")).asDate(), QDate(1912, 1, 2));
    EXPECT_TRUE(fp->value(2, QStringLiteral("bool_val")).asLogical());
    EXPECT_EQ(fp->rawField(2, 5).size(), 10);  // memo pointer carried as bytes
    // Offset 51 is one byte for the deletion flag plus the 50 bytes of field 0.
    EXPECT_EQ(fp->fields()[1].offset, 51);     // garbage offsets ignored

    auto d3 = Table::open(golden("dbase_03.dbf"), OpenMode::Shared, &error);
    ASSERT_TRUE(d3);
    EXPECT_EQ(d3->recordCount(), 14);
    EXPECT_EQ(d3->codePage(), 1252);
    EXPECT_EQ(d3->fieldIndex(QStringLiteral("point_id")), 0);  // the first of two fields so named
    EXPECT_EQ(d3->value(1, QStringLiteral("Max_PDOP")).asNumber(), *Decimal::parse(std::string_view("5.2")));
    EXPECT_EQ(d3->value(1, QStringLiteral("std_dev")).asNumber(), *Decimal::parse(std::string_view("0.897088")));

    auto orders = Table::open(golden("orders.dbf"), OpenMode::Shared, &error);
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->recordCount(), 830);
    EXPECT_EQ(orders->value(1, QStringLiteral("freight")).asNumber(), *Decimal::parse(std::string_view("32.38")));
    EXPECT_EQ(orders->value(1, QStringLiteral("orderid")).asNumber(), Decimal::fromInt(10248));
}

TEST_F(GoldenTables, WriteClearsTheNullFlagOfTheFieldGolden)
{
    const QString path = copy("orders.dbf");
    const QByteArray before = fileBytes(path);
    QString error;
    auto t = Table::open(path, OpenMode::Exclusive, &error);
    ASSERT_TRUE(t) << error.toStdString();
    const int nullFlags = t->fieldIndex(QStringLiteral("_NullFlags"));
    ASSERT_EQ(t->rawField(1, nullFlags), QByteArray("\x00\x04", 2));  // SHIPREGION is null
    ASSERT_TRUE(t->setValue(1, QStringLiteral("shipregion"), Value::text(QStringLiteral("RJ")), &error));
    EXPECT_EQ(t->rawField(1, nullFlags), QByteArray("\x00\x00", 2));
    EXPECT_EQ(fileBytes(path).size(), before.size());
    bool ok = false;
    const QJsonObject read = dbfread(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(
        read[QStringLiteral("records")].toArray()[0].toArray()[1].toObject()[QStringLiteral("SHIPREGION")].toString(),
        QStringLiteral("RJ"));
}

TEST_F(GoldenTables, AddFieldsToNewerVariantCopiesGolden)
{
    for (const char* name : {"region.dbf", "shippers.dbf"}) {
        SCOPED_TRACE(name);
        const QString path = copy(name);
        const QByteArray old = fileBytes(path);
        QString error;
        auto t = Table::open(path, OpenMode::Exclusive, &error);
        ASSERT_TRUE(t) << error.toStdString();
        const std::vector<FieldInfo> oldFields = t->fields();
        const int count = t->recordCount();
        const int oldHl = quint8(old[8]) | quint8(old[9]) << 8;
        const int oldRl = quint8(old[10]) | quint8(old[11]) << 8;
        const int oldTerm = 32 + 32 * int(oldFields.size());
        const bool nullFlags = oldFields.back().type == '0';
        std::vector<NewNumericField> add;
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 4; ++n)
                add.push_back({QStringLiteral("ra%1%2").arg(k).arg(n), 5, 2, Decimal()});
        ASSERT_TRUE(t->addNumericFields(add, &error)) << error.toStdString();

        const QByteArray now = fileBytes(path);
        EXPECT_EQ(fileBytes(m_dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".bak"))), old);
        const int hl = oldHl + 12 * 32, rl = oldRl + 60;
        ASSERT_EQ(now.size(), hl + count * rl + 1);
        EXPECT_EQ(now.back(), '\x1A');
        EXPECT_EQ(now[0], old[0]);
        EXPECT_EQ(now.mid(4, 4), old.mid(4, 4));
        EXPECT_EQ(now.mid(12, 20), old.mid(12, 20));  // reserved, flags (index file), code page
        // Terminator and backlink area kept.
        EXPECT_EQ(now.mid(32 + 32 * (int(oldFields.size()) + 12), oldHl - oldTerm), old.mid(oldTerm, oldHl - oldTerm));
        // _NullFlags stays last; offsets recomputed; every other descriptor byte kept.
        ASSERT_EQ(t->fields().size(), oldFields.size() + 12);
        if (nullFlags) {
            EXPECT_EQ(t->fields().back().name, QStringLiteral("_NullFlags"));
        }
        int offset = 1;
        for (size_t i = 0; i < t->fields().size(); ++i) {
            const char* desc = now.constData() + 32 + 32 * i;
            const quint32 stored = quint8(desc[12]) | quint8(desc[13]) << 8 | quint8(desc[14]) << 16
                                   | quint32(quint8(desc[15])) << 24;
            EXPECT_EQ(int(stored), offset) << i;
            offset += quint8(desc[16]);
        }
        for (size_t i = 0; i < oldFields.size(); ++i) {
            const size_t to = (nullFlags && i + 1 == oldFields.size()) ? i + 12 : i;
            const QByteArray a = old.mid(32 + 32 * qsizetype(i), 32), b = now.mid(32 + 32 * qsizetype(to), 32);
            EXPECT_EQ(a.left(12), b.left(12)) << i;
            EXPECT_EQ(a.mid(16), b.mid(16)) << i;
        }
        // Records: the old bytes around the new fields, which hold 0.
        const int split = nullFlags ? oldFields.back().offset : oldRl;
        for (int r = 0; r < count; ++r) {
            const QByteArray o = old.mid(oldHl + r * oldRl, oldRl), n = now.mid(hl + r * rl, rl);
            EXPECT_EQ(n.left(split), o.left(split));
            EXPECT_EQ(n.mid(split, 60), QByteArray(" 0.00").repeated(12));
            EXPECT_EQ(n.mid(split + 60), o.mid(split));
        }
        t.reset();
        expectSameAsDbfread(path);
        const QJsonObject read = dbfread(path);
        EXPECT_EQ(
            read[QStringLiteral("records")].toArray()[0].toArray()[1].toObject()[QStringLiteral("RA34")].toString(),
            QStringLiteral("0.0"));
    }
}

class FixtureClassTables : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // A class grade table of `students` written by tools/fixtures.py.
    QString write(int students, bool withRa)
    {
        // Each call writes to the same path, so a second table replaces the first, which must be
        // closed by then.
        const QString path = m_dir.filePath(QStringLiteral("01MAT01A.dbf"));
        const QString script = QStringLiteral(
            "import sys\nsys.path.insert(0, sys.argv[1])\nimport fixtures\n"
            "a = fixtures.DEFAULT_ASSIGNMENTS[0]\n"
            "recs = fixtures.class_records(a, int(sys.argv[3]), grades=fixtures.slot_grades(1, 1))\n"
            "recs[1]['_deleted'] = True\n"
            "fixtures.write_dbf(sys.argv[2], fixtures.class_fields(() if sys.argv[4] == '0' else (1, 2, 3)), recs, variant=sys.argv[5])\n");
        // With -c, sys.argv[0] is "-c" itself, so the script's own arguments start at 1, in the
        // order listed here.
        runPython({QStringLiteral("-c"), script, QStringLiteral(TALVERO_SOURCE_DIR "/tools"), path,
                   QString::number(students), withRa ? QStringLiteral("1") : QStringLiteral("0"),
                   QString::fromLatin1(GetParam())});
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_P(FixtureClassTables, ReadsAndGetsTheReinforcementFields)
{
    const QString full = write(45, true);
    expectSameAsDbfread(full);
    QString error;
    {
        auto t = Table::open(full, OpenMode::Shared, &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(t->fields().size(), 144u);
        EXPECT_TRUE(t->isDeleted(2));
    }
    const QString bare = write(45, false);
    auto t = Table::open(bare, OpenMode::Exclusive, &error);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->fields().size(), 132u);
    std::vector<NewNumericField> add;
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= 4; ++n)
            add.push_back({QStringLiteral("ra%1%2").arg(k).arg(n), 5, 2, Decimal()});
    const Value before = t->value(45, QStringLiteral("nota111"));
    ASSERT_TRUE(t->addNumericFields(add, &error)) << error.toStdString();
    EXPECT_EQ(t->value(45, QStringLiteral("nota111")), before);
    ASSERT_TRUE(t->setValue(45, QStringLiteral("ra34"), Value::number(*Decimal::parse(std::string_view("9.75"))),
                            &error));
    t.reset();
    expectSameAsDbfread(bare);
}

// Each string reaches fixtures.write_dbf() as its variant, so the test runs once for each.
INSTANTIATE_TEST_SUITE_P(Variants, FixtureClassTables, ::testing::Values("03", "30"));
