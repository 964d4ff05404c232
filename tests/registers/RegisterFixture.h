#pragma once
// A teacher folder with one open class, as the teacher panel leaves it for a partial grade
// sheet, written by tools/fixtures.py; and the exports read back with python3-openpyxl.

#include "platform/services/Session.h"
#include "support/OpenerScript.h"
#include "support/XlsxDump.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace talvero::test {

// The position in the list given to writeFolder becomes the record number, counted from 1: index 2
// is reached with goTo(3).
struct StudentRecord {
    QString apellid, nombres;
    std::map<QString, QString> fields;  // field -> value as text ("8.12", "A")
    bool deleted = false;
};

inline const QString kClassTable = QStringLiteral("01MAT01A");
inline const QString kSchool = QStringLiteral("Unidad Educativa \"Río Amazonas\"");

class RegisterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = freshTempDir(QStringLiteral("reg"));
        m_folder = m_dir + QStringLiteral("/maestro");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // Exported workbooks are kept below this cache folder, so it must point into m_dir before
        // an export runs.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir + QStringLiteral("/cache")));
        m_settings.spreadsheetOpener = copyingOpener(m_dir);
    }
    void TearDown() override
    {
        // The session goes first, since it has the class table open in the folder about to be
        // removed.
        m_session.reset();
        if (qEnvironmentVariableIsEmpty("KEEP_TEST_FILES"))
            QDir(m_dir).removeRecursively();
    }

    // Writes the folder: the class table, g_exten, G_INSTIT.mem (with `school` overrides),
    // the slot-detail file and, when `crest`, escudo.jpg.
    void writeFolder(const std::vector<StudentRecord>& students, const QJsonObject& school = {},
                     const QJsonArray& slotDetails = {}, bool crest = true, const QString& curso = QStringLiteral("B1"),
                     const QString& codExt = QStringLiteral("01"))
    {
        QJsonArray records, deleted;
        int i = 0;
        for (const StudentRecord& s : students) {
            QJsonObject r{{QStringLiteral("apellid"), s.apellid},
                          {QStringLiteral("nombres"), s.nombres},
                          {QStringLiteral("cod_ext"), codExt},
                          {QStringLiteral("cod_mat"), QStringLiteral("MAT01")},
                          {QStringLiteral("nom_mat"), QStringLiteral("Matemática")},
                          {QStringLiteral("paral"), QStringLiteral("A")},
                          {QStringLiteral("curso"), i == 0 ? curso : QStringLiteral("I1")},
                          {QStringLiteral("nom_pro"), QStringLiteral("Lcdo. Ramón Núñez Peña")}};
            for (const auto& [k, v] : s.fields)
                r[k] = v;
            records.append(r);
            if (s.deleted)
                deleted.append(i);
            ++i;
        }
        QJsonObject classTable{{QStringLiteral("name"), kClassTable + QStringLiteral(".dbf")},
                               {QStringLiteral("fields"), QStringLiteral("class")},
                               {QStringLiteral("records"), records},
                               {QStringLiteral("deleted"), deleted}};
        QJsonObject sections{
            {QStringLiteral("name"), QStringLiteral("g_exten.dbf")},
            {QStringLiteral("fields"), QStringLiteral("sections")},
            {QStringLiteral("records"),
             QJsonArray{QJsonObject{{QStringLiteral("cod_ext"), QStringLiteral("02")},
                                    {QStringLiteral("nom_ext"), QStringLiteral("Bachillerato")}},
                        QJsonObject{{QStringLiteral("cod_ext"), QStringLiteral("01")},
                                    {QStringLiteral("nom_ext"), QStringLiteral("Educación Básica Superior")}}}}};
        QJsonObject schoolAll{{QStringLiteral("it_nombre"), kSchool},
                              {QStringLiteral("it_anolec"), QStringLiteral("2025-2026")}};
        for (auto it = school.begin(); it != school.end(); ++it)
            schoolAll[it.key()] = it.value();
        QJsonObject desc{{QStringLiteral("folder"), m_folder},
                         {QStringLiteral("tables"), QJsonArray{classTable, sections}},
                         {QStringLiteral("mems"),
                          QJsonArray{QJsonObject{{QStringLiteral("name"), kClassTable + QStringLiteral(".mem")},
                                                 {QStringLiteral("vars"), slotDetails}}}},
                         {QStringLiteral("school"), schoolAll}};
        const QString descPath = m_dir + QStringLiteral("/desc.json");
        QFile f(descPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(desc).toJson());
        f.close();
        QProcess p;
        p.start(QStringLiteral(TALVERO_PYTHON),
                {QStringLiteral(TALVERO_SOURCE_DIR "/tests/support/fixture_from_json.py"), descPath});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        if (crest) {
            QImage img(120, 160, QImage::Format_RGB32);
            img.fill(Qt::darkBlue);
            img.setDotsPerMeterX(11811);  // 300 dpi
            img.setDotsPerMeterY(11811);
            ASSERT_TRUE(img.save(m_folder + QStringLiteral("/escudo.jpg"), "JPEG"));
        }
    }

    // The state "Ingreso de Notas" leaves: settings and `tri` loaded, the slot details blank
    // and then loaded from their file, the class table in area 2 related to g_exten in area 3.
    Session& openClass(const QString& tri = QStringLiteral("1er. Quimestre  2do. Parcial"))
    {
        m_session = std::make_unique<Session>(m_folder, m_settings, m_messages);
        Session& s = *m_session;
        QString error;
        EXPECT_TRUE(s.vars().loadAdditive(m_folder + QStringLiteral("/G_INSTIT.mem"), &error)) << error.toStdString();
        s.vars().set(QStringLiteral("tri"), Value::text(tri));
        s.vars().set(QStringLiteral("filtro1"), Value::text(kClassTable + QStringLiteral(".mem")));
        QStringList details;
        for (int k = 1; k <= 3; ++k) {
            for (int n = 1; n <= 15; ++n) {
                const QString nn = QStringLiteral("I%1%2").arg(k).arg(n, 2, 10, QChar(u'0'));
                s.vars().set(nn + u'D', Value::text(QString(20, u' ')));
                s.vars().set(nn + u'F', Value::date(QDate()));
                details << nn + u'D' << nn + u'F';
            }
            for (int n = 1; n <= 4; ++n) {
                const QString nn = QStringLiteral("I%10%2").arg(k).arg(n);
                s.vars().set(nn + QStringLiteral("DR"), Value::text(QString(20, u' ')));
                s.vars().set(nn + QStringLiteral("FR"), Value::date(QDate()));
                details << nn + QStringLiteral("DR") << nn + QStringLiteral("FR");
            }
        }
        EXPECT_TRUE(s.vars().loadNarrow(m_folder + u'/' + kClassTable + QStringLiteral(".mem"), details, &error))
            << error.toStdString();
        EXPECT_TRUE(s.areas().open(2, m_folder + u'/' + kClassTable + QStringLiteral(".dbf"), OpenMode::Exclusive,
                                   &error))
            << error.toStdString();
        EXPECT_TRUE(s.areas().open(3, m_folder + QStringLiteral("/g_exten.dbf"), OpenMode::Shared, &error))
            << error.toStdString();
        s.areas().area(3)->setOrder(QStringLiteral("cod_ext"));
        s.areas().area(2)->setRelation(QStringLiteral("cod_ext"), 3);
        s.areas().select(2);
        s.areas().area(2)->goTop();
        return s;
    }

    WorkArea& classArea() { return *m_session->areas().area(2); }

    // Runs an export and reads the workbook it handed over.
    XlsxDump exportAndRead(const std::function<void()>& run)
    {
        // Counted before the run, so that copies from earlier exports are not mistaken for the new
        // one.
        const int before = openedCount(m_dir);
        run();
        const QString path = waitForOpened(m_dir, before + 1);
        if (path.isEmpty()) {
            XlsxDump d;
            d.error = QStringLiteral("no workbook was handed over");
            return d;
        }
        m_lastCopy = path;
        return XlsxDump::read(path);
    }

    QString m_dir, m_folder, m_lastCopy;
    SystemSettings m_settings;
    MessageRecorder m_messages;
    // Declared after the settings and messages it is built with, so it is destroyed before them.
    std::unique_ptr<Session> m_session;
};

}  // namespace talvero::test
