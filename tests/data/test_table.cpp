// Tables written by an independent writer (dbf_tool.py), read and changed through Table,
// checked byte by byte and by dbfread. Every test runs over the 0x03 and the 0x30 variant.

#include "TableTestSupport.h"

#include "data/Table.h"
#include "data/AtomicFile.h"
#include "data/TableFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace talvero;
using namespace tabletest;

namespace {

// Parses an exact decimal; s must be a valid number because the result is dereferenced without a
// check.
Decimal D(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

// A small class table: the kinds of field a class grade table has, a deleted record, a
// blank number and text outside ASCII.
QJsonObject classTableDesc(int version)
{
    QJsonArray fields{field("APELLID", "C", 20), field("NOMBRES", "C", 15),   field("COD_EXT", "C", 2),
                      field("CUAN", "C", 1),     field("nota111", "N", 5, 2), field("NOTA11", "N", 5, 2),
                      field("F11IN", "N", 3),    field("DISC11", "C", 1)};
    QJsonArray records{
        QJsonArray{false, QJsonArray{QStringLiteral("PEREZ LOPEZ"), QStringLiteral("Ana María"), QStringLiteral("01"),
                                     QStringLiteral("S"), QStringLiteral("8.12"), QStringLiteral("10.00"),
                                     QStringLiteral("3"), QStringLiteral("A")}},
        QJsonArray{true, QJsonArray{QStringLiteral("ZAMBRANO"), QStringLiteral("Luis"), QStringLiteral("02"), QString(),
                                    QString(), QString(), QString(), QString()}},
        QJsonArray{false, QJsonArray{QStringLiteral("ÑUÑEZ"), QStringLiteral("Pedro"), QStringLiteral("01"), QString(),
                                     QStringLiteral("4.35"), QStringLiteral("0.00"), QStringLiteral("0"),
                                     QStringLiteral("B")}},
    };
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("mark"), 3},
                       {QStringLiteral("fields"), fields},
                       {QStringLiteral("records"), records}};
}

// Byte ranges [from, to) of the file that a change may touch.
bool onlyChangedIn(const QByteArray& before, const QByteArray& after,
                   const std::vector<std::pair<qint64, qint64>>& allowed)
{
    if (before.size() != after.size())
        return false;
    for (qint64 i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        bool ok = false;
        for (const auto& [from, to] : allowed)
            ok = ok || (i >= from && i < to);
        if (!ok)
            return false;
    }
    return true;
}

// recno counts from 1, as in Table, while the array counts from 0. Each entry is the deleted flag
// followed by an object of values, whose keys are case-sensitive: "nota111" and "NOTA11" have to
// be written as in the table.
QJsonObject recordOf(const QJsonObject& read, int recno)
{
    return read[QStringLiteral("records")].toArray()[recno - 1].toArray()[1].toObject();
}

}  // namespace

class TableVariant : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("01MAT01A.dbf"));
        writeTable(m_path, classTableDesc(GetParam()));
        ASSERT_TRUE(QFile::exists(m_path));
        m_original = fileBytes(m_path);
    }
    void TearDown() override { setAtomicWriteFaultForTesting(nullptr); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
    // therefore be null, and callers check it before use.
    std::unique_ptr<Table> openTable(OpenMode mode = OpenMode::Exclusive)
    {
        QString error;
        auto t = Table::open(m_path, mode, &error);
        EXPECT_TRUE(t) << error.toStdString();
        return t;
    }
    // The fixed part of 32 bytes, eight descriptors of 32 and the terminator make 289. Version
    // 0x30 adds a backlink area of 263 bytes, which gives 552.
    qint64 headerLength() const { return GetParam() >= 0x30 ? 32 + 8 * 32 + 1 + 263 : 32 + 8 * 32 + 1; }
    // The first 1 is the deletion flag, the rest are the field widths in order: 53 bytes in all.
    static constexpr int kRecordLength = 1 + 20 + 15 + 2 + 1 + 5 + 5 + 3 + 1;

    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_original;
};

