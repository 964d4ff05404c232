#pragma once
// The message service on real Qt widgets: message boxes and the status window.

#include "platform/services/MessageService.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QFrame;
class QLabel;
class QMessageBox;
class QObject;
class QTimer;
class QWidget;

namespace talvero {

class QtMessageService : public MessageService {
public:
    QtMessageService();
    ~QtMessageService() override;

    // Boxes are centred on this window; the status window stands at row 20, column 20 of its
    // client area, in text rows and columns of its font.
    void setMainWindow(QWidget* window);

    MsgAnswer show(const MessageBox& box) override;
    void status(const QString& text, int timeoutMs = 0) override;
    void clearStatus() override;
    QString statusText() const override { return m_statusText; }

    // Lines separated by "\r", "\r\n" or "\n" become lines of the box.
    static QString displayText(const QString& text);

    // The status window is painted at most once in this time; a text that comes sooner
    // is painted when it is over (or with the next text after it).
    static constexpr int kFrameMs = 16;

    // Room that a box keeps beside its title: the window's icon and three title-bar buttons.
    static constexpr int kTitleBarRoom = 4 * 24 + 16;

private:
    static void keepTitleWhole(QMessageBox& box);
    void makeStatusWindow();
    void keepOverActiveWindow();
    void placeStatus();
    void paintStatus();
    QPointer<QWidget> m_main;
    // A window of the program's active window (transient for it), so it goes when that window goes.
    QPointer<QFrame> m_statusWindow;
    QPointer<QLabel> m_statusLabel;
    std::unique_ptr<QTimer> m_paintTimer;
    // Hides the status window at the next key press or mouse click in the program.
    std::unique_ptr<QObject> m_dismisser;
    QElapsedTimer m_lastPaint;
    QString m_statusText;
    unsigned m_statusSerial = 0;
};

}  // namespace talvero
