#pragma once
// Driving a form's grid as a user does, on the offscreen platform.

#include "platform/widgets/Grid.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace talvero::test {

inline void clickCell(Grid* grid, int row, int col)
{
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                      grid->view()->visualRect(grid->model()->index(row, col)).center());
    QCoreApplication::processEvents();
}

// Select the cell, F2, Ctrl+A, the text; the edit stays open.
inline void typeInto(Grid* grid, int row, int col, const QString& typed)
{
    clickCell(grid, row, col);
    QTest::keyClick(grid->view(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(grid->delegate()->openEditor(), nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : typed)
        QTest::keyClick(editor, c.toLatin1());
}

inline void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

}  // namespace talvero::test
