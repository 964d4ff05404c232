#pragma once
// The message service on real Qt widgets: message boxes and the status window.

#include "platform/services/MessageService.h"

#include <QPointer>

class QFrame;
class QLabel;
class QWidget;

namespace talvero {

class QtMessageService : public MessageService {
public:
    QtMessageService();
    ~QtMessageService() override;

    // Boxes are centred on this window and the status window stands over it.
    void setMainWindow(QWidget* window);

    MsgAnswer show(const MessageBoxSpec& box) override;
    void status(const QString& text, int timeoutMs = 0) override;
    void clearStatus() override;
    QString statusText() const override { return m_statusText; }

    // Lines separated by "\r", "\r\n" or "\n" become lines of the box.
    static QString displayText(const QString& text);

private:
    void placeStatus();
    QPointer<QWidget> m_main;
    QFrame* m_statusWindow = nullptr;
    QLabel* m_statusLabel = nullptr;
    QString m_statusText;
    unsigned m_statusSerial = 0;
};

}  // namespace talvero
