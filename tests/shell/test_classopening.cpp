// The two grade buttons' class opening on fixture teacher folders.

#include "data/DiskFlusher.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/ClassOpening.h"
#include "shell/ClassOpeningRules.h"
#include "shell/ClassOpeningRun.h"
#include "support/ClassFixtures.h"
#include "support/DbfReadDump.h"
#include "support/FileSizeLimit.h"
#include "support/ThreadFlushes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>

#include <optional>
#include <thread>

#include <cstdio>

namespace talvero {
namespace {

using test::Assignment;
using test::ClassRecord;
using test::ClassTableOptions;
using test::DbfDump;

// The opening's box text is compared with these two constants by exact equality, so the carriage
// returns count as part of the message. In `\resta` the escape ends after the `r`: the text holds
// a carriage return followed by "esta".
const QString kMissing = QStringLiteral("No existe este paralelo\rAcudir a Secretaría\resta mal cargada su memoria");
const QString kEmpty = QStringLiteral("Nomina en blanco mal cargado el paralelo");

// A file that can't be opened gives an empty array, just like an empty file. Comparing bytes
// before and after a run therefore tells something because the tests write the table before the
// first read.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds n records in section 01, numbered from 1; n = 0 gives an empty list. Fields not set here
// are left to the table writer, and tests change single records afterwards when they need another
// section or grade.
std::vector<ClassRecord> students(int n)
{
    std::vector<ClassRecord> records;
    for (int i = 1; i <= n; ++i) {
        ClassRecord r;
        r[QStringLiteral("apellid")] = QStringLiteral("APELLIDO%1").arg(i);
        r[QStringLiteral("nombres")] = QStringLiteral("NOMBRE %1").arg(i);
        r[QStringLiteral("cod_ext")] = QStringLiteral("01");
        // The remainder keeps the grade at one digit before the point: record 9 gets 9.25, record
        // 10 gets 0.25.
        r[QStringLiteral("nota111")] = QStringLiteral("%1.25").arg(i % 10);
        r[QStringLiteral("ta3")] = QStringLiteral("7.50");
        records.push_back(r);
    }
    return records;
}

// What the form sees while it runs.
struct FormRun {
    // Counts up over all runs of one test, while the other members are overwritten by each call.
    // Zero means that no form was started and the rest still holds its defaults.
    int calls = 0;
    ClassForm form = ClassForm::None;
    int tr = 0, parcial = 0;
    int selected = 0;
    int recno = 0;
    QString area2, area3, area3Order, sectionName;
    QString puntos, filtro, filtro1, slotDescription;
    // Whether variable I101D existed during the call. It has to be sampled there, since after a
    // Notas opening the variable is gone again.
    bool slotDetailsLive = false;
};

// Runs the real opening on real table files in a temporary folder, with two substitutes: a
// recorder takes the message boxes, and a callback stands where the form would run. Tests write
// the tables, call startUp and then run, and compare the recorded form state, the work areas, the
// variables and the files on disk.
class ClassOpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The teacher folder sits one level below the temporary folder, so a test can place a
        // table outside it that is still removed with everything else.
        m_root = m_tmp.filePath(QStringLiteral("docente"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        m_session = std::make_unique<Session>(m_root, SystemSettings::defaults(), m_messages);
        // The tests expect `puntos` to take the value of `it_pt`, so 10 is the result wherever a
        // test doesn't set another number.
        m_session->vars().set(QStringLiteral("it_pt"), Value::number(Decimal::fromInt(10)));
        m_session->vars().set(QStringLiteral("it_n3"), Value::text(QString()));
    }

    QString path(const QString& name) const { return QDir(m_root).filePath(name); }

    // The start-up state: the assignment list in area 1 at `row`, the section list in area 2.
    void startUp(const std::vector<Assignment>& assignments, int row = 1)
    {
        ASSERT_TRUE(test::writeAssignments(path(QStringLiteral("g_prof_tmp.dbf")), assignments));
        // An existing section list is kept, so a second startUp in the same test doesn't rewrite
        // it. The assignment list is rewritten on each call, which is why area 1 has to be closed
        // before calling again.
        if (!QFile::exists(path(QStringLiteral("g_exten.dbf")))) {
            // Section 02 is stored before 01 on purpose of lookup by code: taking the first record
            // would give NOCTURNA where a student of section 01 needs MATUTINA.
            ASSERT_TRUE(test::writeSections(path(QStringLiteral("g_exten.dbf")),
                                            {{QStringLiteral("02"), QStringLiteral("NOCTURNA")},
                                             {QStringLiteral("01"), QStringLiteral("MATUTINA")}}));
        }
        QString error;
        WorkAreas& areas = m_session->areas();
        ASSERT_TRUE(areas.open(1, path(QStringLiteral("g_prof_tmp.dbf")), OpenMode::Shared, &error))
            << error.toStdString();
        ASSERT_TRUE(areas.open(2, path(QStringLiteral("g_exten.dbf")), OpenMode::Shared, &error))
            << error.toStdString();
        // Area 1 is selected and placed on the wanted row last, because the opening takes the
        // class, term and partial from that row.
        areas.select(1);
        ASSERT_TRUE(areas.area(1)->goTo(row));
    }

    // Presses one button. The callback copies what it sees into m_form at once, since a Notas
    // opening closes areas 2 and 3 and drops its variables before it returns.
    void run(ClassButton button)
    {
        runClassOpening(*m_session, button, [this](Session& s, ClassForm form, int tr, int parcial) {
            FormRun& r = m_form;
            ++r.calls;
            r.form = form;
            r.tr = tr;
            r.parcial = parcial;
            WorkAreas& areas = s.areas();
            r.selected = areas.selected();
            r.recno = areas.area(2)->recno();
            r.area2 = areas.area(2)->alias();
            r.area3 = areas.area(3)->alias();
            r.area3Order = areas.area(3)->orderField();
            // Read from area 3 without moving it here, so the name shows that the relation has
            // already placed the section list on the current student's section.
            r.sectionName = areas.area(3)->text(QStringLiteral("nom_ext")).trimmed();
            r.puntos = s.vars().number(QStringLiteral("puntos")).toString();
            r.filtro = s.vars().text(QStringLiteral("filtro"));
            r.filtro1 = s.vars().text(QStringLiteral("filtro1"));
            r.slotDetailsLive = s.vars().has(QStringLiteral("I101D"));
            r.slotDescription = s.vars().text(QStringLiteral("I203D"));
            // Runs after everything is recorded, so a test may move the tables here without
            // changing the recorded state: after a skip(2) the recorded record number is still 1.
            if (m_duringForm)
                m_duringForm(s);
        });
    }

    QTemporaryDir m_tmp;
    QString m_root;
    MessageRecorder m_messages;
    // Declared after the folder and the recorder, and so destroyed before them: the open tables go
    // first, then the files under them.
    std::unique_ptr<Session> m_session;
    FormRun m_form;
    // Empty unless a test sets it; then it plays the part of the user working in the form.
    std::function<void(Session&)> m_duringForm;
};

// The codes are neither padded nor trimmed here. Callers pass the blanks that belong to the stored
// value, as in "MAT01  ", because the table name depends on them.
Assignment assignment(const QString& codExt, const QString& codMat, const QString& paral, int tr, int parcial)
{
    Assignment a;
    a.codExt = codExt;
    a.codMat = codMat;
    a.paral = paral;
    a.tr = tr;
    a.parcial = parcial;
    return a;
}

TEST(ClassTableName, Rule)
{
    struct Case {
        const char *codExt, *codMat, *paral, *want;
    } cases[] = {
        {"01", "MAT01  ", "A", "01MAT01A"},
        {"01", "MA 05  ", "A", "01MA_05A"},
        {"01", "MA 0512", "A", "01MA_0512A"},
        {"01", "MA 051 ", "A", "01MA_051 A"},  // characters 4 to 7, blanks included
        {"03", "LENGUA ", "B", "03LENGUAB"},
        {"01", "MA", "C", "01MA_C"},  // a code shorter than 3: the missing positions are blank
        {"01", "MA 05", "A", "01MA_05A"},
        {"01 ", "MAT01  ", "A ", "01 MAT01A "},  // section code and parallel taken as stored
    };
    for (const Case& c : cases)
        EXPECT_EQ(classTableName(QString::fromLatin1(c.codExt), QString::fromLatin1(c.codMat),
                                 QString::fromLatin1(c.paral)),
                  QString::fromLatin1(c.want))
            << c.codMat;
}

// With Notas, partials 1 to 3 lead to the partial sheet and 4 to the exam sheet. Promedio shares
// the exam sheet for partial 4 but goes to the direct average for partial 1.
TEST(ClassFormDispatch, Table)
{
    EXPECT_EQ(classFormFor(ClassButton::Notas, 1, 1), ClassForm::PartialSheet);
    EXPECT_EQ(classFormFor(ClassButton::Notas, 2, 3), ClassForm::PartialSheet);
    EXPECT_EQ(classFormFor(ClassButton::Notas, 1, 4), ClassForm::ExamSheet);
    EXPECT_EQ(classFormFor(ClassButton::Promedio, 2, 4), ClassForm::ExamSheet);
    EXPECT_EQ(classFormFor(ClassButton::Promedio, 2, 1), ClassForm::DirectAverage);
    // Each pair has one number out of range, with terms running from 1 to 2 and partials from 1 to
    // 4. Such a pair yields None rather than the nearest form.
    for (auto [tr, parcial] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 5}, {2, 0}})
        EXPECT_EQ(classFormFor(ClassButton::Notas, tr, parcial), ClassForm::None) << tr << parcial;
}

