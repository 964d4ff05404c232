// The slot-detail file: its 114 variables, prepare, narrow load, save and reload.

#include "data/SlotDetails.h"
#include "data/TeacherFolder.h"
#include "data/Variables.h"
#include "support/ClassFixtures.h"
#include "support/FileSizeLimit.h"
#include "support/MemReadDump.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvero {
namespace {

using test::MemEntry;

const QString kBlank20 = QString(20, QLatin1Char(' '));

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of the 57 descriptions of a class, written by the fixture writer.
bool writeSavedDescriptions(const QString& path)
{
    std::vector<test::MemVariable> vars;
    for (int k = 1; k <= 3; ++k) {
        for (int n = 1; n <= 15; ++n)
            vars.push_back({SlotDetails::descriptionName(k, n), QStringLiteral("C"),
                            QStringLiteral("Tarea %1-%2").arg(k).arg(n).leftJustified(20)});
        for (int n = 1; n <= 4; ++n)
            vars.push_back({SlotDetails::reinforcementDescriptionName(k, n), QStringLiteral("C"),
                            QStringLiteral("Refuerzo %1-%2").arg(k).arg(n).leftJustified(20)});
    }
    return test::writeMem(path, vars);
}

TEST(SlotDetailsNames, The114InTheirKinds)
{
    const QStringList& names = SlotDetails::names();
    ASSERT_EQ(names.size(), 114);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 114);
    EXPECT_EQ(names.first(), QStringLiteral("I101D"));
    EXPECT_EQ(names.last(), QStringLiteral("I304FR"));
    for (const char* n : {"I115D", "I201D", "I315D", "I101F", "I315F", "I101DR", "I304DR", "I101FR", "I204FR"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
    for (const char* n : {"I100D", "I116D", "I105DR", "I401D", "I105FR"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(n))) << n;
    int dates = 0;
    for (const QString& n : names)
        dates += SlotDetails::isDateName(n) ? 1 : 0;
    EXPECT_EQ(dates, 57);
    EXPECT_TRUE(SlotDetails::isDateName(QStringLiteral("I203FR")));
    EXPECT_FALSE(SlotDetails::isDateName(QStringLiteral("I203DR")));
}

class SlotDetailsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("01MAT01A.mem"));
        m_vars.set(QStringLiteral("it_nombre"), Value::text(QStringLiteral("MI ESCUELA")));
    }

    QTemporaryDir m_dir;
    QString m_path;
    Variables m_vars;
};

TEST_F(SlotDetailsFile, PrepareWritesABlankFileWhenMissing)
{
    QString error;
    ASSERT_TRUE(SlotDetails::prepare(m_vars, m_path, &error)) << error.toStdString();
    const auto dump = test::memReadDump(m_path);
    ASSERT_TRUE(dump.ok) << dump.error.toStdString();
    ASSERT_EQ(dump.entries.size(), 114u);
    for (size_t i = 0; i < dump.entries.size(); ++i) {
        const MemEntry& e = dump.entries[i];
        EXPECT_EQ(e.name, SlotDetails::names()[qsizetype(i)]);
        if (SlotDetails::isDateName(e.name)) {
            EXPECT_EQ(e.type, QStringLiteral("D")) << e.name.toStdString();
            EXPECT_EQ(e.value, QStringLiteral("0.0")) << e.name.toStdString();
        } else {
            EXPECT_EQ(e.type, QStringLiteral("C")) << e.name.toStdString();
            EXPECT_EQ(e.value, kBlank20) << e.name.toStdString();
        }
    }
    EXPECT_EQ(m_vars.text(QStringLiteral("I212D")), kBlank20);
    EXPECT_EQ(m_vars.get(QStringLiteral("I212F")).kind(), ValueKind::Date);
    EXPECT_TRUE(m_vars.date(QStringLiteral("I212F")).isNull());
    EXPECT_EQ(m_vars.text(QStringLiteral("it_nombre")), QStringLiteral("MI ESCUELA"));
}

