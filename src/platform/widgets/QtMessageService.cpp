#include "platform/widgets/QtMessageService.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace talvero {

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Calls `dismiss` at every key press or mouse click that reaches the program.
class InputWatch : public QObject {
public:
    explicit InputWatch(std::function<void()> dismiss) : m_dismiss(std::move(dismiss)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress: m_dismiss(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_dismiss;
};

}  // namespace

QtMessageService::QtMessageService() = default;

QtMessageService::~QtMessageService()
{
    if (m_dismisser && qApp)
        qApp->removeEventFilter(m_dismisser.get());
    delete m_statusWindow;
}

void QtMessageService::setMainWindow(QWidget* window)
{
    m_main = window;
}

QString QtMessageService::displayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void QtMessageService::keepTitleWhole(QMessageBox& box)
{
    // The title bar holds the window's icon and three buttons beside the title, which may be
    // drawn bold: a short text would leave too little room for it.
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

MsgAnswer QtMessageService::show(const MessageBox& desc)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = m_main;
    QMessageBox box(parent);
    box.setWindowTitle(desc.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(desc.text));
    box.setIcon(qtIcon(desc.icon));
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    if (desc.buttons == MsgButtons::YesNo) {
        yes = box.addButton(QMessageBox::Yes);
        no = box.addButton(QMessageBox::No);
        box.setDefaultButton(desc.defaultButton == MsgAnswer::Yes ? yes : no);
        box.setEscapeButton(no);
    } else {
        ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    for (QAbstractButton* b : box.buttons())
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    keepTitleWhole(box);

    bool timedOut = false;
    QTimer timer;
    if (desc.timeoutMs > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            timedOut = true;
            box.done(0);
        });
        timer.start(desc.timeoutMs);
    }
    box.exec();
    if (timedOut)
        return MsgAnswer::TimedOut;
    if (desc.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void QtMessageService::makeStatusWindow()
{
    // A tool window of the program without a stay-on-top hint: raised over the program's
    // windows when it shows, never kept over another program's.
    m_statusWindow = new QFrame;
    m_statusWindow->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_statusWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_statusWindow->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_statusWindow->setAutoFillBackground(true);
    m_statusWindow->setWindowTitle(QStringLiteral("Estado"));
    m_statusLabel = new QLabel(m_statusWindow);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(m_statusWindow);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_statusLabel);
    m_paintTimer = new QTimer(m_statusWindow);
    m_paintTimer->setSingleShot(true);
    QObject::connect(m_paintTimer, &QTimer::timeout, m_statusWindow, [this] {
        if (m_statusWindow->isVisible())
            paintStatus();
    });
}

void QtMessageService::placeStatus()
{
    const QSize size(440, 64);
    m_statusWindow->resize(size);
    QRect over = m_main ? m_main->frameGeometry() : QRect();
    if (!over.isValid()) {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            over = s->availableGeometry();
    }
    // Upper right part of the main window, below its menu bar.
    m_statusWindow->move(over.right() - size.width() - 24, over.top() + 72);
}

// Paints the window and its text at once and lets the window system show it, without
// handling the user's input.
void QtMessageService::paintStatus()
{
    m_paintTimer->stop();
    m_statusWindow->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_lastPaint.start();
}

void QtMessageService::status(const QString& text, int timeoutMs)
{
    m_statusText = text;
    if (!m_statusWindow)
        makeStatusWindow();
    if (!m_dismisser) {
        m_dismisser = std::make_unique<InputWatch>([this] {
            if (m_statusWindow && m_statusWindow->isVisible())
                clearStatus();
        });
        qApp->installEventFilter(m_dismisser.get());
    }
    m_statusLabel->setText(displayText(text));
    placeStatus();
    const bool shown = m_statusWindow->isVisible();
    if (!shown) {
        m_statusWindow->show();
        m_statusWindow->raise();
    }
    // Texts that follow one another within a frame are painted once, the last one.
    const qint64 sinceLast = m_lastPaint.isValid() ? m_lastPaint.elapsed() : kFrameMs;
    if (!shown || sinceLast >= kFrameMs)
        paintStatus();
    else if (!m_paintTimer->isActive())
        m_paintTimer->start(int(kFrameMs - sinceLast));
    const unsigned serial = ++m_statusSerial;
    if (timeoutMs > 0) {
        QTimer::singleShot(timeoutMs, m_statusWindow, [this, serial] {
            if (serial == m_statusSerial)
                clearStatus();
        });
    }
}

void QtMessageService::clearStatus()
{
    m_statusText.clear();
    ++m_statusSerial;
    if (m_statusWindow) {
        m_paintTimer->stop();
        m_statusWindow->hide();
    }
}

}  // namespace talvero