// Both buttons must give the same refusal, and it has to come before the section list is moved out
// of area 2.
TEST_F(ClassOpeningTest, MissingTableIsRefusedAndNothingChanges)
{
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    for (ClassButton button : {ClassButton::Notas, ClassButton::Promedio}) {
        // The recorder keeps boxes from earlier runs, so it is cleared to let the count of one
        // hold for each button.
        m_messages.boxes.clear();
        // Starting from area 2 makes the later check on the selected area meaningful: the opening
        // itself has to go back to area 1.
        m_session->areas().select(2);
        run(button);
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_EQ(m_messages.boxes[0].text, kMissing);
        EXPECT_EQ(m_messages.boxes[0].icon, MsgIcon::Stop);
        EXPECT_EQ(m_messages.boxes[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(m_messages.boxes[0].title, QStringLiteral("Orvane B."));
        EXPECT_EQ(m_form.calls, 0);
        EXPECT_EQ(m_session->areas().selected(), 1);
        EXPECT_EQ(m_session->areas().area(2)->alias().toLower(), QStringLiteral("g_exten"));
        EXPECT_FALSE(m_session->areas().area(3)->isOpen());
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
        EXPECT_FALSE(m_session->vars().has(QStringLiteral("filtro")));
    }
    // `puntos` is set even though the class was refused, so it is not part of what a refusal takes
    // back; `filtro` is.
    EXPECT_EQ(m_session->vars().number(QStringLiteral("puntos")), Decimal::fromInt(10));
}

// The joined name is "../MAT01A", which from the teacher folder would resolve to the table written
// in the parent. Because that table does exist, a plain path join would open it; the opening has
// to report it as missing instead.
TEST_F(ClassOpeningTest, TableNameReachingOutsideTheFolderCountsAsMissing)
{
    // A table exists one level up, where ".." and "/MAT01" would lead.
    ASSERT_TRUE(test::writeClassTable(m_tmp.filePath(QStringLiteral("MAT01A.dbf")), students(2)));
    startUp({assignment(QStringLiteral(".."), QStringLiteral("/MAT01"), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes[0].text, kMissing);
    EXPECT_EQ(m_form.calls, 0);
    // The slot-detail file takes its name from the table, so it must not appear in the parent
    // folder either.
    EXPECT_FALSE(QFile::exists(m_tmp.filePath(QStringLiteral("MAT01A.mem"))));
}

// The leftovers show how far the opening got: the slot-detail file is written and the class is
// open in area 2, but the section list hasn't been opened in area 3. The class table stays open
// after this refusal, unlike after the one for a missing table.
TEST_F(ClassOpeningTest, EmptyTableIsRefusedAfterTheSlotDetails)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), {}));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes[0].text, kEmpty);
    EXPECT_EQ(m_messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_EQ(m_form.calls, 0);
    WorkAreas& areas = m_session->areas();
    EXPECT_EQ(areas.selected(), 1);
    ASSERT_TRUE(areas.area(2)->isOpen());
    EXPECT_EQ(areas.area(2)->alias().toUpper(), QStringLiteral("01MAT01A"));
    EXPECT_EQ(areas.area(2)->table()->mode(), OpenMode::Exclusive);
    EXPECT_FALSE(areas.area(3)->isOpen());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
    // The slot-detail variables are dropped on this early exit too, although the file made from
    // them stays.
    EXPECT_FALSE(m_session->vars().has(QStringLiteral("I101D")));
}