TEST_P(TableVariant, ReadsFieldsAndValuesAsStored)
{
    auto t = openTable(OpenMode::Shared);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->version(), GetParam());
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->codePage(), 1252);
    EXPECT_EQ(t->name(), QStringLiteral("01MAT01A"));
    EXPECT_EQ(t->lastUpdate(), QDate(2024, 5, 17));  // stored as year - 1900
    ASSERT_EQ(t->fields().size(), 8u);
    EXPECT_EQ(t->fields()[4].name, QStringLiteral("nota111"));
    // 39, because the offset counts from the start of the record and so includes the deletion
    // flag.
    EXPECT_EQ(t->fields()[4].offset, 1 + 20 + 15 + 2 + 1);
    EXPECT_EQ(t->fields()[4].length, 5);
    EXPECT_EQ(t->fields()[4].decimals, 2);
    EXPECT_EQ(t->fieldIndex(QStringLiteral("NOTA111")), 4);
    // "Nota11" must find field 5 and not stop at field 4, whose name merely begins with it.
    EXPECT_EQ(t->fieldIndex(QStringLiteral("Nota11")), 5);
    EXPECT_FALSE(t->hasField(QStringLiteral("ra11")));

    // Text comes back padded to the full field width, here 11 characters and 9 spaces; callers
    // that want it bare trim it.
    EXPECT_EQ(t->value(1, QStringLiteral("apellid")).asText(), QStringLiteral("PEREZ LOPEZ         "));
    EXPECT_EQ(t->value(1, QStringLiteral("nombres")).asText(), QStringLiteral("Ana María      "));
    EXPECT_EQ(t->value(3, QStringLiteral("apellid")).asText().trimmed(), QStringLiteral("ÑUÑEZ"));
    EXPECT_EQ(t->value(1, QStringLiteral("nota111")).asNumber(), D("8.12"));
    EXPECT_EQ(t->value(3, QStringLiteral("nota111")).asNumber(), D("4.35"));
    EXPECT_EQ(t->value(1, QStringLiteral("nota11")).asNumber(), D("10"));
    EXPECT_EQ(t->value(1, QStringLiteral("f11in")).asNumber(), D("3"));
    // A blank number still reads as a number, with the value 0. Only rawField can tell it from a
    // stored 0.00.
    const Value blank = t->value(2, QStringLiteral("nota111"));
    EXPECT_EQ(blank.kind(), ValueKind::Number);
    EXPECT_TRUE(blank.asNumber().isZero());
    // The record number counts from 1 but the field index from 0, so this is nota111 of the first
    // record, aligned to the right in 5 characters.
    EXPECT_EQ(t->rawField(1, 4), QByteArray(" 8.12"));

    EXPECT_FALSE(t->isDeleted(1));
    // The flag only marks the record: it is still counted and its values stay readable.
    EXPECT_TRUE(t->isDeleted(2));
    EXPECT_EQ(t->value(2, QStringLiteral("apellid")).asText().trimmed(), QStringLiteral("ZAMBRANO"));

    // At the end: blank or 0 of the kind; elsewhere out of range: undefined.
    EXPECT_EQ(t->value(4, QStringLiteral("apellid")).asText(), QString(20, QLatin1Char(' ')));
    EXPECT_EQ(t->value(4, QStringLiteral("nota11")), Value::number(Decimal()));
    EXPECT_TRUE(t->value(0, QStringLiteral("nota11")).isUndefined());
    EXPECT_TRUE(t->value(1, QStringLiteral("nofield")).isUndefined());
    EXPECT_TRUE(t->rawField(5, 0).isEmpty());
}