TEST_F(SlotDetailsFile, PrepareLoadsOnlyTheSlotVariablesOfAnOlderFile)
{
    ASSERT_TRUE(test::writeMem(
        m_path, {
                    {QStringLiteral("I101D"), QStringLiteral("C"), QStringLiteral("Prueba escrita      ")},
                    {QStringLiteral("I101F"), QStringLiteral("D"), QStringLiteral("2026-05-04")},
                    {QStringLiteral("I304DR"), QStringLiteral("C"), QStringLiteral("Refuerzo lección   ")},
                    {QStringLiteral("IT_NOMBRE"), QStringLiteral("C"), QStringLiteral("OTRA ESCUELA")},
                    {QStringLiteral("VIEJO"), QStringLiteral("N"), QStringLiteral("5")},
                }));
    QString error;
    ASSERT_TRUE(SlotDetails::prepare(m_vars, m_path, &error)) << error.toStdString();
    EXPECT_EQ(m_vars.text(QStringLiteral("I101D")), QStringLiteral("Prueba escrita      "));
    EXPECT_EQ(m_vars.date(QStringLiteral("I101F")), QDate(2026, 5, 4));
    EXPECT_EQ(m_vars.text(QStringLiteral("I304DR")), QStringLiteral("Refuerzo lección   "));
    // Missing in the file: blank.
    EXPECT_EQ(m_vars.text(QStringLiteral("I315D")), kBlank20);
    EXPECT_TRUE(m_vars.date(QStringLiteral("I102F")).isNull());
    // Nothing else of the run changes, nothing else is taken.
    EXPECT_EQ(m_vars.text(QStringLiteral("it_nombre")), QStringLiteral("MI ESCUELA"));
    EXPECT_FALSE(m_vars.has(QStringLiteral("viejo")));

    // Saving writes the 114 alone: the older file's other variables are gone.
    m_vars.set(QStringLiteral("I203D"), Value::text(QStringLiteral("Tarea 3             ")));
    ASSERT_TRUE(SlotDetails::save(m_vars, m_path, &error)) << error.toStdString();
    const auto dump = test::memReadDump(m_path);
    ASSERT_TRUE(dump.ok) << dump.error.toStdString();
    ASSERT_EQ(dump.entries.size(), 114u);
    QStringList stored;
    for (const MemEntry& e : dump.entries)
        stored << e.name;
    EXPECT_EQ(stored, SlotDetails::names());
    EXPECT_EQ(dump.find(QStringLiteral("I203D"))->value, QStringLiteral("Tarea 3             "));
    EXPECT_EQ(dump.find(QStringLiteral("I101D"))->value, QStringLiteral("Prueba escrita      "));
    // 2026-05-04 as a Julian day number.
    EXPECT_EQ(dump.find(QStringLiteral("I101F"))->value, QStringLiteral("2461165.0"));
}

TEST_F(SlotDetailsFile, ReloadReplacesUnsavedEdits)
{
    QString error;
    ASSERT_TRUE(SlotDetails::prepare(m_vars, m_path, &error)) << error.toStdString();
    m_vars.set(QStringLiteral("I105D"), Value::text(QStringLiteral("Guardado            ")));
    m_vars.set(QStringLiteral("I105F"), Value::date(QDate(2026, 6, 1)));
    ASSERT_TRUE(SlotDetails::save(m_vars, m_path, &error)) << error.toStdString();
    m_vars.set(QStringLiteral("I105D"), Value::text(QStringLiteral("Sin guardar         ")));
    m_vars.set(QStringLiteral("I106D"), Value::text(QStringLiteral("Sin guardar         ")));
    ASSERT_TRUE(SlotDetails::load(m_vars, m_path, &error)) << error.toStdString();
    EXPECT_EQ(m_vars.text(QStringLiteral("I105D")), QStringLiteral("Guardado            "));
    EXPECT_EQ(m_vars.date(QStringLiteral("I105F")), QDate(2026, 6, 1));
    EXPECT_EQ(m_vars.text(QStringLiteral("I106D")), kBlank20);
}

