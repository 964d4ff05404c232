#pragma once
// A user's keys and clicks sent to a real window, and the wait for its next paint.

#include "platform/widgets/Grid.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace talvero::bench {

// Counts the paint events a widget has received.
class PaintCounter : public QObject {
public:
    int painted = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return false;
    }
};

inline void key(int k, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

// Types a grade such as "9.5" into the focus widget.
inline void typeGrade(const QString& grade)
{
    for (const QChar c : grade)
        key(c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), QString(c));
}

inline void click(QWidget* w, QPoint at)
{
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Runs the event loop until `counter` has seen a paint after `before`; false when none came.
inline bool untilPainted(const PaintCounter& counter, int before)
{
    for (int i = 0; i < 1000 && counter.painted == before; ++i)
        QCoreApplication::processEvents();
    return counter.painted != before;
}

// One measured Tab out of a grid cell: untimed, a click on `cell` and `typed` keyed in; then
// timed, the Tab until the grid's next paint. False, with the state's error, when it failed.
inline bool timedTabOut(benchmark::State& state, Grid* grid, const PaintCounter& counter, const QModelIndex& cell,
                        const QString& typed)
{
    state.PauseTiming();
    GridView* view = grid->view();
    view->scrollTo(cell);
    click(view->viewport(), view->visualRect(cell).center());
    typeGrade(typed);
    QCoreApplication::processEvents();
    if (!grid->delegate()->openEditor()) {
        state.SkipWithError("nothing was being typed");
        return false;
    }
    const int before = counter.painted;
    state.ResumeTiming();

    key(Qt::Key_Tab);
    if (!untilPainted(counter, before)) {
        state.SkipWithError("the grid was not painted after Tab");
        return false;
    }
    return true;
}

// A spreadsheet opener that does nothing and succeeds, written at `path`.
inline void writeNoOpOpener(const QString& path)
{
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace talvero::bench
