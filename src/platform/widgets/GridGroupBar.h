#pragma once
// Group captions over column ranges, drawn above a table view's header.

#include <QWidget>
#include <vector>

class QLabel;
class QTableView;

namespace talvero {

class GridGroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GridGroupBar(QTableView* view, QWidget* parent = nullptr);
    void addGroup(int first, int last, const QString& caption);
    // Places the captions over their columns again.
    void relayout();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Group {
        int first;
        int last;
        QLabel* label;
    };
    QTableView* m_view;
    std::vector<Group> m_groups;
};

}  // namespace talvero
