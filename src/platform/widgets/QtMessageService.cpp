#include "platform/widgets/QtMessageService.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace talvero {

namespace {

// A transient window of the dialog kind: window managers keep a utility (tool) window over its
// own window only, not over that window's modal forms.
constexpr Qt::WindowFlags kStatusFlags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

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

// Calls `dismiss` at every key press or mouse click that reaches the program; the event goes
// no further when it answers true.
class InputWatch : public QObject {
public:
    explicit InputWatch(std::function<bool(QObject*, QEvent*)> dismiss) : m_dismiss(std::move(dismiss)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            if (m_dismiss(watched, event))
                return true;
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject*, QEvent*)> m_dismiss;
};

// A click on the status window at `global`, given to the window under it as a click there: the
// press gives the focus as a real press does, then the press and the release.
void clickUnder(QWidget* owner, const QMouseEvent& click, const QPointF& global)
{
    if (!owner || !owner->isVisible() || !owner->windowHandle())
        return;
    const QPoint local = owner->mapFromGlobal(global.toPoint());
    if (!owner->rect().contains(local))
        return;
    QWidget* target = owner->childAt(local);
    if (!target)
        target = owner;
    if (!target->isEnabled())
        return;
    if (target->focusPolicy() & Qt::ClickFocus)
        target->setFocus(Qt::MouseFocusReason);
    QWindow* window = owner->windowHandle();
    const QPointF at = window->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, click.button(), click.button(), click.modifiers());
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, click.button(), Qt::NoButton, click.modifiers());
    QCoreApplication::sendEvent(window, &release);
}

}  // namespace

QtMessageService::QtMessageService() = default;

QtMessageService::~QtMessageService()
{
    if (m_dismisser && qApp)
        qApp->removeEventFilter(m_dismisser.get());
    delete m_statusWindow.data();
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
    // A status window that shows goes over the box once the box is up (a window manager may
    // raise a box with the modal forms it belongs to over their other windows), and back under
    // the window under the box when the box closes without a key or a click.
    QTimer::singleShot(0, &box, [this] {
        if (m_statusWindow && m_statusWindow->isVisible()) {
            keepOverActiveWindow();
            m_statusWindow->show();
        }
    });
    box.exec();
    if (m_statusWindow && m_statusWindow->parentWidget() == &box) {
        m_statusWindow->hide();
        m_statusWindow->setParent(nullptr, kStatusFlags);
        if (!m_statusText.isEmpty()) {
            keepOverActiveWindow();
            m_statusWindow->show();
        }
    }
    if (timedOut)
        return MsgAnswer::TimedOut;
    if (desc.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
}

namespace {

// The window the teacher works in: the topmost modal form or box, else the active window.
QWidget* activeProgramWindow(QWidget* status, QWidget* fallback)
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    if (w)
        w = w->window();
    if (!w || w == status || w->windowType() == Qt::Popup || !w->isVisible())
        w = fallback;
    return w;
}

}  // namespace

void QtMessageService::makeStatusWindow()
{
    // A window of the active window without a stay-on-top hint (but over a box): the window
    // manager keeps it over that window, never over another program's. A click on it hides it
    // and reaches what it covers.
    m_statusWindow = new QFrame(nullptr, kStatusFlags);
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
    if (!m_paintTimer) {
        m_paintTimer = std::make_unique<QTimer>();
        m_paintTimer->setSingleShot(true);
        QObject::connect(m_paintTimer.get(), &QTimer::timeout, m_paintTimer.get(), [this] {
            if (m_statusWindow && m_statusWindow->isVisible())
                paintStatus();
        });
    }
}

void QtMessageService::keepOverActiveWindow()
{
    QWidget* owner = activeProgramWindow(m_statusWindow, m_main);
    if (m_statusWindow->parentWidget() == owner)
        return;
    m_statusWindow->hide();
    // Over a box the window stays on top while the box is up: window managers keep a box's
    // modal forms over every other window of theirs.
    const bool overBox = qobject_cast<QMessageBox*>(owner) != nullptr;
    m_statusWindow->setParent(owner, overBox ? kStatusFlags | Qt::WindowStaysOnTopHint : kStatusFlags);
}

void QtMessageService::placeStatus()
{
    const QSize size(440, 64);
    m_statusWindow->resize(size);
    QPoint at;
    if (m_main && m_main->isVisible()) {
        const auto* mainWindow = qobject_cast<const QMainWindow*>(m_main.data());
        const QWidget* client = mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : m_main.data();
        // Text columns and rows as the main window counts them: a blank's width, a line's height.
        const QFontMetrics fm(m_main->font());
        at = client->mapToGlobal(QPoint(20 * fm.horizontalAdvance(QLatin1Char(' ')), 20 * fm.height()));
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        at = s->availableGeometry().topLeft() + QPoint(60, 300);
    }
    m_statusWindow->move(at);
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
        m_dismisser = std::make_unique<InputWatch>([this](QObject* watched, QEvent* event) {
            if (!m_statusWindow || !m_statusWindow->isVisible())
                return false;
            const bool onStatus = watched == m_statusWindow->windowHandle();
            const QPoint origin = m_statusWindow->geometry().topLeft();
            const QPointer<QWidget> under = m_statusWindow->parentWidget();
            clearStatus();
            if (!onStatus)
                return false;
            if (event->type() == QEvent::MouseButtonPress) {
                const auto* click = static_cast<QMouseEvent*>(event);
                clickUnder(under, *click, origin + click->position());
            }
            return true;
        });
        qApp->installEventFilter(m_dismisser.get());
    }
    m_statusLabel->setText(displayText(text));
    keepOverActiveWindow();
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
