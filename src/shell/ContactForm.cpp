#include "shell/ContactForm.h"

#include "platform/services/Mail.h"
#include "platform/services/Reachability.h"
#include "platform/services/Session.h"
#include "platform/services/SystemSettings.h"
#include "shell/MailSettings.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvero {

namespace {

const QChar kCR = QLatin1Char('\r');

bool emptyMessage(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    return true;
}

QLineEdit* field(const QString& name, const QString& caption, int limit, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setMaxLength(limit);
    return box;
}

}  // namespace

const QString ContactForm::kSendCaption =
    QStringLiteral(" Enviar Email a Orvane Bastreno Diseñador del Sistema TALVERO");

ContactForm::ContactForm(Session& session, QWidget* parent)
    : SheetFrame(session, Window{Size::Centred, true, false, QStringLiteral("pv7381.ico")}, parent)
{
    setObjectName(QStringLiteral("mensaje"));
    setWindowTitle(QStringLiteral("Email"));

    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    grid->addWidget(new QLabel(QStringLiteral("Mensaje   Sugerencia   Comentario :"), form), 0, 0, 1, 2);
    mens_aux = new QPlainTextEdit(form);
    mens_aux->setObjectName(QStringLiteral("mens_aux"));
    mens_aux->setAccessibleName(QStringLiteral("Mensaje   Sugerencia   Comentario :"));
    mens_aux->setTabChangesFocus(true);
    grid->addWidget(mens_aux, 1, 0, 1, 2);

    auto* heading = new QLabel(QStringLiteral("Datos de quien Envía"), form);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 2, 0, 1, 2);
    nomb_aux = field(QStringLiteral("nomb_aux"), QStringLiteral("Nombre :"), 40, form);
    emai_aux = field(QStringLiteral("emai_aux"), QStringLiteral("Email :"), 40, form);
    telf_aux = field(QStringLiteral("telf_aux"), QStringLiteral("Teléfono :"), 20, form);
    int row = 3;
    for (QLineEdit* box : {nomb_aux, emai_aux, telf_aux}) {
        grid->addWidget(new QLabel(box->accessibleName(), form), row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Nota:"), form), row++, 0, 1, 2);
    grid->addWidget(
        new QLabel(QStringLiteral("Si por alguna razón no existe una asignatura o no consta un estudiante o "
                                  "la nómina del paralelo esta vacía;"),
                   form),
        row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ACUDA A SECRETARÍA DEL PLANTEL."), form), row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("El diseñador del sistema no tiene acceso ni relación alguna con las "
                                              "notas y datos del plantel."),
                               form),
                    row++, 0, 1, 2);

    QPushButton* sendButton = makeButton(kSendCaption, QString(), QString(), form);
    QPushButton* quit = makeButton(QStringLiteral("Salir"), QString(), QString(), form);
    grid->addWidget(sendButton, row, 0);
    grid->addWidget(quit, row, 1, Qt::AlignRight);
    body()->addWidget(form, 1);
    connect(sendButton, &QPushButton::clicked, this, &ContactForm::send);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    mens_aux->setFocus();
}

QStringList ContactForm::missingSupportSettings(const SystemSettings& settings)
{
    QStringList missing;
    if (settings.supportServer.isEmpty())
        missing << QStringLiteral("support/server");
    if (settings.productAccount.isEmpty())
        missing << QStringLiteral("mail/product_account");
    if (settings.productPassword.isEmpty())
        missing << QStringLiteral("mail/product_password");
    if (settings.supportAddress.isEmpty())
        missing << QStringLiteral("support/address");
    return missing;
}

void ContactForm::send()
{
    Session& s = session();
    MessageService& m = s.messages();
    const QString message = mens_aux->toPlainText();
    if (emptyMessage(message)) {
        m.info(QStringLiteral("Debe ingresar mensaje"));
        return;
    }
    if (!m.ask(QStringLiteral("Seguro de enviar mensaje a Orvane Bastreno") + kCR
               + QStringLiteral("Diseñador del Sistema TALVERO ?")))
        return;

    // The teacher's own address when the mail settings define it, even empty.
    const SystemSettings& settings = s.settings();
    const MailSettings mail = loadMailSettings(s);
    const QString from = mail.loaded && mail.defined.contains(QStringLiteral("em_prof"))
                             ? s.vars().text(QStringLiteral("em_prof"))
                             : settings.productAccount;
    if (const QString refusal = teacherAddressRefusal(from); !refusal.isEmpty()) {
        m.stop(refusal);
        return;
    }

    m.status(QStringLiteral("chequeando la existencia de internet "));
    if (IsInterNetActive(settings))
        m.status(QStringLiteral("Conexión de internet encontrada"));
    else
        m.notice(QStringLiteral("Lo siento pero no encuentro conección a internet"), kTitle, 4000);

    const Variables& v = s.vars();
    const QStringList lines{
        v.text(QStringLiteral("it_nombre")),
        QStringLiteral("Año Lectivo: ") + v.text(QStringLiteral("it_anolec")) + QLatin1Char(' ')
            + v.text(QStringLiteral("it_seccion")),
        v.text(QStringLiteral("it_ciudad")) + v.text(QStringLiteral("it_tel_col")),
        QStringLiteral("Docente: ") + s.areas().current().text(QStringLiteral("nom_pro")),
        QStringLiteral("eMail: ") + from,
        QString(),
        message,
        QString(),
        QStringLiteral("Nombre: ") + nomb_aux->text(),
        QStringLiteral("Email: ") + emai_aux->text(),
        QStringLiteral("Teléfono: ") + telf_aux->text(),
    };

    bool sent = false;
    const QStringList missing = missingSupportSettings(settings);
    if (!missing.isEmpty()) {
        // Nothing can be sent without these; the settings file names them.
        m.stop(mailErrorText(0, 0, QStringLiteral("Falta en la configuración del programa: ") + missing.join(u", ")));
    } else {
        MailRequest req;
        req.server = settings.supportServer;
        req.port = QString::number(settings.supportPort);
        req.user = settings.productAccount;
        req.password = settings.productPassword;
        req.from = from;
        req.to = settings.supportAddress;
        req.subject = QStringLiteral("Mensaje de Docente ") + s.formatDateTime(QDateTime::currentDateTime());
        req.body = lines.join(kCR);
        req.sendingStatus = QStringLiteral("enviando email a Orvane Bastreno  ...espere");
        sent = enviar_email(m, settings, req);
    }
    if (!sent)
        m.notice(QStringLiteral("No se pudo enviar mensaje"));
    accept();
}

}  // namespace talvero