// The refusal is the same as with Notas and the class stays open, but this button skips the
// slot-detail step, so no .mem file is made.
TEST_F(ClassOpeningTest, EmptyTableWithPromedioWritesNoSlotDetails)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), {}));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Promedio);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes[0].text, kEmpty);
    EXPECT_TRUE(m_session->areas().area(2)->isOpen());
    EXPECT_EQ(m_session->areas().selected(), 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
}

// Emptiness goes by stored records, not by undeleted ones: two records that are both marked
// deleted still count as a class, and the form runs.
TEST_F(ClassOpeningTest, AllRecordsDeletedIsNotEmpty)
{
    ClassTableOptions options;
    options.deleted = {1, 2};
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2), options));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_EQ(m_form.calls, 1);
}

// Starts from a table without reinforcement fields and compares dumps from before and after. One
// record is marked deleted, so that both the live and the deleted lists have to survive the
// rewrite.
TEST_F(ClassOpeningTest, NotasAddsEveryReinforcementGroupWithZeroAndKeepsEveryOtherByte)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ClassTableOptions options;
    options.reinforcementGroups = {};
    options.deleted = {3};
    ASSERT_TRUE(test::writeClassTable(table, students(5), options));
    const DbfDump before = test::dbfreadDump(table);
    ASSERT_TRUE(before.ok) << before.error.toStdString();
    ASSERT_EQ(before.field(QStringLiteral("ra11")), nullptr);

    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 2)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    ASSERT_EQ(m_form.calls, 1);

    const DbfDump after = test::dbfreadDump(table);
    ASSERT_TRUE(after.ok) << after.error.toStdString();
    // Three groups of four fields make the 12 new ones.
    ASSERT_EQ(after.fields.size(), before.fields.size() + 12);
    for (size_t i = 0; i < before.fields.size(); ++i) {
        EXPECT_EQ(after.fields[i].name, before.fields[i].name);
        EXPECT_EQ(after.fields[i].length, before.fields[i].length);
    }
    QStringList added;
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= 4; ++n)
            added << QStringLiteral("ra%1%2").arg(k).arg(n);
    for (int i = 0; i < 12; ++i) {
        // New fields come after the old ones, group by group: index 0 is ra11, index 3 is ra14 and
        // index 4 is ra21.
        const test::DbfField& f = after.fields[before.fields.size() + size_t(i)];
        EXPECT_EQ(f.name, added[i]);
        EXPECT_EQ(f.type, QStringLiteral("N"));
        EXPECT_EQ(f.length, 5);
        EXPECT_EQ(f.decimals, 2);
    }
    // Takes either list of records. Each old value must be unchanged and each added field must
    // hold the padded text " 0.00", a zero in width 5 with 2 decimals, rather than blanks.
    auto check = [&](const auto& was, const auto& now) {
        ASSERT_EQ(now.size(), was.size());
        for (size_t r = 0; r < was.size(); ++r) {
            for (const auto& [name, value] : was[r])
                EXPECT_EQ(now[r].at(name), value) << name.toStdString() << " of record " << r;
            for (const QString& name : added)
                EXPECT_EQ(now[r].at(name), QStringLiteral(" 0.00")) << name.toStdString();
        }
    };
    check(before.records, after.records);
    check(before.deleted, after.deleted);

    // A second opening adds nothing and writes nothing.
    const QByteArray bytes = fileBytes(table);
    m_session->areas().area(1)->goTop();
    run(ClassButton::Notas);
    EXPECT_EQ(m_form.calls, 2);
    // With the first field of every group now present, the opening must leave the file alone, down
    // to the last byte.
    EXPECT_EQ(fileBytes(table), bytes);
}