TEST_F(SlotDetailsFile, FolderSaveUsesFiltro1AndRefusesAnUnsafeName)
{
    const TeacherFolder folder(m_dir.path());
    // The existing file is found whatever the case of its name.
    ASSERT_TRUE(test::writeMem(m_dir.filePath(QStringLiteral("01mat01a.MEM")),
                               {{QStringLiteral("I101D"), QStringLiteral("C"), QStringLiteral("Antes")}}));
    m_vars.set(QStringLiteral("filtro1"), Value::text(QStringLiteral("01MAT01A.mem")));
    SlotDetails::setBlank(m_vars);
    m_vars.set(QStringLiteral("I101D"), Value::text(QStringLiteral("Despues             ")));
    QString error;
    ASSERT_TRUE(SlotDetails::save(m_vars, folder, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(m_path));
    const auto dump = test::memReadDump(m_dir.filePath(QStringLiteral("01mat01a.MEM")));
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.find(QStringLiteral("I101D"))->value, QStringLiteral("Despues             "));

    m_vars.set(QStringLiteral("filtro1"), Value::text(QStringLiteral("../fuera.mem")));
    EXPECT_FALSE(SlotDetails::save(m_vars, folder, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(SlotDetails::reload(m_vars, folder, &error));
}

TEST_F(SlotDetailsFile, ReloadFindsTheFileByItsNameAsStored)
{
    // A section code stored with a leading blank puts that blank into the class's file names.
    const QString stored = QStringLiteral(" 01MAT01A.mem");
    ASSERT_TRUE(test::writeMem(m_dir.filePath(stored), {{QStringLiteral("I101D"), QStringLiteral("C"),
                                                         QStringLiteral("Guardada            ")}}));
    m_vars.set(QStringLiteral("filtro1"), Value::text(stored));
    m_vars.set(QStringLiteral("I101D"), Value::text(QStringLiteral("Sin guardar         ")));
    QString error;
    EXPECT_TRUE(SlotDetails::reload(m_vars, TeacherFolder(m_dir.path()), &error)) << error.toStdString();
    EXPECT_EQ(m_vars.text(QStringLiteral("I101D")), QStringLiteral("Guardada            "));
}

// A damaged file is copied aside under a name the panel's clean-up leaves, the box says
// where, and the first save replaces the file only once the copy is there.
TEST_F(SlotDetailsFile, DamagedFileIsCopiedAsideBeforeItIsReplaced)
{
    struct Case {
        const char* what;
        std::function<void(QFile&)> damage;
    } const cases[] = {
        {"cut short", [](QFile& f) { f.resize(f.size() - 7); }},
        {"unknown type",
         [](QFile& f) {
             f.seek(11);
             f.putChar('X');
         }},
        {"over 64 MB", [](QFile& f) { f.resize(64 * 1024 * 1024 + 1); }},
    };
    const QString copyName =
        QStringLiteral("01MAT01A-dañado-%1.mem").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("01MAT01A.mem"));
        const QString copy = dir.filePath(copyName);
        ASSERT_TRUE(writeSavedDescriptions(path));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            c.damage(f);
        }
        const QByteArray damaged = fileBytes(path);

        Variables vars;
        QString error;
        EXPECT_FALSE(SlotDetails::prepare(vars, path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("dañado"))) << error.toStdString();
        EXPECT_TRUE(error.contains(copy)) << error.toStdString();
        EXPECT_EQ(vars.text(QStringLiteral("I101D")), kBlank20);
        EXPECT_EQ(fileBytes(copy), damaged);
        EXPECT_EQ(fileBytes(path), damaged);

        // Opened again the same day: the same copy, no second one.
        EXPECT_FALSE(SlotDetails::prepare(vars, path, &error));
        vars.set(QStringLiteral("I101D"), Value::text(QStringLiteral("Nueva               ")));
        ASSERT_TRUE(SlotDetails::save(vars, path, &error)) << error.toStdString();
        EXPECT_EQ(test::memReadDump(path).entries.size(), 114u);
        EXPECT_EQ(fileBytes(copy), damaged);

        const TeacherFolder folder(dir.path());
        for (const char* ext : {"bak", "idx", "tmp"})
            folder.deleteByExtension(QString::fromLatin1(ext));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{copyName, QStringLiteral("01MAT01A.mem")}));
    }
}

TEST_F(SlotDetailsFile, DamagedFileIsNotReplacedWhenItsCopyCannotBeMade)
{
    ASSERT_TRUE(writeSavedDescriptions(m_path));
    QFile(m_path).resize(QFileInfo(m_path).size() - 7);
    const QByteArray damaged = fileBytes(m_path);
    SlotDetails::setBlank(m_vars);
    QString error;
    {
        test::FileSizeLimit limit(100);
        EXPECT_FALSE(SlotDetails::save(m_vars, m_path, &error));
    }
    EXPECT_TRUE(error.contains(QStringLiteral("copia"))) << error.toStdString();
    EXPECT_EQ(fileBytes(m_path), damaged);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("01MAT01A.mem")});
}

TEST_F(SlotDetailsFile, ReadOnlyOrLinkedFileIsRefusedNamingIt)
{
    ASSERT_TRUE(writeSavedDescriptions(m_path));
    const QByteArray saved = fileBytes(m_path);
    ASSERT_TRUE(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    ASSERT_TRUE(SlotDetails::prepare(m_vars, m_path, &error)) << error.toStdString();
    EXPECT_FALSE(SlotDetails::save(m_vars, m_path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("solo lectura")) && error.contains(m_path)) << error.toStdString();
    EXPECT_EQ(fileBytes(m_path), saved);
    EXPECT_FALSE(QFile::permissions(m_path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));

    // A link to a file elsewhere is neither read nor written through.
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("otro.mem"));
    ASSERT_TRUE(writeSavedDescriptions(target));
    const QString link = m_dir.filePath(QStringLiteral("01MAT01B.mem"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(SlotDetails::prepare(m_vars, link, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("enlace")) && error.contains(link)) << error.toStdString();
    EXPECT_EQ(m_vars.text(QStringLiteral("I101D")), kBlank20);
    EXPECT_FALSE(SlotDetails::save(m_vars, link, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("enlace")) && error.contains(link)) << error.toStdString();
    EXPECT_EQ(fileBytes(target), saved);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

}  // namespace
}  // namespace talvero
