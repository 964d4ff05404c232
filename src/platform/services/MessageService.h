#pragma once
// Every message box and the status window go through this service.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace talvero {

enum class MsgIcon { None, Stop, Question, Exclamation, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No, TimedOut };

struct MessageBox {
    QString text;   // lines separated by "\r" (or "\n") are shown as lines
    QString title;  // "Orvane B." for most boxes
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;  // Yes/No boxes preselect No
    int timeoutMs = 0;                        // 0: stays until answered
};

inline const QString kTitle = QStringLiteral("Orvane B.");

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const MessageBox& box) = 0;

    // Helpers for the common boxes.
    MsgAnswer stop(const QString& text, const QString& title = kTitle, int timeoutMs = 0);
    MsgAnswer notice(const QString& text, const QString& title = kTitle, int timeoutMs = 0);
    MsgAnswer info(const QString& text, const QString& title = kTitle, int timeoutMs = 0);
    // Yes/No with the question icon, No preselected. True for Yes.
    bool ask(const QString& text, const QString& title = kTitle);

    // Status window at its fixed place; stays until replaced or cleared
    // (timeoutMs > 0: hides itself after that time).
    virtual void status(const QString& text, int timeoutMs = 0) = 0;
    virtual void clearStatus() = 0;
    virtual QString statusText() const = 0;
};

// Records every box and answers from a script (Yes/No boxes answer the next scripted
// answer, or their default when the script is empty). Never waits.
class MessageRecorder : public MessageService {
public:
    MsgAnswer show(const MessageBox& box) override;
    void status(const QString& text, int timeoutMs = 0) override;
    void clearStatus() override;
    QString statusText() const override { return m_status; }

    void script(MsgAnswer a) { m_script.push_back(a); }
    std::vector<MessageBox> boxes;
    QStringList statusHistory;

private:
    std::deque<MsgAnswer> m_script;
    QString m_status;
};

}  // namespace talvero
