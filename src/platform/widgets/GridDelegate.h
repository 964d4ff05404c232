#pragma once
// Editors of a grid: our own line editors (see GridFieldValidator); a number is taken whole
// and the model's store step decides what is stored.
// An edit is stored synchronously on Tab, Enter and a real loss of focus; Esc is left to
// the window, and a window that merely loses activation keeps the edit open.

#include <QPointer>
#include <QStyledItemDelegate>

#include <QLineEdit>

namespace talvero {

class GridModel;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor open now, if any.
    QWidget* openEditor() const { return m_editor.data(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    GridModel* m_model;
    mutable QPointer<QLineEdit> m_editor;
};

}  // namespace talvero
