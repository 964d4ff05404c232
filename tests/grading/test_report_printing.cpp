// Printing on a real print queue: the test starts its own print server (cupsd, private
// folders, a socket of its own) with a PDF queue, prints a report from the report host
// window's print step to it, and reads the job document the server kept with pdftotext.
//
// libcups reads CUPS_SERVER once per thread and keeps it, so the print itself runs in a
// child process of this test program started with CUPS_SERVER set: no QPrinter made by an
// earlier test of the same process can have fixed the server already.

#include "grading/ReportCatalogue.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/ReportPreview.h"
#include "support/ClassFixtures.h"
#include "support/TestApplication.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvero;

namespace {

constexpr const char* kChildFolder = "TALVERO_PRINT_CHILD_FOLDER";
// Set: a class of that many students, printed with pages 2 to 3 chosen, 2 copies, not collated.
constexpr const char* kChildChoices = "TALVERO_PRINT_CHILD_CHOICES";
const QString kQueue = QStringLiteral("PDF");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kReport = QStringLiteral("d_nota11-2");
// The server's default printer, which the print prompt must not be left on.
const QString kOther = QStringLiteral("Otra");

// A three-student class (the second one deleted) open as a partial grade sheet leaves it.
void openClass(const QString& folder, std::unique_ptr<Session>& session, MessageService& messages)
{
    const auto student = [](const char* surnames, const char* names, const char* grade) {
        return test::ClassRecord{{QStringLiteral("apellid"), QString::fromUtf8(surnames)},
                                 {QStringLiteral("nombres"), QString::fromUtf8(names)},
                                 {QStringLiteral("cod_ext"), QStringLiteral("01")},
                                 {QStringLiteral("nom_mat"), QStringLiteral("Matemática")},
                                 {QStringLiteral("nom_pro"), QStringLiteral("Lcdo. Ramón Núñez Peña")},
                                 {QStringLiteral("paral"), QStringLiteral("A")},
                                 {QStringLiteral("curso"), QStringLiteral("B1")},
                                 {QStringLiteral("nota111"), QString::fromUtf8(grade)},
                                 {QStringLiteral("disc11"), QStringLiteral("B")}};
    };
    const QDir dir(folder);
    test::ClassTableOptions options;
    options.deleted = {2};
    std::vector<test::ClassRecord> records{student("Zambrano", "Ana", "8.12"), student("Álvarez", "Luis", "4.35"),
                                           student("Núñez", "Íñigo", "10.00")};
    for (int i = 4; i <= qEnvironmentVariableIntValue(kChildChoices); ++i)
        records.push_back(student("Estudiante", "Otro", "7.00"));
    ASSERT_TRUE(test::writeClassTable(dir.filePath(QStringLiteral("01MAT01A.dbf")), records, options));
    ASSERT_TRUE(test::writeSections(dir.filePath(QStringLiteral("g_exten.dbf")),
                                    {{QStringLiteral("01"), QStringLiteral("Matutina")}}));
    session = std::make_unique<Session>(folder, SystemSettings::defaults(), messages);
    Variables& v = session->vars();
    v.set(QStringLiteral("it_nombre"), Value::text(QStringLiteral("Colegio Central")));
    v.set(QStringLiteral("it_anolec"), Value::text(QStringLiteral("2023-2024")));
    v.set(QStringLiteral("tri"), Value::text(QStringLiteral("1er. Quimestre  1er. Parcial")));
    v.set(QStringLiteral("it_comp"), Value::text(QStringLiteral("SI")));
    QString error;
    WorkAreas& a = session->areas();
    ASSERT_TRUE(a.open(area::kClassTable, dir.filePath(QStringLiteral("01MAT01A.dbf")), OpenMode::Exclusive, &error))
        << error.toStdString();
    ASSERT_TRUE(a.open(area::kSections, dir.filePath(QStringLiteral("g_exten.dbf")), OpenMode::Shared, &error))
        << error.toStdString();
    a.area(area::kSections)->setOrder(QStringLiteral("cod_ext"));
    a.area(area::kClassTable)->setRelation(QStringLiteral("cod_ext"), area::kSections);
    a.select(area::kClassTable);
    a.current().goTop();
}

// The child: the report host window for the report, its print step run as the button runs
// it, the printer chosen by name in the print prompt.
class PrintFromHostWindow : public ::testing::Test {
public:
    void TestBody() override
    {
        test::ensureApplication();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER"));
        MessageRecorder messages;
        std::unique_ptr<Session> session;
        openClass(qEnvironmentVariable(kChildFolder), session, messages);
        ASSERT_FALSE(HasFatalFailure());
        bool ran = false;
        QString chosen;
        ReportPreview::setHooks({[&](QDialog& window) {
                                     ran = true;
                                     ReportPreview::printFrom(window);
                                 },
                                 [&](QPrinter& printer, QWidget*) {
                                     printer.setPrinterName(kQueue);
                                     if (!qEnvironmentVariableIsEmpty(kChildChoices)) {
                                         printer.setPrintRange(QPrinter::PageRange);
                                         printer.setFromTo(2, 3);
                                         printer.setCopyCount(2);
                                         printer.setCollateCopies(false);
                                     }
                                     if (printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat)
                                         chosen = printer.printerName();
                                     return true;
                                 }});
        ver_reporte(*session, kReport, nullptr);
        ReportPreview::setHooks({});
        session->areas().closeAll();
        EXPECT_TRUE(ran);
        EXPECT_EQ(chosen, kQueue) << "the print queue is not seen as a printer";
        for (const auto& box : messages.boxes)
            ADD_FAILURE() << "message: " << box.text.toStdString();
    }
};

// Registered only in the child process, so that test discovery never lists it.
const bool childRegistered = [] {
    if (qEnvironmentVariableIsEmpty(kChildFolder))
        return false;
    ::testing::RegisterTest("ReportPrintingChild", "PrintFromHostWindow", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new PrintFromHostWindow; });
    return true;
}();

