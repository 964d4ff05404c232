#include "platform/services/MessageService.h"

namespace talvero {

MsgAnswer MessageService::stop(const QString& text, const QString& title, int timeoutMs)
{
    return show({text, title, MsgIcon::Stop, MsgButtons::Ok, MsgAnswer::Ok, timeoutMs});
}

MsgAnswer MessageService::notice(const QString& text, const QString& title, int timeoutMs)
{
    return show({text, title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok, timeoutMs});
}

MsgAnswer MessageService::info(const QString& text, const QString& title, int timeoutMs)
{
    return show({text, title, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok, timeoutMs});
}

bool MessageService::ask(const QString& text, const QString& title)
{
    return show({text, title, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No, 0}) == MsgAnswer::Yes;
}

MsgAnswer MessageRecorder::show(const MessageBox& box)
{
    boxes.push_back(box);
    if (box.buttons == MsgButtons::Ok) {
        // Only a box that times out takes a scripted time-out.
        if (box.timeoutMs > 0 && !m_script.empty() && m_script.front() == MsgAnswer::TimedOut) {
            m_script.pop_front();
            return MsgAnswer::TimedOut;
        }
        return MsgAnswer::Ok;
    }
    if (m_script.empty())
        return box.defaultButton;
    const MsgAnswer a = m_script.front();
    m_script.pop_front();
    return a;
}

void MessageRecorder::status(const QString& text, int)
{
    m_status = text;
    statusHistory << text;
}

void MessageRecorder::clearStatus()
{
    m_status.clear();
}

}  // namespace talvero
