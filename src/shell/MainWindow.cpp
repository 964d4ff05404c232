#include "shell/MainWindow.h"

#include "platform/services/Session.h"
#include "shell/AboutBox.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace talvero {

MainWindow::MainWindow(Session& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinMaxButtonsHint),
      m_session(session), m_canvas(new QWidget(this))
{
    setCentralWidget(m_canvas);
    setStatusBar(nullptr);
}

void MainWindow::clearRows()
{
    for (auto& [row, label] : m_rows)
        delete label;
    // Must follow the deletions, or writeRow would reuse dangling pointers.
    m_rows.clear();
}

void MainWindow::writeRow(int row, const QString& text)
{
    // The lookup inserts a null pointer for a new row; the reference then stores the new label
    // straight into the map.
    QLabel*& label = m_rows[row];
    if (!label) {
        label = new QLabel(m_canvas);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("row%1").arg(row));
    }
    const QFontMetrics fm(font());
    label->setText(text);
    label->setAccessibleName(text);
    label->adjustSize();
    // Column 1, row `row` (rows and columns count from 0).
    label->move(fm.horizontalAdvance(QLatin1Char(' ')), row * fm.height());
    label->show();
}

QString MainWindow::rowText(int row) const
{
    const auto it = m_rows.find(row);
    return it == m_rows.end() ? QString() : it->second->text();
}

void MainWindow::installMenu()
{
    QMenuBar* bar = menuBar();
    bar->clear();
    bar->setNativeMenuBar(false);
    QAction* about = bar->addAction(QStringLiteral("&Acerca del Programa"));
    connect(about, &QAction::triggered, this, &MainWindow::openAbout);
    QAction* quit = bar->addAction(QStringLiteral("&Salir"));
    connect(quit, &QAction::triggered, this, &MainWindow::quitProgram);
}

int MainWindow::clientRows() const
{
    const QScreen* s = screen();
    const int h = s ? s->availableGeometry().height() : height();
    return h / QFontMetrics(font()).height();
}

void MainWindow::openAbout()
{
    auto* box = new AboutBox(m_session, this);
    box->showCentred();
}

void MainWindow::quitProgram()
{
    // Comes before the signal, whose receivers may end the event loop.
    m_session.areas().closeAll();
    emit quitRequested();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (m_allowClose)
        e->accept();
    else
        e->ignore();
}

}  // namespace talvero