struct Ran {
    int code = -1;
    QString out;
};

Ran run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int ms = 30000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        return Ran{-1, QStringLiteral("%1 did not finish: %2").arg(program, QString::fromUtf8(p.readAll()))};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

class ReportPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // cupsd drops to lp for its filters, and the cups-pdf backend runs only as root.
        ASSERT_EQ(geteuid(), 0u) << "printing on a real queue needs root: cupsd runs its cups-pdf backend as root";
        for (const char* tool : {"cupsd", "lpadmin", "lpstat", "ipptool", "pdftotext", "pdfinfo"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool),
                                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                             .isEmpty())
                << tool
                << " is missing: tools/install-deps.sh installs cups, cups-client, cups-ipp-utils and poppler-utils";
        ASSERT_TRUE(QFileInfo::exists(kPpd)) << "printer-driver-cups-pdf is not installed";
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            << "printer-driver-cups-pdf is not installed";
        const passwd* lp = getpwnam("lp");
        const group* lpGroup = getgrnam("lp");
        ASSERT_TRUE(lp && lpGroup) << "no user or group lp for cupsd";
        ASSERT_TRUE(dir.isValid());
        m_root = dir.path();
        // cups-pdf also writes its own PDF into the job owner's home, folder PDF.
        m_copies = QDir(QFile::decodeName(getpwuid(geteuid())->pw_dir)).filePath(QStringLiteral("PDF"));
        m_copiesExisted = QFileInfo::exists(m_copies);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), path(QStringLiteral("cups.sock")));
        tools = env;  // the print tools answer in English
        tools.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));

        // Everything the server writes stays in the test's folder; lp must reach it.
        const QDir d(m_root);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "class"})
            ASSERT_TRUE(d.mkpath(QString::fromLatin1(sub)));
        ASSERT_TRUE(writeText(path(QStringLiteral("cupsd.conf")), QStringLiteral(R"(Listen %1
LogLevel info
PreserveJobFiles Yes
PreserveJobHistory Yes
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)")
                                                                      .arg(path(QStringLiteral("cups.sock")))));
        ASSERT_TRUE(writeText(path(QStringLiteral("cups-files.conf")), QStringLiteral(R"(ServerRoot %1
RequestRoot %1/spool
CacheDir %1/cache
StateDir %1/state
TempDir %1/tmp
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
Printcap %1/printcap
User lp
Group lp
SystemGroup root
)")
                                                                           .arg(m_root)));
        ASSERT_EQ(chmod(QFile::encodeName(m_root).constData(), 0755), 0);
        for (const char* sub : {"", "/spool", "/cache", "/state", "/log", "/tmp", "/cupsd.conf", "/cups-files.conf"})
            ASSERT_EQ(chown(QFile::encodeName(m_root + QString::fromLatin1(sub)).constData(), lp->pw_uid,
                            lpGroup->gr_gid),
                      0)
                << sub;

        const Ran check = run(QStringLiteral("cupsd"), configArgs() << QStringLiteral("-t"), tools);
        ASSERT_EQ(check.code, 0) << check.out.toStdString();
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("cupsd"), configArgs() << QStringLiteral("-f"));
        ASSERT_TRUE(server.waitForStarted()) << "cupsd does not start";
        pid = server.processId();
        // Ready when it answers on its socket.
        QDeadlineTimer ready(20000);
        Ran answer;
        while (!ready.hasExpired()) {
            answer = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, tools);
            if (answer.code == 0 && answer.out.contains(QStringLiteral("is running")))
                break;
            if (server.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        ASSERT_EQ(server.state(), QProcess::Running) << "cupsd stopped: " << serverLog();
        ASSERT_TRUE(answer.out.contains(QStringLiteral("is running"))) << answer.out.toStdString() << serverLog();
        for (const auto& [queue, device] :
             {std::pair(kQueue, QStringLiteral("cups-pdf:/")), std::pair(kOther, QStringLiteral("file:///dev/null"))}) {
            const Ran added = run(QStringLiteral("lpadmin"),
                                  {QStringLiteral("-p"), queue, QStringLiteral("-v"), device, QStringLiteral("-P"),
                                   kPpd, QStringLiteral("-E")},
                                  tools);
            ASSERT_EQ(added.code, 0) << added.out.toStdString() << serverLog();
        }
        const Ran preset = run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kOther}, tools);
        ASSERT_EQ(preset.code, 0) << preset.out.toStdString() << serverLog();
    }

    void TearDown() override
    {
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            if (!server.waitForFinished(10000)) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
                server.waitForFinished();
            }
        }
        // The copy cups-pdf made is not ours to keep, nor its folder if it made that too.
        if (!m_ownCopy.isEmpty())
            QFile::remove(m_ownCopy);
        if (!m_copies.isEmpty() && !m_copiesExisted)
            QDir().rmdir(m_copies);
    }

    QString path(const QString& name) const { return QDir(m_root).filePath(name); }
    QStringList configArgs() const
    {
        return {QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                path(QStringLiteral("cups-files.conf"))};
    }
    std::string serverLog() const
    {
        QFile f(path(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? "\nerror_log:\n" + f.readAll().right(4000).toStdString() : std::string();
    }

    // The lines of the queue's jobs in the server's list ("all" or "completed").
    QStringList jobs(const QString& queue, const QString& which) const
    {
        const Ran listed = run(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), queue},
                               tools);
        QStringList lines;
        for (const QString& line : listed.out.split(QLatin1Char('\n')))
            if (line.startsWith(queue + QLatin1Char('-')))
                lines << line;
        return lines;
    }

    // The job's line once the server lists it as completed.
    QString completedJob(int ms) const
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (const QStringList done = jobs(kQueue, QStringLiteral("completed")); !done.isEmpty())
                return done.front();
            QThread::msleep(100);
        }
        return {};
    }

    // Prints the report from the host window in a child process (`choices`: see kChildChoices)
    // and gives the document the server kept of the one job on the chosen queue.
    QString printInChild(const QString& choices)
    {
        QProcessEnvironment child = env;
        child.insert(QString::fromLatin1(kChildFolder), path(QStringLiteral("class")));
        if (!choices.isEmpty())
            child.insert(QString::fromLatin1(kChildChoices), choices);
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const Ran printed = run(self, {QStringLiteral("--gtest_filter=ReportPrintingChild.*")}, child, 120000);
        EXPECT_EQ(printed.code, 0) << printed.out.toStdString() << serverLog();
        EXPECT_TRUE(printed.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << printed.out.toStdString();
        if (printed.code != 0)
            return {};

        // The chosen queue took the job, the default one none, and the job finished.
        EXPECT_EQ(jobs(kQueue, QStringLiteral("all")).size(), 1) << "no job reached the chosen queue" << serverLog();
        EXPECT_TRUE(jobs(kOther, QStringLiteral("all")).isEmpty()) << "printed on the default printer";
        const QString job = completedJob(60000);
        EXPECT_FALSE(job.isEmpty()) << "the job did not complete" << serverLog();
        m_jobId = job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), 1);
        const QStringList copies = QDir(m_copies).entryList({QStringLiteral("*job_%1.pdf").arg(m_jobId)}, QDir::Files);
        if (copies.size() == 1)
            m_ownCopy = QDir(m_copies).filePath(copies.front());

        // The document as the program handed it to the server.
        const QStringList documents =
            QDir(path(QStringLiteral("spool"))).entryList({QStringLiteral("d*-001")}, QDir::Files);
        EXPECT_EQ(documents.size(), 1) << documents.join(QLatin1Char(' ')).toStdString();
        return documents.size() == 1 ? path(QStringLiteral("spool/") + documents.front()) : QString();
    }

    // The job's address on the private server, for ipptool.
    QString jobUri() const
    {
        return QStringLiteral("ipp://%1/jobs/%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(path(QStringLiteral("cups.sock")))), m_jobId);
    }

    QTemporaryDir dir;
    QString m_root;
    QString m_jobId;
    QProcessEnvironment env;
    QProcessEnvironment tools;
    QProcess server;
    qint64 pid = 0;
    QString m_copies;
    bool m_copiesExisted = true;
    QString m_ownCopy;
};

