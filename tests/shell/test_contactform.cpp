#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/ContactForm.h"
#include "support/TestApplication.h"
#include "support/smtp_peer.h"
#include "support/zip_tools.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvero;
using namespace talvero::testing;

namespace {

const QString kPassword = u"Clave-Producto-5"_qs;
const QString kProduct = u"producto@talvero.test"_qs;
const QString kSupport = u"soporte@talvero.test"_qs;
const QString kQuestion = u"Seguro de enviar mensaje a Orvane Bastreno\rDiseñador del Sistema TALVERO ?"_qs;
const QString kLineBreakInAddress =
    u"La dirección em_prof del archivo g_memo.mem tiene un salto de línea\rAcudir a Secretaría"_qs;
const QString kNoInternet = u"Lo siento pero no encuentro conección a internet"_qs;
const QString kNotSent = u"No se pudo enviar mensaje"_qs;
const QString kSent = u"El mensaje se envió con éxito"_qs;

class ContactFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApplication();
        ASSERT_TRUE(m_tmp.isValid());
        m_folder = m_tmp.path() + u"/docente"_qs;
        m_address = processLoopbackAddress();
        QString error;
        ASSERT_TRUE(makeTestCertificates(m_tmp.path() + u"/certs"_qs, &m_certs, &error, m_address))
            << error.toStdString();
        ASSERT_GT(m_probe.port(), 0);
        m_settings.probeAddress = u"127.0.0.1:"_qs + QString::number(m_probe.port());
        m_settings.productAccount = kProduct;
        m_settings.productPassword = kPassword;
        m_settings.supportAddress = kSupport;
        m_settings.caFile = m_certs.caFile;
    }

    // The teacher folder; `mail` as the fixture writer takes it (null: no g_memo.mem).
    void writeFolder(const QJsonValue& mail)
    {
        const QJsonObject desc{{u"folder"_qs, m_folder}, {u"mail"_qs, mail}, {u"classes"_qs, false}};
        const ProcessResult r =
            runProgram(QStringLiteral(TALVERO_PYTHON),
                       {QStringLiteral(TALVERO_SOURCE_DIR "/tests/support/zip_submission_folder.py"),
                        QString::fromUtf8(QJsonDocument(desc).toJson(QJsonDocument::Compact))});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }

    void startPeer(SmtpPeer& peer, SmtpPeer::Mode mode, const QString& password = kPassword)
    {
        QString error;
        ASSERT_TRUE(peer.startWith(mode, m_certs, true, kProduct, password,
                                   m_tmp.path() + u"/out"_qs + QString::number(++m_peers), m_address, &error))
            << error.toStdString();
        m_settings.supportServer = peer.host();
        m_settings.supportPort = peer.port();
    }

    // The run as the start-up leaves it: school settings, the assignment list selected.
    ContactForm& open()
    {
        m_form.reset();
        m_msgs = MessageRecorder();
        m_session = std::make_unique<Session>(m_folder, m_settings, m_msgs);
        QString error;
        EXPECT_TRUE(m_session->vars().loadAdditive(m_folder + u"/G_INSTIT.mem"_qs, &error)) << error.toStdString();
        EXPECT_TRUE(m_session->areas().open(1, m_folder + u"/g_prof_tmp.dbf"_qs, OpenMode::Shared, &error));
        m_session->areas().select(1);
        m_form = std::make_unique<ContactForm>(*m_session);
        m_form->show();
        return *m_form;
    }

    void fill(const QString& text)
    {
        m_form->mens_aux->setPlainText(text);
        m_form->nomb_aux->setText(u"Ana Peña"_qs);
        m_form->emai_aux->setText(u"ana@correo.test"_qs);
        m_form->telf_aux->setText(u"0991234567"_qs);
    }

    void send(MsgAnswer answer = MsgAnswer::Yes)
    {
        m_msgs.script(answer);
        for (QPushButton* b : m_form->findChildren<QPushButton*>())
            if (b->text() == ContactForm::kSendCaption)
                b->click();
    }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox& b : m_msgs.boxes)
            out << b.text;
        return out;
    }

    void expectPasswordNowhere() const
    {
        for (const MessageBox& b : m_msgs.boxes)
            EXPECT_FALSE(b.text.contains(kPassword)) << b.text.toStdString();
        for (const QString& s : m_msgs.statusHistory)
            EXPECT_FALSE(s.contains(kPassword));
    }

    QTemporaryDir m_tmp;
    QString m_folder, m_address;
    TestCertificates m_certs;
    ProbeListener m_probe;
    SystemSettings m_settings;
    MessageRecorder m_msgs;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ContactForm> m_form;
    int m_peers = 0;
};

}  // namespace