// Groups are judged by their first field. Group 1 is complete, group 2 is absent and group 3 has
// just ra31, so the opening adds ra21 to ra24 and nothing else.
TEST_F(ClassOpeningTest, OnlyTheMissingGroupsAreAdded)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ClassTableOptions options;
    options.reinforcementGroups = {1};
    // ra31 alone: the third group's first field exists, so that group is left as it is.
    options.extraNumeric = {QStringLiteral("ra31")};
    auto records = students(3);
    // A grade in an existing group shows that the rewrite doesn't reset it to zero along with the
    // new fields.
    for (auto& r : records)
        r[QStringLiteral("ra12")] = QStringLiteral("8.75");
    ASSERT_TRUE(test::writeClassTable(table, records, options));

    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 2, 1)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    const DbfDump after = test::dbfreadDump(table);
    ASSERT_TRUE(after.ok) << after.error.toStdString();
    for (const char* f : {"ra11", "ra12", "ra13", "ra14", "ra21", "ra22", "ra23", "ra24", "ra31"})
        EXPECT_NE(after.field(QString::fromLatin1(f)), nullptr) << f;
    for (const char* f : {"ra32", "ra33", "ra34"})
        EXPECT_EQ(after.field(QString::fromLatin1(f)), nullptr) << f;
    // ra24 ends up last, behind ra31, because fields are appended and not sorted into place.
    EXPECT_EQ(after.fields.back().name, QStringLiteral("ra24"));
    for (const auto& r : after.records) {
        EXPECT_EQ(r.at(QStringLiteral("ra12")), QStringLiteral(" 8.75"));
        EXPECT_EQ(r.at(QStringLiteral("ra21")), QStringLiteral(" 0.00"));
    }
}

// Compares the state during the form with the state after it. The two assignments differ in every
// value, so reading the wrong row would show in the term, the partial and the table name.
TEST_F(ClassOpeningTest, NotasStateWhileTheSheetRunsAndAfter)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(4)));
    // The selected row's term and partial count, not the first row's.
    startUp({assignment(QStringLiteral("02"), QStringLiteral("LEN    "), QStringLiteral("B"), 1, 1),
             assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 2, 3)},
            2);
    // Differs from the 10 set in SetUp, which shows that `puntos` is taken from `it_pt` at the
    // time of the opening.
    m_session->vars().set(QStringLiteral("it_pt"), Value::number(*Decimal::parse(std::string_view("9.5"))));
    m_duringForm = [](Session& s) { s.areas().area(2)->skip(2); };  // the form moves freely
    run(ClassButton::Notas);

    EXPECT_TRUE(m_messages.boxes.empty());
    ASSERT_EQ(m_form.calls, 1);
    EXPECT_EQ(m_form.form, ClassForm::PartialSheet);
    EXPECT_EQ(m_form.tr, 2);
    EXPECT_EQ(m_form.parcial, 3);
    EXPECT_EQ(m_form.selected, 2);
    EXPECT_EQ(m_form.recno, 1);
    EXPECT_EQ(m_form.area2.toUpper(), QStringLiteral("01MAT01A"));
    EXPECT_EQ(m_form.area3.toLower(), QStringLiteral("g_exten"));
    EXPECT_EQ(m_form.area3Order.toLower(), QStringLiteral("cod_ext"));
    EXPECT_EQ(m_form.sectionName, QStringLiteral("MATUTINA"));
    EXPECT_EQ(m_form.puntos, QStringLiteral("9.5"));
    EXPECT_EQ(m_form.filtro, QStringLiteral("01MAT01A"));
    EXPECT_EQ(m_form.filtro1, QStringLiteral("01MAT01A.mem"));
    EXPECT_TRUE(m_form.slotDetailsLive);
    // No slot-detail file existed beforehand, so the description has its default of 20 blanks.
    EXPECT_EQ(m_form.slotDescription, QString(20, QLatin1Char(' ')));

    WorkAreas& areas = m_session->areas();
    // After a Notas form the class and the section list are closed again and area 1 is selected,
    // still on row 2, even though the form had moved the class table.
    EXPECT_EQ(areas.selected(), 1);
    EXPECT_FALSE(areas.area(2)->isOpen());
    EXPECT_FALSE(areas.area(3)->isOpen());
    EXPECT_EQ(areas.area(1)->recno(), 2);
    Variables& vars = m_session->vars();
    EXPECT_FALSE(vars.has(QStringLiteral("filtro")));
    EXPECT_FALSE(vars.has(QStringLiteral("filtro1")));
    EXPECT_FALSE(vars.has(QStringLiteral("I101D")));
    EXPECT_FALSE(vars.has(QStringLiteral("I304FR")));
    // `puntos` outlives the form, while `filtro`, `filtro1` and the slot details don't.
    EXPECT_EQ(vars.number(QStringLiteral("puntos")), *Decimal::parse(std::string_view("9.5")));
}

// A grade typed into the sheet is on the disk as soon as the sheet has closed.
TEST_F(ClassOpeningTest, ClosingTheSheetFlushesTheClassTableAtOnce)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2)));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01"), QStringLiteral("A"), 1, 1)});
    test::ThreadFlushes flushed;
    m_duringForm = [](Session& s) {
        test::ThreadFlushes::names().clear();  // what the opening itself wrote
        ASSERT_TRUE(s.areas().area(2)->set(QStringLiteral("nota111"), Value::number(Decimal::fromInt(9))));
    };
    run(ClassButton::Notas);
    ASSERT_EQ(m_form.calls, 1);
    EXPECT_EQ(flushed.names(), std::vector<QString>{QStringLiteral("01MAT01A.dbf")});
}

