#include "platform/widgets/GridGroupBar.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace talvero {

GridGroupBar::GridGroupBar(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridGroupBar::relayout);
    connect(header, &QHeaderView::geometriesChanged, this, &GridGroupBar::relayout);
    connect(header, &QHeaderView::sectionCountChanged, this, &GridGroupBar::relayout);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridGroupBar::relayout);
}

void GridGroupBar::addGroup(int first, int last, const QString& caption)
{
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setAccessibleName(caption);
    m_groups.push_back({first, last, label});
    relayout();
}

QSize GridGroupBar::sizeHint() const
{
    return {100, fontMetrics().height() + 6};
}

void GridGroupBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

void GridGroupBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void GridGroupBar::relayout()
{
    auto* header = m_view->horizontalHeader();
    // The header's sections start where the viewport starts, inside the view's frame.
    const int origin = m_view->mapTo(parentWidget() ? parentWidget() : m_view, m_view->viewport()->pos()).x()
                       - (parentWidget() ? pos().x() : 0);
    for (const Group& g : m_groups) {
        if (g.first >= header->count() || g.last >= header->count()) {
            g.label->hide();
            continue;
        }
        const int x0 = header->sectionViewportPosition(g.first);
        const int x1 = header->sectionViewportPosition(g.last) + header->sectionSize(g.last);
        g.label->setGeometry(origin + x0, 0, x1 - x0, height());
        g.label->show();
    }
}

}  // namespace talvero