TEST_P(TableVariant, WritesThroughOnlyTheFieldAndTheDate)
{
    auto t = openTable();
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(t->setValue(1, QStringLiteral("NOTA111"), Value::number(D("9.5")), &error)) << error.toStdString();
    ASSERT_TRUE(t->setValue(3, QStringLiteral("disc11"), Value::text(QStringLiteral("C")), &error));
    ASSERT_TRUE(t->setValue(2, QStringLiteral("nombres"), Value::text(QStringLiteral("José Ignacio de la Torre")),
                            &error));
    ASSERT_TRUE(t->setValue(3, QStringLiteral("nota11"), Value::number(D("-0.5")), &error));

    // Written at once: the file already holds it while the table is open.
    const QByteArray after = fileBytes(m_path);
    const qint64 hl = headerLength();
    auto fieldRange = [&](int recno, int offset, int length) {
        const qint64 from = hl + qint64(recno - 1) * kRecordLength + offset;
        return std::pair<qint64, qint64>(from, from + length);
    };
    EXPECT_TRUE(onlyChangedIn(
        m_original, after,
        {{1, 4}, fieldRange(1, 39, 5), fieldRange(3, 52, 1), fieldRange(2, 21, 15), fieldRange(3, 44, 5)}));
    EXPECT_EQ(after.size(), m_original.size());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(int(after[1]), today.year() % 100);
    EXPECT_EQ(int(after[2]), today.month());
    EXPECT_EQ(int(after[3]), today.day());
    EXPECT_EQ(after.mid(fieldRange(1, 39, 5).first, 5), QByteArray(" 9.50"));
    EXPECT_EQ(after.mid(fieldRange(3, 44, 5).first, 5), QByteArray("-0.50"));
    EXPECT_EQ(t->value(1, QStringLiteral("nota111")).asNumber(), D("9.5"));

    const QJsonObject read = dbfread(m_path);
    EXPECT_EQ(recordOf(read, 1)[QStringLiteral("nota111")].toString(), QStringLiteral("9.5"));
    EXPECT_EQ(recordOf(read, 1)[QStringLiteral("NOTA11")].toString(), QStringLiteral("10.0"));
    EXPECT_EQ(recordOf(read, 3)[QStringLiteral("DISC11")].toString(), QStringLiteral("C"));
    EXPECT_EQ(recordOf(read, 3)[QStringLiteral("NOTA11")].toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(recordOf(read, 2)[QStringLiteral("NOMBRES")].toString(), QStringLiteral("José Ignacio de"));
    EXPECT_EQ(recordOf(read, 3)[QStringLiteral("APELLID")].toString(), QStringLiteral("ÑUÑEZ"));
    EXPECT_TRUE(read[QStringLiteral("records")].toArray()[1].toArray()[0].toBool());
}

TEST_P(TableVariant, RefusesWhatDoesNotFitAndWritesNothing)
{
    auto t = openTable();
    ASSERT_TRUE(t);
    struct Case {
        int recno;
        const char* field;
        Value value;
    } cases[] = {
        {1, "nota111", Value::number(D("100"))},    // wider than 5 with 2 decimals
        {1, "nota111", Value::number(D("8.125"))},  // more decimals than the field
        {1, "nota111", Value::number(D("-10"))},    // "-10.00" is 6 wide
        {1, "f11in", Value::number(D("1000"))},
        {1, "f11in", Value::number(D("1.5"))},
        {1, "nota111", Value::text(QStringLiteral("8"))},  // wrong kind
        {1, "disc11", Value::number(D("1"))},
        {1, "disc11", Value()},
        {1, "nombres", Value::text(QStringLiteral("Жанна"))},  // not in code page 1252
        {0, "nota111", Value::number(D("1"))},
        {4, "nota111", Value::number(D("1"))},  // at the end: nothing is written
        {1, "nota999", Value::number(D("1"))},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(t->setValue(c.recno, QString::fromLatin1(c.field), c.value, &error)) << c.field;
        EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf"))) << error.toStdString();
    }
    EXPECT_EQ(fileBytes(m_path), m_original);
    QString error;
    EXPECT_FALSE(t->replaceAll(QStringLiteral("nota11"), Value::number(D("99.999")), {}, &error));
    EXPECT_EQ(fileBytes(m_path), m_original);
    // The widest values that fit.
    EXPECT_TRUE(t->setValue(1, QStringLiteral("nota111"), Value::number(D("99.99")), &error));
    EXPECT_TRUE(t->setValue(1, QStringLiteral("nota11"), Value::number(D("-9.99")), &error));
    EXPECT_TRUE(t->setValue(1, QStringLiteral("f11in"), Value::number(D("999")), &error));
    EXPECT_TRUE(t->setValue(1, QStringLiteral("nota111"), Value::number(D("7.100000")), &error));
    EXPECT_EQ(t->rawField(1, 4), QByteArray(" 7.10"));
}

TEST_P(TableVariant, ReplacesWhereThePredicateHolds)
{
    auto t = openTable();
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(t->replaceAll(
        QStringLiteral("NOTA11"), Value::number(D("6.5")), [](int r) { return r != 2; }, &error));
    EXPECT_EQ(t->value(1, QStringLiteral("nota11")).asNumber(), D("6.5"));
    EXPECT_TRUE(t->value(2, QStringLiteral("nota11")).asNumber().isZero());
    EXPECT_EQ(t->rawField(2, 5), QByteArray("     "));
    ASSERT_TRUE(t->replaceAll(QStringLiteral("nota111"), Value::number(Decimal()), {}, &error));
    const QJsonObject read = dbfread(m_path);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(recordOf(read, r)[QStringLiteral("nota111")].toString(), QStringLiteral("0.0")) << r;
    EXPECT_EQ(recordOf(read, 3)[QStringLiteral("NOTA11")].toString(), QStringLiteral("6.5"));
    EXPECT_EQ(fileBytes(m_path).size(), m_original.size());
}

TEST_P(TableVariant, AddsFieldsBesideAndKeepsEverythingElse)
{
    auto t = openTable();
    ASSERT_TRUE(t);
    std::vector<NewNumericField> add;
    for (int n = 1; n <= 4; ++n)
        add.push_back({QStringLiteral("ra1%1").arg(n), 5, 2, Decimal()});
    QString error;
    ASSERT_TRUE(t->addNumericFields(add, &error)) << error.toStdString();

    const QByteArray after = fileBytes(m_path);
    EXPECT_EQ(fileBytes(m_dir.filePath(QStringLiteral("01MAT01A.bak"))), m_original);
    const qint64 oldHl = headerLength();
    const qint64 newHl = oldHl + 4 * 32;
    const int newRl = kRecordLength + 20;
    ASSERT_EQ(after.size(), newHl + 3 * newRl + 1);
    EXPECT_EQ(after.back(), '\x1A');
    // Header bytes as they were, but the date and the two lengths.
    EXPECT_EQ(after.mid(0, 1), m_original.mid(0, 1));
    EXPECT_EQ(after.mid(4, 4), m_original.mid(4, 4));
    EXPECT_EQ(after.mid(12, 20), m_original.mid(12, 20));
    EXPECT_EQ(quint8(after[8]) | quint8(after[9]) << 8, newHl);
    EXPECT_EQ(quint8(after[10]) | quint8(after[11]) << 8, newRl);
    // Old descriptors: the same bytes (the newer variant's offsets did not move: the new
    // fields come last). The terminator and the backlink area follow the new ones.
    EXPECT_EQ(after.mid(32, 8 * 32), m_original.mid(32, 8 * 32));
    EXPECT_EQ(after.mid(32 + 12 * 32, oldHl - (32 + 8 * 32)), m_original.mid(32 + 8 * 32, oldHl - (32 + 8 * 32)));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(after.mid(newHl + r * newRl, kRecordLength),
                  m_original.mid(oldHl + r * kRecordLength, kRecordLength));
        EXPECT_EQ(after.mid(newHl + r * newRl + kRecordLength, 20), QByteArray(" 0.00 0.00 0.00 0.00"));
    }
    bool ok = false;
    const QJsonObject read = dbfread(m_path, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(read[QStringLiteral("fields")].toArray().size(), 12);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(recordOf(read, r)[QStringLiteral("RA14")].toString(), QStringLiteral("0.0"));
        EXPECT_EQ(recordOf(read, r)[QStringLiteral("COD_EXT")].toString(),
                  r == 2 ? QStringLiteral("02") : QStringLiteral("01"));
    }
    EXPECT_EQ(recordOf(read, 1)[QStringLiteral("nota111")].toString(), QStringLiteral("8.12"));
    EXPECT_TRUE(read[QStringLiteral("records")].toArray()[1].toArray()[0].toBool());

    // Still open and still held exclusively; the new fields take writes.
    EXPECT_TRUE(t->hasField(QStringLiteral("RA13")));
    EXPECT_EQ(t->value(2, QStringLiteral("apellid")).asText().trimmed(), QStringLiteral("ZAMBRANO"));
    ASSERT_TRUE(t->setValue(3, QStringLiteral("ra12"), Value::number(D("7.25")), &error));
    EXPECT_EQ(recordOf(dbfread(m_path), 3)[QStringLiteral("RA12")].toString(), QStringLiteral("7.25"));
    EXPECT_FALSE(Table::open(m_path, OpenMode::Exclusive, &error));
    EXPECT_FALSE(Table::open(m_path, OpenMode::Shared, &error));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());

    // A second group after the first; an existing name is refused and changes nothing.
    const QByteArray once = fileBytes(m_path);
    EXPECT_FALSE(t->addNumericFields({{QStringLiteral("RA11"), 5, 2, Decimal()}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf")));
    EXPECT_EQ(fileBytes(m_path), once);
    ASSERT_TRUE(t->addNumericFields({{QStringLiteral("ra21"), 5, 2, D("1.5")}}, &error));
    EXPECT_EQ(fileBytes(m_dir.filePath(QStringLiteral("01MAT01A.bak"))), once);
    EXPECT_EQ(t->value(1, QStringLiteral("ra21")).asNumber(), D("1.5"));
    EXPECT_EQ(t->value(1, QStringLiteral("ra12")).asNumber(), Decimal());
}

TEST_P(TableVariant, FailedRewriteLeavesTheOriginal)
{
    for (const char* step : {"create", "write", "sync", "backup", "rename"}) {
        static const char* failing;
        failing = step;
        setAtomicWriteFaultForTesting([](const char* s) { return std::strcmp(s, failing) != 0; });
        auto t = openTable();
        ASSERT_TRUE(t);
        QString error;
        EXPECT_FALSE(t->addNumericFields({{QStringLiteral("ra11"), 5, 2, Decimal()}}, &error)) << step;
        EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf"))) << error.toStdString();
        EXPECT_EQ(fileBytes(m_path), m_original) << step;
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty()) << step;
        // The table stays open as it was, lock included.
        EXPECT_FALSE(t->hasField(QStringLiteral("ra11")));
        EXPECT_EQ(t->value(1, QStringLiteral("nota111")).asNumber(), D("8.12"));
        EXPECT_FALSE(Table::open(m_path, OpenMode::Exclusive, &error));
    }
}

TEST_P(TableVariant, AddingFieldsNeedsAnExclusiveOpening)
{
    auto t = openTable(OpenMode::Shared);
    ASSERT_TRUE(t);
    QString error;
    EXPECT_FALSE(t->addNumericFields({{QStringLiteral("ra11"), 5, 2, Decimal()}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exclusiva")));
    EXPECT_EQ(fileBytes(m_path), m_original);
    // The refusal comes before any work on disk, so not even a backup is left behind.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("01MAT01A.bak"))));
}

TEST_P(TableVariant, LocksAgainstOtherOpenings)
{
    QString error;
    {
        // The inner block matters: first closes at its end and frees the file for the openings
        // that follow. Classic fcntl record locks never conflict within one process, so refusing
        // these openings takes more than those.
        auto first = openTable(OpenMode::Exclusive);
        ASSERT_TRUE(first);
        EXPECT_FALSE(Table::open(m_path, OpenMode::Exclusive, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf")) && error.contains(QStringLiteral("uso")))
            << error.toStdString();
        EXPECT_FALSE(Table::open(m_path, OpenMode::Shared, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("exclusiva")));
    }
    {
        // Any number of readers may share the table, but one shared opening is enough to keep an
        // exclusive one out.
        auto a = openTable(OpenMode::Shared);
        auto b = openTable(OpenMode::Shared);
        EXPECT_TRUE(a && b);
        EXPECT_FALSE(Table::open(m_path, OpenMode::Exclusive, &error));
    }
    EXPECT_TRUE(openTable(OpenMode::Exclusive));  // released when closed
}

TEST_P(TableVariant, LocksAgainstAnotherProcess)
{
    // A child process takes a record lock on the whole file (fcntl, as lockf does).
    auto holdWith = [&](const char* kind) {
        auto* p = new QProcess;
        p->start(QStringLiteral(TALVERO_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'r+b')\nfcntl.lockf(f,fcntl.%1)\n"
                                 "print('held',flush=True)\nsys.stdin.read()\n")
                      .arg(QString::fromLatin1(kind)),
                  m_path});
        EXPECT_TRUE(p->waitForReadyRead(20000));
        EXPECT_EQ(p->readAllStandardOutput().trimmed(), QByteArray("held"));
        return std::unique_ptr<QProcess>(p);
    };
    auto release = [](std::unique_ptr<QProcess> p) {
        p->closeWriteChannel();
        p->waitForFinished(20000);
    };
    QString error;
    auto ex = holdWith("LOCK_EX");
    EXPECT_FALSE(Table::open(m_path, OpenMode::Exclusive, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("01MAT01A.dbf")));
    EXPECT_FALSE(Table::open(m_path, OpenMode::Shared, &error));
    release(std::move(ex));
    auto sh = holdWith("LOCK_SH");
    EXPECT_FALSE(Table::open(m_path, OpenMode::Exclusive, &error));
    EXPECT_TRUE(openTable(OpenMode::Shared));
    release(std::move(sh));

    // And the other way round: our exclusive opening keeps the child out.
    auto t = openTable(OpenMode::Exclusive);
    ASSERT_TRUE(t);
    bool ok = false;
    const QByteArray out = runPython(
        {QStringLiteral("-c"),
         QStringLiteral(
             "import fcntl,sys\nf=open(sys.argv[1],'r+b')\ntry:\n fcntl.lockf(f,fcntl.LOCK_EX|fcntl.LOCK_NB)\n"
             " print('got')\nexcept OSError:\n print('refused')\n"),
         m_path},
        &ok);
    EXPECT_EQ(out.trimmed(), QByteArray("refused"));
}

TEST_P(TableVariant, ProgramsStartedAfterAddingFieldsHoldNoLock)
{
    // A program started later (the spreadsheet application) must not inherit the table's
    // descriptor, or its lock would outlive the closing of the table.
    auto t = openTable(OpenMode::Exclusive);
    ASSERT_TRUE(t);
    QString error;
    // Done before the child starts, because the rewrite leaves the table on a newly opened file,
    // whose descriptor must be kept from child processes just like the first one.
    ASSERT_TRUE(t->addNumericFields({{QStringLiteral("ra11"), 5, 2, Decimal()}}, &error)) << error.toStdString();
    QProcess child;
    child.start(QStringLiteral(TALVERO_PYTHON),
                {QStringLiteral("-c"), QStringLiteral("import sys\nprint('up',flush=True)\nsys.stdin.read()\n")});
    // The line "up" proves that the child is running. It stays alive while the table is closed and
    // opened again, so an inherited descriptor would still hold the lock at that moment.
    ASSERT_TRUE(child.waitForReadyRead(20000));
    t.reset();
    EXPECT_TRUE(Table::open(m_path, OpenMode::Exclusive, &error)) << error.toStdString();
    child.closeWriteChannel();
    child.waitForFinished(20000);
}

TEST_P(TableVariant, RefusesMalformedTablesAndWritesNothing)
{
    const qint64 hl = headerLength();
    // Both helpers take the bytes by value and so change a copy, leaving m_original whole. Numbers
    // are stored low byte first: 300 becomes 0x2C and 1.
    auto withU16 = [](QByteArray b, int at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char(v >> 8);
        return b;
    };
    auto withByte = [](QByteArray b, qint64 at, char v) {
        b[at] = v;
        return b;
    };
    // reasonPart is a piece of the expected message, so a case passes only when it is refused for
    // its own reason. For example, a first field of 200 bytes brings the sum to 233 against a
    // record length of 53, and a header length of 33 leaves no room for a descriptor.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reasonPart;
    } cases[] = {
        {"truncated header", m_original.left(20), "más corto"},
        {"truncated records", m_original.left(hl + kRecordLength), "no caben"},
        {"header longer than file", withU16(m_original, 8, int(m_original.size()) + 10), "encabezado"},
        {"record count too large", withByte(m_original, 4, 50), "no caben"},
        {"no terminator", withByte(m_original, 32 + 8 * 32, 'X'), "fin de la lista"},
        {"record length 1", withU16(m_original, 10, 1), "registro"},
        {"lengths disagree", withU16(m_original, 10, kRecordLength + 1), "suman"},
        {"field longer than record", withByte(m_original, 32 + 16, char(200)), "suman"},
        {"header too short for a field", withU16(m_original, 8, 33), "encabezado"},
        {"empty file", QByteArray(), "más corto"},
    };
    const QString bad = m_dir.filePath(QStringLiteral("bad.dbf"));
    for (const Case& c : cases) {
        putBytes(bad, c.bytes);
        // The exclusive mode is tried as well because it opens the file for writing; the bytes
        // must be the same after either refusal.
        for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
            QString error;
            EXPECT_FALSE(Table::open(bad, mode, &error)) << c.what;
            EXPECT_TRUE(error.contains(QStringLiteral("bad.dbf"))) << c.what << ": " << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reasonPart))) << c.what << ": " << error.toStdString();
            EXPECT_EQ(fileBytes(bad), c.bytes) << c.what;
        }
    }
    if (GetParam() >= 0x30) {
        // No room for the backlink area inside the header length.
        QByteArray shortHeader = m_original.left(32 + 8 * 32 + 1) + m_original.mid(hl);
        shortHeader = withU16(shortHeader, 8, 32 + 8 * 32 + 1);
        putBytes(bad, shortHeader);
        QString error;
        EXPECT_FALSE(Table::open(bad, OpenMode::Shared, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("enlace"))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(Table::open(m_dir.filePath(QStringLiteral("missing.dbf")), OpenMode::Shared, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.dbf")));
    // A folder is not a table, although its path exists.
    EXPECT_FALSE(Table::open(m_dir.path(), OpenMode::Shared, &error));
}

TEST_P(TableVariant, ReadsWithoutTheEndMark)
{
    QJsonObject desc = classTableDesc(GetParam());
    desc[QStringLiteral("eof")] = false;
    writeTable(m_path, desc);
    auto t = openTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->value(3, QStringLiteral("disc11")).asText(), QStringLiteral("B"));
    QString error;
    ASSERT_TRUE(t->setValue(3, QStringLiteral("disc11"), Value::text(QStringLiteral("E")), &error));
    EXPECT_EQ(fileBytes(m_path).size(), m_original.size() - 1);  // a field write never adds the mark
    EXPECT_EQ(fileBytes(m_path).back(), 'E');
}

// Runs each TEST_P of the fixture once per version. The function turns the parameter into the end
// of the test's name, v03 or v30, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Versions, TableVariant, ::testing::Values(0x03, 0x30),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 0x03 ? "v03" : "v30"; });

// Dates, logicals and the binary types of the newer variant: written through our layer,
// read back by dbfread and by us.
TEST(TableKinds, WritesDatesLogicalsAndBinaryNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kinds.dbf"));
    const QJsonArray zeros8{0, 0, 0, 0, 0, 0, 0, 0};
    // A QJsonValue: a lone array in braces would be copied instead of nested.
    const QJsonValue record(QJsonArray{
        false, QJsonArray{QString(), QStringLiteral("?"), QJsonArray{0, 0, 0, 0}, zeros8, zeros8, zeros8}});
    writeTable(path, QJsonObject{
                         {QStringLiteral("version"), 0x30},
                         {QStringLiteral("fields"),
                          QJsonArray{field("DAY", "D", 8), field("OK", "L", 1), field("ID", "I", 4),
                                     field("PRICE", "Y", 8, 4), field("AT", "T", 8), field("RATE", "B", 8, 2)}},
                         {QStringLiteral("records"), QJsonArray{record}},
                     });
    QString error;
    auto t = Table::open(path, OpenMode::Exclusive, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->value(1, QStringLiteral("day")), Value::date(QDate()));
    EXPECT_EQ(t->value(1, QStringLiteral("ok")), Value::logical(false));
    EXPECT_EQ(t->value(1, QStringLiteral("id")), Value::number(Decimal()));
    EXPECT_TRUE(t->value(1, QStringLiteral("at")).asDateTime().isNull());

    const QDateTime at(QDate(2014, 1, 20), QTime(13, 45, 30));
    ASSERT_TRUE(t->setValue(1, QStringLiteral("day"), Value::date(QDate(2014, 1, 20)), &error)) << error.toStdString();
    ASSERT_TRUE(t->setValue(1, QStringLiteral("ok"), Value::logical(true), &error));
    ASSERT_TRUE(t->setValue(1, QStringLiteral("id"), Value::number(Decimal::fromInt(-42)), &error));
    ASSERT_TRUE(t->setValue(1, QStringLiteral("price"), Value::number(D("32.3801")), &error));
    ASSERT_TRUE(t->setValue(1, QStringLiteral("at"), Value::dateTime(at), &error));
    ASSERT_TRUE(t->setValue(1, QStringLiteral("rate"), Value::number(D("8.12")), &error));
    EXPECT_FALSE(t->setValue(1, QStringLiteral("id"), Value::number(D("1.5")), &error));
    EXPECT_FALSE(t->setValue(1, QStringLiteral("price"), Value::number(D("0.00001")), &error));
    EXPECT_FALSE(t->setValue(1, QStringLiteral("id"), Value::number(D("3000000000")), &error));

    EXPECT_EQ(t->value(1, QStringLiteral("day")).asDate(), QDate(2014, 1, 20));
    EXPECT_TRUE(t->value(1, QStringLiteral("ok")).asLogical());
    EXPECT_EQ(t->value(1, QStringLiteral("id")).asNumber(), Decimal::fromInt(-42));
    EXPECT_EQ(t->value(1, QStringLiteral("price")).asNumber(), D("32.3801"));
    EXPECT_EQ(t->value(1, QStringLiteral("at")).asDateTime(), at);
    EXPECT_EQ(t->value(1, QStringLiteral("rate")).asNumber(), D("8.12"));

    const QJsonObject rec = recordOf(dbfread(path), 1);
    EXPECT_EQ(rec[QStringLiteral("DAY")].toString(), QStringLiteral("2014-01-20"));
    EXPECT_TRUE(rec[QStringLiteral("OK")].toBool());
    EXPECT_EQ(rec[QStringLiteral("ID")].toString(), QStringLiteral("-42"));
    EXPECT_EQ(rec[QStringLiteral("PRICE")].toString(), QStringLiteral("32.3801"));
    EXPECT_EQ(rec[QStringLiteral("AT")].toString(), QStringLiteral("2014-01-20T13:45:30"));
    EXPECT_EQ(rec[QStringLiteral("RATE")].toString(), QStringLiteral("8.12"));
}

// A table the user may not write (a read-only file; as root an immutable one) opens
// shared for reading, refuses writes and refuses an exclusive opening.
TEST(TableReadOnly, OpensSharedForReadingOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("g_prof_tmp.dbf"));
    writeTable(path, classTableDesc(0x03));
    const QByteArray before = fileBytes(path);
    struct Unlock {
        QString path;
        ~Unlock() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } unlock{path};
    if (::geteuid() == 0)
        ASSERT_EQ(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}), 0)
            << "chattr +i needs an ext4-like folder";
    else
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QString error;
    EXPECT_FALSE(Table::open(path, OpenMode::Exclusive, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("g_prof_tmp.dbf")) && error.contains(QStringLiteral("permiso")))
        << error.toStdString();
    auto t = Table::open(path, OpenMode::Shared, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->value(1, QStringLiteral("nota111")).asNumber(), D("8.12"));
    EXPECT_FALSE(t->setValue(1, QStringLiteral("nota111"), Value::number(D("1")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("lectura"))) << error.toStdString();
    EXPECT_FALSE(t->replaceAll(QStringLiteral("nota111"), Value::number(D("1")), {}, &error));
    EXPECT_EQ(fileBytes(path), before);
}