// A disk that fails while the class's form is open is told when the form closes, also when
// the flusher's own flush met it first: the sheet's class is closed, "Ingreso Promedio"'s
// stays open.
TEST_F(ClassOpeningTest, AFlushThatFailedWhileTheFormWasOpenIsToldAtItsClosing)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2)));
    for (const ClassButton button : {ClassButton::Notas, ClassButton::Promedio}) {
        SCOPED_TRACE(button == ClassButton::Notas ? "Notas" : "Promedio");
        startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01"), QStringLiteral("A"), 1, 1)});
        m_messages.boxes.clear();
        m_duringForm = [](Session& s) {
            setDiskSyncForTesting([](int) {
                errno = EIO;
                return -1;
            });
            ASSERT_TRUE(s.areas().area(2)->set(QStringLiteral("nota11"), Value::number(Decimal::fromInt(9))));
            QThread::msleep(DiskFlusher::kDelay.count() + 500);  // the flusher's flush fails meanwhile
            setDiskSyncForTesting(nullptr);
        };
        run(button);
        setDiskSyncForTesting(nullptr);
        ASSERT_FALSE(m_messages.boxes.empty());
        EXPECT_EQ(m_messages.boxes.back().text, QStringLiteral("No se pudo llevar al disco la tabla 01MAT01A."));
        EXPECT_EQ(m_messages.boxes.back().icon, MsgIcon::Stop);
        EXPECT_EQ(m_session->areas().area(2)->isOpen(), button == ClassButton::Promedio);
    }
}

// The file also carries IT_PT and FILTRO. If it were restored whole, 99 would replace the
// session's 10 and "otro" the table name, so only the slot-detail names may be taken from it.
TEST_F(ClassOpeningTest, SavedSlotDetailsAreLoadedAndNothingElseOfTheFile)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2)));
    ASSERT_TRUE(test::writeMem(path(QStringLiteral("01MAT01A.mem")),
                               {{QStringLiteral("I203D"), QStringLiteral("C"), QStringLiteral("Tarea 3             ")},
                                {QStringLiteral("IT_PT"), QStringLiteral("N"), QStringLiteral("99")},
                                {QStringLiteral("FILTRO"), QStringLiteral("C"), QStringLiteral("otro")}}));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    ASSERT_EQ(m_form.calls, 1);
    EXPECT_EQ(m_form.slotDescription, QStringLiteral("Tarea 3             "));
    EXPECT_EQ(m_form.puntos, QStringLiteral("10"));
    EXPECT_EQ(m_form.filtro, QStringLiteral("01MAT01A"));
    EXPECT_EQ(m_session->vars().number(QStringLiteral("it_pt")), Decimal::fromInt(10));
}

TEST_F(ClassOpeningTest, RelationFollowsTheStudentsSection)
{
    auto records = students(3);
    records[1][QStringLiteral("cod_ext")] = QStringLiteral("02");
    // No section has code 77. The lookup must then give an empty name instead of staying on the
    // previous student's section.
    records[2][QStringLiteral("cod_ext")] = QStringLiteral("77");
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), records));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    QStringList names;
    m_duringForm = [&](Session& s) {
        WorkArea& a = *s.areas().area(2);
        // Only the class table is moved here; the names collected from area 3 change because the
        // relation follows each step.
        for (a.goTop(); !a.eof(); a.skip())
            names << s.areas().area(3)->text(QStringLiteral("nom_ext")).trimmed();
    };
    run(ClassButton::Notas);
    EXPECT_EQ(names, (QStringList{QStringLiteral("MATUTINA"), QStringLiteral("NOCTURNA"), QString()}));
}

// Term 3 has no form, and that is settled late: the details and fields are already written by
// then. No box appears, and the areas are closed as after a form that has run.
TEST_F(ClassOpeningTest, PairOutsideTheTableRunsNothingAndClosesTheClass)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2)));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 3, 1)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_EQ(m_form.calls, 0);
    EXPECT_EQ(m_session->areas().selected(), 1);
    EXPECT_FALSE(m_session->areas().area(2)->isOpen());
    EXPECT_FALSE(m_session->areas().area(3)->isOpen());
    // The slot details were still prepared and the fields added.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
    const DbfDump after = test::dbfreadDump(path(QStringLiteral("01MAT01A.dbf")));
    EXPECT_NE(after.field(QStringLiteral("ra34")), nullptr);
}

// The partial chooses the form, but with Notas the preparation is done for the exam sheet as well
// as for the partial sheets.
TEST_F(ClassOpeningTest, TermExamPartialPreparesDetailsAndAddsFields)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2)));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 4)});
    run(ClassButton::Notas);
    ASSERT_EQ(m_form.calls, 1);
    EXPECT_EQ(m_form.form, ClassForm::ExamSheet);
    EXPECT_TRUE(m_form.slotDetailsLive);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
    EXPECT_NE(test::dbfreadDump(path(QStringLiteral("01MAT01A.dbf"))).field(QStringLiteral("ra11")), nullptr);
}