TEST_F(ReportPrinting, ReportPrintedFromTheHostWindowReachesThePrintQueue)
{
    const QString document = printInChild({});
    ASSERT_FALSE(HasFatalFailure());
    const Ran text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), document, QStringLiteral("-")},
                         tools);
    ASSERT_EQ(text.code, 0) << text.out.toStdString();
    const QString page = text.out;
    EXPECT_TRUE(page.contains(QStringLiteral("Colegio Central"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Año Lectivo: 2023-2024")));
    EXPECT_TRUE(page.contains(QStringLiteral("Página 1 de 1")));
    // Every student in stored order, the deleted one included, grades exactly as stored.
    const QRegularExpression rows(QStringLiteral(R"(1\s+Zambrano Ana\s+8\.12[\s\S]*2\s+Álvarez Luis\s+4\.35)"
                                                 R"([\s\S]*3\s+Núñez Íñigo\s+10\.00)"));
    EXPECT_TRUE(rows.match(page).hasMatch()) << page.toStdString();
}

TEST_F(ReportPrinting, PageRangeCopiesAndCollationChosenReachTheJob)
{
    // 130 students: five pages; pages 2 to 3 chosen, 2 copies, not collated.
    const QString document = printInChild(QStringLiteral("130"));
    ASSERT_FALSE(HasFatalFailure());
    const Ran info = run(QStringLiteral("pdfinfo"), {document}, tools);
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.out.toStdString();
    const Ran text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), document, QStringLiteral("-")},
                         tools);
    const QStringList pages = text.out.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << text.out.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Página 2 de 5"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Página 3 de 5"))) << pages[1].toStdString();
    // The queue makes the copies from the job's copies attribute.
    const Ran attributes = run(QStringLiteral("ipptool"),
                               {QStringLiteral("-tv"), jobUri(), QStringLiteral("get-job-attributes.test")}, tools);
    EXPECT_TRUE(attributes.out.contains(QRegularExpression(QStringLiteral("copies \\(integer\\) = 2"))))
        << attributes.out.toStdString();
}

}  // namespace
