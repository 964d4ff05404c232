// Written tables reach the disk a short while after the last write, never inside the write,
// and at once when they are closed. A seam counts the flushes and the thread that did each.

#include "TableTestSupport.h"

#include "data/DiskFlusher.h"
#include "data/NativeName.h"
#include "data/Table.h"
#include "data/WorkAreas.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace talvero;
using namespace tabletest;

namespace {

struct Flush {
    QString path;
    std::thread::id thread;
    std::chrono::steady_clock::time_point when;
};

std::mutex g_mutex;
std::vector<Flush> g_flushes;

void record(const QString& path)
{
    std::lock_guard lock(g_mutex);
    g_flushes.push_back({path, std::this_thread::get_id(), std::chrono::steady_clock::now()});
}

std::vector<Flush> flushes()
{
    std::lock_guard lock(g_mutex);
    return g_flushes;
}

int failingSync(int)
{
    errno = EIO;
    return -1;
}

// Waits until `count` flushes have been seen, at most `ms`.
bool waitForFlushes(size_t count, int ms = 3000)
{
    QElapsedTimer waited;
    waited.start();
    while (flushes().size() < count && waited.elapsed() < ms)
        QThread::msleep(10);
    return flushes().size() >= count;
}

class DiskFlushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("01MAT01A.dbf"));
        const QJsonArray fields{field("APELLID", "C", 20), field("NOTA111", "N", 5, 2)};
        QJsonArray records;
        for (int i = 0; i < 3; ++i)
            records.append(QJsonArray{false, QJsonArray{QStringLiteral("PEREZ"), QStringLiteral("1.00")}});
        writeTable(m_path, QJsonObject{{QStringLiteral("version"), 3},
                                       {QStringLiteral("mark"), 3},
                                       {QStringLiteral("fields"), fields},
                                       {QStringLiteral("records"), records}});
        ASSERT_TRUE(QFile::exists(m_path));
        {
            std::lock_guard lock(g_mutex);
            g_flushes.clear();
        }
        setDiskFlushObserverForTesting(&record);
    }
    void TearDown() override
    {
        // Let a flush still due run while the observer is set, then drop it.
        QThread::msleep(DiskFlusher::kDelay.count() + 200);
        setDiskFlushObserverForTesting(nullptr);
        setDiskSyncForTesting(nullptr);
    }

    std::unique_ptr<Table> open(OpenMode mode = OpenMode::Exclusive)
    {
        QString error;
        auto t = Table::open(m_path, mode, &error);
        EXPECT_TRUE(t) << error.toStdString();
        return t;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

}  // namespace

TEST_F(DiskFlushTest, TypingIsFlushedOnceSoonAfterAndNeverInsideTheWrite)
{
    auto t = open();
    ASSERT_TRUE(t);
    std::chrono::steady_clock::time_point lastWrite;
    for (int i = 0; i < 30; ++i) {  // a burst of typing: grades, the partial grade, the header date
        ASSERT_TRUE(t->setValue(1 + i % 3, QStringLiteral("nota111"), Value::number(Decimal::fromInt(i % 10))));
        lastWrite = std::chrono::steady_clock::now();
    }
    EXPECT_TRUE(flushes().empty()) << "a write waited for the disk";

    QElapsedTimer waited;
    waited.start();
    while (flushes().empty() && waited.elapsed() < 3000)
        QThread::msleep(10);
    const std::vector<Flush> seen = flushes();
    ASSERT_EQ(seen.size(), 1u) << "the burst shares one flush";
    EXPECT_EQ(seen[0].path, m_path);
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    EXPECT_LT(seen[0].when - lastWrite, std::chrono::seconds(1));

    // A later write is flushed again.
    ASSERT_TRUE(t->setValue(2, QStringLiteral("apellid"), Value::text(QStringLiteral("LOPEZ"))));
    waited.restart();
    while (flushes().size() < 2 && waited.elapsed() < 3000)
        QThread::msleep(10);
    EXPECT_EQ(flushes().size(), 2u);
}

TEST_F(DiskFlushTest, ClosingFlushesAtOnceOnlyWhatWasWritten)
{
    WorkAreas areas;
    QString error;
    ASSERT_TRUE(areas.open(area::kClassTable, m_path, OpenMode::Exclusive, &error)) << error.toStdString();
    ASSERT_TRUE(areas.area(area::kClassTable)->set(QStringLiteral("nota111"), Value::number(Decimal::fromInt(7))));
    areas.closeAll();
    std::vector<Flush> seen = flushes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, m_path);
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());

    // Nothing is left to flush later, and a table only read is never flushed.
    auto t = open(OpenMode::Shared);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->value(1, QStringLiteral("nota111")).asNumber(), Decimal::fromInt(7));
    t.reset();
    QThread::msleep(DiskFlusher::kDelay.count() + 300);
    EXPECT_EQ(flushes().size(), 1u);
}

TEST_F(DiskFlushTest, TableThatGainedFieldsIsFlushedThroughItsNewFile)
{
    auto t = open();
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(t->addNumericFields({{QStringLiteral("ra11"), 5, 2, Decimal()}}, &error)) << error.toStdString();
    ASSERT_TRUE(t->setValue(3, QStringLiteral("ra11"), Value::number(Decimal::fromInt(4)), &error));
    t.reset();
    ASSERT_EQ(flushes().size(), 1u);
    const QJsonObject read = dbfread(m_path);
    EXPECT_EQ(read[QStringLiteral("records")].toArray()[2].toArray()[1].toObject()[QStringLiteral("RA11")].toString(),
              QStringLiteral("4.0"));
}

