#include "shell/AboutBox.h"

#include "platform/widgets/Pictures.h"
#include "platform/services/Session.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvero {

AboutBox::AboutBox(Session& session, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Acerca del Programa"));
    setWindowIcon(iconosIcon(session.folder(), QStringLiteral("pv7381.ico")));

    auto* layout = new QVBoxLayout(this);
    auto label = [&](const QString& text, int pointDelta = 0) {
        auto* l = new QLabel(text, this);
        // Plain text keeps Qt from reading a caption as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        if (pointDelta) {
            QFont f = l->font();
            f.setPointSize(f.pointSize() + pointDelta);
            f.setBold(true);
            l->setFont(f);
        }
        layout->addWidget(l);
        return l;
    };
    label(QStringLiteral("Gestión Académica TALVERO"), 4);
    label(QStringLiteral("niveles: Inicial, Básica y Bachillerato"), 1);
    label(QString());
    auto* school = new QLineEdit(session.vars().text(QStringLiteral("it_nombre")), this);
    school->setReadOnly(true);
    school->setAccessibleName(QStringLiteral("it_nombre"));
    layout->addWidget(school);
    label(QStringLiteral("Sistema diseñado para un computador Pentium III o mas"));
    label(QStringLiteral("Con un monitor de resolucion 1024x768 minima"));
    label(QStringLiteral("Memoria Ram 256Kb o mas"));
    label(QStringLiteral("Disco Duro minimo de 10GB"));

    auto* quit = new QPushButton(this);
    quit->setIcon(iconosIcon(session.folder(), QStringLiteral("6-salir.bmp")));
    quit->setIconSize(QSize(32, 32));
    quit->setMinimumSize(48, 40);
    // Push buttons in a dialog are auto-default in Qt, so without this Enter would press it.
    quit->setAutoDefault(false);
    // The button has no caption: its accessible name tells what it does.
    quit->setAccessibleName(QStringLiteral("Salir"));
    quit->setToolTip(QString());
    layout->addWidget(quit, 0, Qt::AlignCenter);
    connect(quit, &QPushButton::clicked, this, [this] {
        // Must precede close(), which calls closeEvent() before it returns.
        m_closing = true;
        close();
    });
}

void AboutBox::showCentred()
{
    // The size must be settled before the centre is computed. A 400 by 300 box has its centre at
    // (199, 149), so a main window centred on (512, 384) puts it at (313, 235).
    adjustSize();
    if (QWidget* main = parentWidget())
        move(main->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void AboutBox::closeEvent(QCloseEvent* e)
{
    if (m_closing)
        e->accept();
    else
        e->ignore();
}

}  // namespace talvero