TEST_F(ContactFormTest, FormAndItsFields)
{
    writeFolder(QJsonValue::Null);
    ContactForm& f = open();
    EXPECT_EQ(f.windowTitle(), u"Email"_qs);
    EXPECT_TRUE(f.isModal());
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    // 40, 40 and 20 characters fit; the boxes take no more.
    const struct {
        QLineEdit* box;
        int limit;
    } limits[] = {{f.nomb_aux, 40}, {f.emai_aux, 40}, {f.telf_aux, 20}};
    for (const auto& l : limits) {
        QTest::keyClicks(l.box, QString(l.limit + 5, u'x'));
        EXPECT_EQ(l.box->text(), QString(l.limit, u'x'));
    }
    QStringList buttons;
    for (QPushButton* b : f.findChildren<QPushButton*>())
        buttons << b->accessibleName();
    EXPECT_EQ(buttons, (QStringList{ContactForm::kSendCaption, u"Salir"_qs}));

    // "Salir" and Esc close the form and send nothing.
    for (const bool escape : {false, true}) {
        ContactForm& g = open();
        fill(u"Mensaje"_qs);
        if (escape)
            QTest::keyClick(g.mens_aux, Qt::Key_Escape);
        else
            g.findChildren<QPushButton*>().last()->click();
        EXPECT_TRUE(g.isHidden());
        EXPECT_EQ(g.result(), QDialog::Rejected);
        EXPECT_TRUE(m_msgs.boxes.empty());
        EXPECT_TRUE(m_msgs.statusHistory.isEmpty());
    }
}

TEST_F(ContactFormTest, SentOverTlsFromTheFirstByteAndOverStartTls)
{
    const struct {
        const char* name;
        SmtpPeer::Mode mode;
        QJsonValue mail;
        QString from;
    } cases[] = {
        {"em_prof, port 465", SmtpPeer::Mode::Implicit, QJsonObject{{u"em_prof"_qs, u"ana.docente@colegio.test"_qs}},
         u"ana.docente@colegio.test"_qs},
        {"no em_prof, STARTTLS", SmtpPeer::Mode::StartTls, QJsonObject{}, kProduct},
        {"no mail settings file", SmtpPeer::Mode::Implicit, QJsonValue::Null, kProduct},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        writeFolder(c.mail);
        SmtpPeer peer;
        startPeer(peer, c.mode);
        if (HasFatalFailure())
            return;
        open();
        fill(u"Buenos días,\nno consta un estudiante."_qs);
        const QString today = m_session->formatDate(QDate::currentDate());
        send();

        EXPECT_EQ(boxTexts(), (QStringList{kQuestion, kSent}));
        EXPECT_EQ(m_msgs.boxes[0].defaultButton, MsgAnswer::No);
        EXPECT_EQ(m_msgs.statusHistory.mid(0, 2),
                  (QStringList{u"chequeando la existencia de internet "_qs, u"Conexión de internet encontrada"_qs}));
        EXPECT_EQ(m_msgs.statusHistory.last(), u"enviando email a Orvane Bastreno  ...espere"_qs);
        EXPECT_TRUE(m_form->isHidden());
        EXPECT_EQ(m_form->result(), QDialog::Accepted);

        const QList<QJsonObject> got = peer.messages();
        ASSERT_EQ(got.size(), 1);
        const QJsonObject m = got[0];
        EXPECT_EQ(m[u"login"_qs].toString(), kProduct);
        EXPECT_EQ(m[u"from"_qs].toString(), c.from);
        EXPECT_EQ(m[u"rcpt_tos"_qs].toArray(), QJsonArray{kSupport});
        const QString subject = m[u"subject"_qs].toString();
        static const QRegularExpression time(u" [0-9]{2}:[0-9]{2}:[0-9]{2}$"_qs);
        EXPECT_TRUE(subject.startsWith(u"Mensaje de Docente "_qs + today + u' ')) << subject.toStdString();
        EXPECT_TRUE(time.match(subject).hasMatch()) << subject.toStdString();
        const QStringList lines = m[u"body"_qs].toString().split(u'\r');
        ASSERT_EQ(lines.size(), 11);
        EXPECT_GT(lines[3].size(), u"Docente: "_qs.size());
        EXPECT_EQ(lines, (QStringList{
                             u"Unidad Educativa Fiscal \"Río Amazonas\""_qs, u"Año Lectivo: 2023-2024 Matutina"_qs,
                             u"Quito02-2654321"_qs, u"Docente: "_qs + m_session->areas().current().text(u"nom_pro"_qs),
                             u"eMail: "_qs + c.from, QString(), u"Buenos días,\nno consta un estudiante."_qs, QString(),
                             u"Nombre: Ana Peña"_qs, u"Email: ana@correo.test"_qs, u"Teléfono: 0991234567"_qs}));
        expectPasswordNowhere();
    }
}

TEST_F(ContactFormTest, AnEmptyMessageOrANoSendsNothingAndTheFormStaysOpen)
{
    writeFolder(QJsonObject{});
    SmtpPeer peer;
    startPeer(peer, SmtpPeer::Mode::Implicit);
    if (HasFatalFailure())
        return;
    open();
    fill(u"  \t\r\n \n\t"_qs);
    const QString typed = m_form->mens_aux->toPlainText();
    send();
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_EQ(m_msgs.boxes[0].text, u"Debe ingresar mensaje"_qs);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(m_form->mens_aux->toPlainText(), typed);

    m_msgs = MessageRecorder();  // the Yes scripted above was never asked for
    fill(u" ."_qs);
    send(MsgAnswer::No);
    EXPECT_EQ(boxTexts(), QStringList{kQuestion});
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Question);
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(m_form->nomb_aux->text(), u"Ana Peña"_qs);
    EXPECT_TRUE(peer.messages().isEmpty());
}