// In contrast to Notas, this button writes nothing and leaves areas 2 and 3 open on return, with
// the class table held exclusively. Whatever runs next has to expect them in use.
TEST_F(ClassOpeningTest, PromedioLeavesTheClassOpenWithoutDetailsOrFields)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ASSERT_TRUE(test::writeClassTable(table, students(3)));
    const QByteArray bytes = fileBytes(table);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 2)});
    run(ClassButton::Promedio);
    EXPECT_TRUE(m_messages.boxes.empty());
    ASSERT_EQ(m_form.calls, 1);
    EXPECT_EQ(m_form.form, ClassForm::DirectAverage);
    EXPECT_EQ(m_form.selected, 2);
    EXPECT_EQ(m_form.recno, 1);
    EXPECT_FALSE(m_form.slotDetailsLive);
    EXPECT_EQ(m_form.filtro1, QString());
    EXPECT_EQ(m_form.sectionName, QStringLiteral("MATUTINA"));

    WorkAreas& areas = m_session->areas();
    EXPECT_EQ(areas.selected(), 1);
    ASSERT_TRUE(areas.area(2)->isOpen());
    EXPECT_EQ(areas.area(2)->table()->mode(), OpenMode::Exclusive);
    ASSERT_TRUE(areas.area(3)->isOpen());
    EXPECT_EQ(areas.area(3)->orderField().toLower(), QStringLiteral("cod_ext"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
    EXPECT_EQ(fileBytes(table), bytes);
    // The relation stays: moving the class table moves the section list.
    areas.area(2)->goTo(2);
    EXPECT_EQ(areas.area(3)->text(QStringLiteral("nom_ext")).trimmed(), QStringLiteral("MATUTINA"));
}

// Promedio leaves the first class in area 2, so the following Notas must release it before opening
// the second one there.
TEST_F(ClassOpeningTest, NotasAfterPromedioReplacesTheOpenClass)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MAT01A.dbf")), students(2)));
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("02LEN01B.dbf")), students(3)));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 2),
             assignment(QStringLiteral("02"), QStringLiteral("LEN01  "), QStringLiteral("B"), 1, 2)});
    run(ClassButton::Promedio);
    ASSERT_TRUE(m_session->areas().area(2)->isOpen());
    m_session->areas().area(1)->goTo(2);
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    ASSERT_EQ(m_form.calls, 2);
    EXPECT_EQ(m_form.area2.toUpper(), QStringLiteral("02LEN01B"));
    EXPECT_FALSE(m_session->areas().area(2)->isOpen());
    // The first class is free again: another program may open it exclusively.
    QString error;
    // An exclusive opening succeeds once no other opening holds the table, so this fails if the
    // first class was dropped from area 2 without being closed.
    EXPECT_NE(Table::open(path(QStringLiteral("01MAT01A.dbf")), OpenMode::Exclusive, &error), nullptr)
        << error.toStdString();
}

// The computed name is 01MAT01A while the file is 01mat01a.DBF. On a file system that tells case
// apart, the opening has to search the folder for it.
TEST_F(ClassOpeningTest, FileNamesMatchWithoutRegardToCase)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01mat01a.DBF")), students(2)));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_EQ(m_form.calls, 1);
    // The dump is read under the original spelling, so the new fields must have gone into that
    // file and not into a second one named in capitals.
    EXPECT_NE(test::dbfreadDump(path(QStringLiteral("01mat01a.DBF"))).field(QStringLiteral("ra11")), nullptr);
}

// The secretary's platform names the files in Windows-1252.
TEST_F(ClassOpeningTest, TableNamedInWindows1252IsFound)
{
    const QByteArray raw = QFile::encodeName(m_root) + "/01MA\xd1 01A.dbf";
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("tmp.dbf")), students(2)));
    ASSERT_EQ(::rename(QFile::encodeName(path(QStringLiteral("tmp.dbf"))).constData(), raw.constData()), 0);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAÑ 01 "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    for (const MessageBox& box : m_messages.boxes)
        ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(m_form.calls, 1);
    EXPECT_EQ(m_form.filtro, QStringLiteral("01MAÑ 01A"));
    // The fields were added to that file, under its own name, and no other table was made.
    const QString back = path(QStringLiteral("vuelta.dbf"));
    ASSERT_EQ(::rename(raw.constData(), QFile::encodeName(back).constData()), 0);
    EXPECT_NE(test::dbfreadDump(back).field(QStringLiteral("ra11")), nullptr);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("01MAÑ 01A.dbf"))));
}

// A class table that is a link to a file elsewhere is refused, naming it; nothing is written
// through it and no backup points there.
TEST_F(ClassOpeningTest, TableThatIsALinkIsRefused)
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("ajena.dbf"));
    ASSERT_TRUE(test::writeClassTable(target, students(2)));
    const QByteArray bytes = fileBytes(target);
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("01MAT01A.dbf"))));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    for (ClassButton button : {ClassButton::Notas, ClassButton::Promedio}) {
        m_messages.boxes.clear();
        run(button);
        EXPECT_EQ(m_form.calls, 0);
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_TRUE(m_messages.boxes[0].text.contains(path(QStringLiteral("01MAT01A.dbf"))))
            << m_messages.boxes[0].text.toStdString();
        EXPECT_TRUE(m_messages.boxes[0].text.contains(QStringLiteral("enlace")));
        EXPECT_EQ(m_session->areas().selected(), 1);
    }
    EXPECT_EQ(fileBytes(target), bytes);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("01MAT01A.dbf"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("01MAT01A.bak"))));
}