// A flush of the flusher's thread that fails is told by the next flush or closing of the
// table, and once only when the disk works again; while the disk fails, every flush says so.
TEST_F(DiskFlushTest, FailedBackgroundFlushIsToldAtTheNextFlushOrClosing)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "flush");
        {
            std::lock_guard lock(g_mutex);
            g_flushes.clear();
        }
        WorkAreas areas;
        QString error;
        ASSERT_TRUE(areas.open(area::kClassTable, m_path, OpenMode::Exclusive, &error)) << error.toStdString();
        Table& t = *areas.area(area::kClassTable)->table();
        setDiskSyncForTesting(&failingSync);
        ASSERT_TRUE(t.setValue(1, QStringLiteral("nota111"), Value::number(Decimal::fromInt(8))));
        EXPECT_FALSE(t.flush()) << "a failing disk at once";
        ASSERT_TRUE(t.setValue(2, QStringLiteral("nota111"), Value::number(Decimal::fromInt(8))));
        ASSERT_TRUE(waitForFlushes(2)) << "no background flush";
        EXPECT_FALSE(t.flush()) << "a failing disk after the background flush";

        ASSERT_TRUE(t.setValue(3, QStringLiteral("nota111"), Value::number(Decimal::fromInt(8))));
        ASSERT_TRUE(waitForFlushes(4)) << "no background flush";
        setDiskSyncForTesting(nullptr);  // the disk works again
        if (closing) {
            error.clear();
            EXPECT_FALSE(areas.close(area::kClassTable, &error));
            EXPECT_EQ(error, QStringLiteral("No se pudo llevar al disco la tabla 01MAT01A."));
            EXPECT_FALSE(areas.area(area::kClassTable)->isOpen());
        } else {
            EXPECT_FALSE(t.flush()) << "the failed background flush is forgotten";
            EXPECT_TRUE(t.flush()) << "told twice";
            EXPECT_TRUE(areas.close(area::kClassTable, &error));
        }
    }
}

// The table that could not be flushed is named as the teacher reads it, also when its file
// name is written in Windows-1252.
TEST_F(DiskFlushTest, AFailedFlushNamesATableNamedInWindows1252)
{
    const QByteArray raw = QFile::encodeName(m_dir.path()) + "/01MA\xd1 01A.dbf";
    ASSERT_EQ(::rename(QFile::encodeName(m_path).constData(), raw.constData()), 0);
    WorkAreas areas;
    QString error;
    ASSERT_TRUE(areas.open(area::kClassTable, fromNativeName(raw), OpenMode::Exclusive, &error)) << error.toStdString();
    setDiskSyncForTesting(&failingSync);
    ASSERT_TRUE(areas.area(area::kClassTable)
                    ->table()
                    ->setValue(1, QStringLiteral("nota111"), Value::number(Decimal::fromInt(8))));
    EXPECT_FALSE(areas.flush(area::kClassTable, &error));
    setDiskSyncForTesting(nullptr);
    EXPECT_EQ(error, QStringLiteral("No se pudo llevar al disco la tabla 01MAÑ 01A."));
    EXPECT_TRUE(areas.close(area::kClassTable, &error)) << error.toStdString();
    ASSERT_EQ(::unlink(raw.constData()), 0);
}

namespace {

// A sync that holds the first flush until the test has written during it.
std::mutex g_holdMutex;
std::condition_variable g_holdWake;
bool g_inFlush = false;
bool g_released = false;

int heldSync(int fd)
{
    std::unique_lock lock(g_holdMutex);
    if (!g_released) {
        g_inFlush = true;
        g_holdWake.notify_all();
        g_holdWake.wait_for(lock, std::chrono::seconds(5), [] { return g_released; });
    }
    return ::fdatasync(fd);
}

}  // namespace

TEST_F(DiskFlushTest, WriteMadeDuringABackgroundFlushGetsAFlushOfItsOwn)
{
    auto t = open();
    ASSERT_TRUE(t);
    setDiskSyncForTesting(&heldSync);
    ASSERT_TRUE(t->setValue(1, QStringLiteral("nota111"), Value::number(Decimal::fromInt(5))));
    {
        std::unique_lock lock(g_holdMutex);
        ASSERT_TRUE(g_holdWake.wait_for(lock, std::chrono::seconds(3), [] { return g_inFlush; }));
    }
    ASSERT_TRUE(t->setValue(2, QStringLiteral("nota111"), Value::number(Decimal::fromInt(6))));
    {
        std::lock_guard lock(g_holdMutex);
        g_released = true;
    }
    g_holdWake.notify_all();
    ASSERT_TRUE(waitForFlushes(1));
    EXPECT_TRUE(waitForFlushes(2, int(DiskFlusher::kDelay.count()) + 1500)) << "the second write waits for no flush";
    for (const Flush& f : flushes())
        EXPECT_NE(f.thread, std::this_thread::get_id());
}
