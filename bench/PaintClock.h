#pragma once
// What the teacher waits for in a window: from a start to the window's first paint after
// it, and to its last paint before it stays still (no paint for kStillMs).

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace talvero::bench {

class PaintClock : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kStill = std::chrono::milliseconds(30);

    // `watched` tells the windows whose paints count.
    explicit PaintClock(std::function<bool(QWidget* window)> watched) : m_watched(std::move(watched))
    {
        qApp->installEventFilter(this);
    }
    ~PaintClock() override { qApp->removeEventFilter(this); }

    void start()
    {
        m_start = Clock::now();
        m_paints = 0;
        m_firstSeen = m_lastSeen = 0;
    }
    int paints() const { return m_paints; }

    // Called once the pass of the first paint after start() is over, with its window (a
    // window that runs modally is timed from within its own event loop so).
    std::function<void(QWidget* window)> afterFirstPaint;

    // Runs the event loop until a paint has come (false after `timeout` without one).
    bool untilPainted(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
    {
        const auto end = Clock::now() + timeout;
        while (m_paints == 0 && Clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (m_paints == 0)
            return false;
        if (m_firstSeen == 0)
            mark();
        return true;
    }
    // Marks the end of the paints seen so far: the first one's end when it is the first.
    void mark()
    {
        const Clock::time_point now = Clock::now();
        if (m_firstSeen == 0) {
            m_painted = now;
            m_firstSeen = m_paints;
        }
        m_settled = now;
        m_lastSeen = m_paints;
    }
    // Runs the event loop until the window has been still for kStill.
    void untilSettled()
    {
        Clock::time_point still = Clock::now();
        while (Clock::now() - still < kStill) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (m_paints != m_lastSeen) {
                mark();
                still = Clock::now();
            }
        }
    }

    double paintedMs() const { return std::chrono::duration<double, std::milli>(m_painted - m_start).count(); }
    double settledMs() const { return std::chrono::duration<double, std::milli>(m_settled - m_start).count(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(object);
            QWidget* window = widget ? widget->window() : nullptr;
            if (window && m_watched(window) && ++m_paints == 1 && afterFirstPaint)
                QTimer::singleShot(0, window, [this, window] {
                    mark();
                    afterFirstPaint(window);
                });
        }
        return false;
    }

private:
    std::function<bool(QWidget*)> m_watched;
    Clock::time_point m_start, m_painted, m_settled;
    int m_paints = 0;
    int m_firstSeen = 0;
    int m_lastSeen = 0;
};

// Medians of per-iteration figures, for the benchmark's counters.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace talvero::bench