// Names from the folder and the table ("%2" in a folder name, "%3" in a field name) are
// quoted in the messages as they are.
TEST(TableMessages, QuoteNamesAsTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a%2b")));
    const QString path = dir.filePath(QStringLiteral("a%2b/01MAT01A.dbf"));
    // QJsonValues: a lone array in braces would be copied instead of nested.
    const QJsonValue onlyField(field("N%3", "N", 5, 2));
    const QJsonValue onlyRecord(QJsonArray{false, QJsonArray{QStringLiteral("1.00")}});
    writeTable(path, QJsonObject{{QStringLiteral("version"), 3},
                                 {QStringLiteral("fields"), QJsonArray{onlyField}},
                                 {QStringLiteral("records"), QJsonArray{onlyRecord}}});
    QString error;
    auto t = Table::open(path, OpenMode::Shared, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_FALSE(t->setValue(9, QStringLiteral("N%3"), Value::number(D("1")), &error));
    EXPECT_EQ(error, QStringLiteral("La tabla %1 no tiene el registro 9.").arg(path));
    EXPECT_FALSE(t->setValue(1, QStringLiteral("N%3"), Value::number(D("100")), &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("el valor 100 no cabe en el campo N%3 (ancho 5, 2 decimales).")))
        << error.toStdString();
}

// Opening a table this user may not read says so, shared or exclusive; one that can be read
// but not written is refused an exclusive opening for want of write permission. Root reads
// everything: the openings then run in a child process under the nobody account.
TEST(TableReadOnly, RefusalsNameTheMissingPermission)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    const QString unreadable = dir.filePath(QStringLiteral("0sin_lectura.dbf"));
    const QString readOnly = dir.filePath(QStringLiteral("0solo_lectura.dbf"));
    writeTable(unreadable, classTableDesc(0x03));
    writeTable(readOnly, classTableDesc(0x03));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFile::WriteOwner | QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadOther));

    auto messages = [&] {
        QStringList out;
        for (const QString& p : {unreadable, readOnly})
            for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
                QString error;
                out << (Table::open(p, mode, &error) ? QStringLiteral("abierta") : error);
            }
        return out.join(QLatin1Char('\n'));
    };
    QString got;
    if (::geteuid() != 0) {
        got = messages();
    } else {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const QByteArray text = messages().toUtf8();
            const bool written = ::write(fds[1], text.constData(), size_t(text.size())) == text.size();
            ::_exit(written ? 0 : 3);
        }
        ::close(fds[1]);
        QByteArray bytes;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
            bytes.append(buf, qsizetype(n));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        got = QString::fromUtf8(bytes);
    }
    EXPECT_EQ(
        got,
        (QStringList{
             QStringLiteral("No se puede abrir la tabla %1: no hay permiso para leerla.").arg(unreadable),
             QStringLiteral("No se puede abrir la tabla %1: no hay permiso para leerla.").arg(unreadable),
             QStringLiteral("No se puede abrir la tabla %1 en forma exclusiva: no hay permiso para escribir en ella.")
                 .arg(readOnly),
             QStringLiteral("abierta")})
            .join(QLatin1Char('\n')))
        << got.toStdString();
}