TEST_F(ContactFormTest, WithoutInternetTheSendIsStillTried)
{
    writeFolder(QJsonObject{});
    SmtpPeer peer;
    startPeer(peer, SmtpPeer::Mode::Implicit);
    if (HasFatalFailure())
        return;
    m_probe.close();
    open();
    fill(u"Mensaje"_qs);
    send();
    EXPECT_EQ(boxTexts(), (QStringList{kQuestion, kNoInternet, kSent}));
    EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::None);
    EXPECT_EQ(m_msgs.boxes[1].timeoutMs, 4000);
    EXPECT_EQ(peer.messages().size(), 1);
}

TEST_F(ContactFormTest, FailedSendsCloseTheFormAndShowNoPassword)
{
    static const QRegularExpression errorText(u"^Error: [ 0-9]{10}\\rLinea: [ 0-9]{10}\\rMensaje: .+$"_qs);
    const struct {
        const char* name;
        QJsonValue mail;
        QString serverPassword;
        QString mustName;  // what the error text must name
    } cases[] = {
        {"refused login", QJsonObject{}, u"otra-clave"_qs, QString()},
        // Defined but empty: used as it is, and a mail needs a sender.
        {"empty em_prof", QJsonObject{{u"em_prof"_qs, u""_qs}}, kPassword, u"remitente"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        writeFolder(c.mail);
        SmtpPeer peer;
        startPeer(peer, SmtpPeer::Mode::Implicit, c.serverPassword);
        if (HasFatalFailure())
            return;
        open();
        fill(u"Mensaje"_qs);
        send();
        ASSERT_EQ(m_msgs.boxes.size(), 3u) << boxTexts().join(u" / ").toStdString();
        EXPECT_TRUE(errorText.match(m_msgs.boxes[1].text).hasMatch()) << m_msgs.boxes[1].text.toStdString();
        EXPECT_TRUE(m_msgs.boxes[1].text.contains(c.mustName));
        EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::Stop);
        EXPECT_EQ(m_msgs.boxes[2].text, kNotSent);
        EXPECT_EQ(m_msgs.boxes[2].icon, MsgIcon::None);
        EXPECT_EQ(m_msgs.boxes[2].title, u"Orvane B."_qs);
        EXPECT_TRUE(m_form->isHidden());
        EXPECT_TRUE(peer.messages().isEmpty());
        expectPasswordNowhere();
    }
}

// em_prof is the sender as it is: one holding a line break is refused, never sent altered.
TEST_F(ContactFormTest, ATeacherAddressWithALineBreakIsRefused)
{
    for (const QString& address : {u"ana.docente@colegio.test\r\nBcc: otro@fuera.test"_qs,
                                   u"ana.docente@colegio.test\n"_qs, u"\rana.docente@colegio.test"_qs}) {
        SCOPED_TRACE(address.toStdString());
        QDir(m_folder).removeRecursively();
        writeFolder(QJsonObject{{u"em_prof"_qs, address}});
        SmtpPeer peer;
        startPeer(peer, SmtpPeer::Mode::Implicit);
        if (HasFatalFailure())
            return;
        open();
        fill(u"Mensaje"_qs);
        send();
        EXPECT_EQ(boxTexts(), (QStringList{kQuestion, kLineBreakInAddress}));
        EXPECT_EQ(m_msgs.boxes.back().icon, MsgIcon::Stop);
        EXPECT_TRUE(peer.messages().isEmpty());
    }
}

TEST_F(ContactFormTest, MissingSupportSettingsAreNamedAndNothingIsSent)
{
    writeFolder(QJsonObject{});
    SmtpPeer peer;
    startPeer(peer, SmtpPeer::Mode::Implicit);
    if (HasFatalFailure())
        return;
    const SystemSettings full = m_settings;
    const struct {
        QString SystemSettings::*setting;
        QString key;
    } cases[] = {
        {&SystemSettings::supportServer, u"support/server"_qs},
        {&SystemSettings::productAccount, u"mail/product_account"_qs},
        {&SystemSettings::productPassword, u"mail/product_password"_qs},
        {&SystemSettings::supportAddress, u"support/address"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        m_settings = full;
        m_settings.*c.setting = QString();
        open();
        fill(u"Mensaje"_qs);
        send();
        ASSERT_EQ(m_msgs.boxes.size(), 3u);
        EXPECT_TRUE(m_msgs.boxes[1].text.contains(c.key)) << m_msgs.boxes[1].text.toStdString();
        EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::Stop);
        EXPECT_EQ(m_msgs.boxes[2].text, kNotSent);
        EXPECT_TRUE(m_form->isHidden());
        expectPasswordNowhere();
    }
    EXPECT_TRUE(peer.messages().isEmpty());
}