// The underscore form of the name is used throughout: for the table looked up, for `filtro` and
// for the slot-detail file.
TEST_F(ClassOpeningTest, SubjectCodeWithBlankThirdCharacterNamesTheTable)
{
    ASSERT_TRUE(test::writeClassTable(path(QStringLiteral("01MA_0512A.dbf")), students(2)));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MA 0512"), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_EQ(m_form.filtro, QStringLiteral("01MA_0512A"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("01MA_0512A.mem"))));
}

// The fields needed by the sheet of term 1, partial 1 are checked before the slot details and the
// field addition. With no reinforcement groups in the table, an addition made too early would
// change its bytes.
TEST_F(ClassOpeningTest, TableLackingSheetFieldsIsRefusedBeforeAnythingIsWritten)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ClassTableOptions options;
    options.reinforcementGroups = {};
    options.omit = {QStringLiteral("nota115"), QStringLiteral("disc11")};
    ASSERT_TRUE(test::writeClassTable(table, students(2), options));
    const QByteArray bytes = fileBytes(table);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    EXPECT_EQ(m_form.calls, 0);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes[0].icon, MsgIcon::Stop);
    // The message has to name each of the two missing fields, not just the first one found.
    EXPECT_TRUE(m_messages.boxes[0].text.contains(QStringLiteral("nota115")));
    EXPECT_TRUE(m_messages.boxes[0].text.contains(QStringLiteral("disc11")));
    EXPECT_EQ(fileBytes(table), bytes);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
    EXPECT_EQ(m_session->areas().selected(), 1);
    EXPECT_FALSE(m_session->areas().area(2)->isOpen());
    EXPECT_FALSE(m_session->areas().area(3)->isOpen());

    // Another partial's sheet does not read those fields.
    m_messages.boxes.clear();
    // startUp writes the assignment list anew and opens it in area 1, so that area is freed first.
    // Area 2 was already closed by the refusal.
    m_session->areas().close(1);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 2)});
    run(ClassButton::Notas);
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_EQ(m_form.calls, 1);
}

TEST_F(ClassOpeningTest, FieldsOfTheWrongTypeOrWidthAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        ClassButton button;
        int tr, parcial;
        std::vector<std::pair<const char*, const char*>> retype;
        std::vector<std::pair<const char*, const char*>> values;  // of both students
        std::vector<const char*> named;                           // empty: the class opens
    } const cases[] = {
        {"exam grade as text", ClassButton::Notas, 1, 4, {{"nota1ex", "C5"}}, {{"nota1ex", "9.25"}}, {"nota1ex"}},
        {"partial grade as text", ClassButton::Promedio, 1, 1, {{"nota11", "C5"}}, {{"nota11", "15"}}, {"nota11"}},
        {"partials wider than any number",
         ClassButton::Notas,
         1,
         4,
         {{"nota11", "N25.2"}, {"nota12", "N25.2"}, {"nota13", "N25.2"}},
         {{"nota11", "90000000000000000000"}, {"nota12", "90000000000000000000"}, {"nota13", "90000000000000000000"}},
         {"nota11", "nota12", "nota13"}},
        {"grade too narrow for 10", ClassButton::Notas, 1, 1, {{"ta3", "N4.2"}}, {}, {"ta3"}},
        {"grade with 1 decimal", ClassButton::Notas, 1, 1, {{"nota111", "N5.1"}}, {}, {"nota111"}},
        {"absence with decimals", ClassButton::Promedio, 1, 2, {{"f12in", "N5.2"}}, {}, {"f12in"}},
        {"letter as a number", ClassButton::Notas, 1, 1, {{"d112", "N1"}}, {}, {"d112"}},
        {"reinforcement slot as text", ClassButton::Notas, 2, 3, {{"ra23", "C5"}}, {}, {"ra23"}},
        {"wider fields than the secretary's",
         ClassButton::Notas,
         1,
         1,
         {{"nota111", "N6.2"}, {"ta1", "F20.2"}, {"f11ju", "N4"}, {"disc11", "C3"}, {"apellid", "C60"}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.boxes.clear();
        m_form = {};
        m_session->areas().closeAll();
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root);
        const QString table = path(QStringLiteral("01MAT01A.dbf"));
        ClassTableOptions options;
        options.reinforcementGroups = {1, 2, 3};
        bool examAsText = false;
        for (const auto& [name, layout] : c.retype) {
            options.retype[QString::fromLatin1(name)] = QString::fromLatin1(layout);
            examAsText = examAsText || std::string_view(name) == "nota1ex";
        }
        std::vector<ClassRecord> records = students(2);
        for (ClassRecord& r : records)
            for (const auto& [name, value] : c.values)
                r[QString::fromLatin1(name)] = QString::fromLatin1(value);
        if (examAsText)
            records[1][QStringLiteral("nota1ex")] = QStringLiteral("xy");
        ASSERT_TRUE(test::writeClassTable(table, records, options));
        const QByteArray bytes = fileBytes(table);
        startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), c.tr, c.parcial)});
        run(c.button);
        if (c.named.empty()) {
            EXPECT_TRUE(m_messages.boxes.empty());
            EXPECT_EQ(m_form.calls, 1);
            continue;
        }
        EXPECT_EQ(m_form.calls, 0);
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        const MessageBox& box = m_messages.boxes[0];
        EXPECT_EQ(box.icon, MsgIcon::Stop);
        for (const char* field : c.named)
            EXPECT_TRUE(box.text.contains(QString::fromLatin1(field) + QStringLiteral(" es ")))
                << box.text.toStdString();
        EXPECT_EQ(fileBytes(table), bytes);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("01MAT01A.mem"))));
        EXPECT_EQ(m_session->areas().selected(), 1);
        EXPECT_FALSE(m_session->areas().area(2)->isOpen());
    }
}

TEST_F(ClassOpeningTest, PromedioRefusesATableLackingTheFieldsOfItsForm)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ClassTableOptions options;
    options.omit = {QStringLiteral("f12ju")};
    ASSERT_TRUE(test::writeClassTable(table, students(2), options));
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 2)});
    run(ClassButton::Promedio);
    EXPECT_EQ(m_form.calls, 0);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_TRUE(m_messages.boxes[0].text.contains(QStringLiteral("f12ju")));
    EXPECT_FALSE(m_session->areas().area(2)->isOpen());

    // The form of another partial reads none of them.
    m_messages.boxes.clear();
    m_session->areas().close(1);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Promedio);
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_EQ(m_form.calls, 1);
}

TEST_F(ClassOpeningTest, SchoolSettingsWithoutANumericCeilingAreRefusedBeforeAnythingIsWritten)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ClassTableOptions options;
    options.reinforcementGroups = {};  // "Ingreso de Notas" would add them
    ASSERT_TRUE(test::writeClassTable(table, students(2), options));
    const QByteArray bytes = fileBytes(table);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    const QStringList files = QDir(m_root).entryList(QDir::Files | QDir::Hidden);
    const struct {
        const char* name;
        std::optional<Value> itPt;  // none: missing from the file
    } cases[] = {
        {"missing", std::nullopt},
        {"text", Value::text(QStringLiteral("10"))},
        {"logical", Value::logical(false)},
        {"date", Value::date(QDate(2025, 1, 1))},
    };
    for (const auto& c : cases) {
        for (ClassButton button : {ClassButton::Notas, ClassButton::Promedio}) {
            SCOPED_TRACE(std::string(c.name) + (button == ClassButton::Notas ? " notas" : " promedio"));
            if (c.itPt)
                m_session->vars().set(QStringLiteral("it_pt"), *c.itPt);
            else
                m_session->vars().remove(QStringLiteral("it_pt"));
            m_messages.boxes.clear();
            m_session->areas().select(2);
            run(button);
            EXPECT_EQ(m_form.calls, 0);
            ASSERT_EQ(m_messages.boxes.size(), 1u);
            const MessageBox& box = m_messages.boxes[0];
            EXPECT_TRUE(box.text.contains(QStringLiteral("G_INSTIT.MEM"))) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(QStringLiteral("it_pt"))) << box.text.toStdString();
            EXPECT_TRUE(box.text.endsWith(QStringLiteral("\rAcudir a Secretaría"))) << box.text.toStdString();
            EXPECT_EQ(box.icon, MsgIcon::Stop);
            EXPECT_EQ(box.buttons, MsgButtons::Ok);
            EXPECT_EQ(box.title, QStringLiteral("Orvane B."));
            EXPECT_EQ(fileBytes(table), bytes);
            EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden), files);
            EXPECT_FALSE(m_session->vars().has(QStringLiteral("puntos")));
            EXPECT_EQ(m_session->areas().selected(), 1);
            EXPECT_EQ(m_session->areas().area(2)->alias().toLower(), QStringLiteral("g_exten"));
            EXPECT_FALSE(m_session->areas().area(3)->isOpen());
        }
    }
}

// A rewrite that breaks off must leave the old table as it was, byte for byte, and end in a box
// with the class closed and no form started.
TEST_F(ClassOpeningTest, FailedFieldAdditionKeepsTheTableAndStops)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ASSERT_TRUE(test::writeClassTable(table, students(6)));
    const QByteArray bytes = fileBytes(table);
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    // An existing (empty) slot-detail file is only read. No file of this process may grow
    // past the table's size: the rewrite with the new fields fails half way.
    ASSERT_TRUE(test::writeMem(path(QStringLiteral("01MAT01A.mem")), {}));
    {
        // Each added field makes every record 5 bytes longer, so the new table can't fit within
        // the old one's size. The inner block ends the limit before the checks that follow.
        test::FileSizeLimit limit(bytes.size());
        run(ClassButton::Notas);
    }
    EXPECT_EQ(m_form.calls, 0);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_FALSE(m_messages.boxes[0].text.isEmpty());
    EXPECT_EQ(fileBytes(table), bytes);
    EXPECT_EQ(m_session->areas().selected(), 1);
    EXPECT_FALSE(m_session->areas().area(2)->isOpen());
    EXPECT_FALSE(m_session->areas().area(3)->isOpen());
    const DbfDump after = test::dbfreadDump(table);
    ASSERT_TRUE(after.ok) << after.error.toStdString();
    EXPECT_EQ(after.records.size(), 6u);
}

// `other` lives until the end of the test and so holds the table during the run. The table exists
// but can't be opened, which must give a box and not a form; the wording of the box is left open
// here.
TEST_F(ClassOpeningTest, TableHeldByAnotherOpeningIsReported)
{
    const QString table = path(QStringLiteral("01MAT01A.dbf"));
    ASSERT_TRUE(test::writeClassTable(table, students(2)));
    QString error;
    auto other = Table::open(table, OpenMode::Exclusive, &error);
    ASSERT_NE(other, nullptr) << error.toStdString();
    startUp({assignment(QStringLiteral("01"), QStringLiteral("MAT01  "), QStringLiteral("A"), 1, 1)});
    run(ClassButton::Notas);
    EXPECT_EQ(m_form.calls, 0);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_EQ(m_session->areas().selected(), 1);
    EXPECT_FALSE(m_session->areas().area(2)->isOpen());
}

}  // namespace
}  // namespace talvero
