#include "platform/widgets/GridDelegate.h"

#include "platform/widgets/GridFieldValidator.h"
#include "platform/widgets/GridModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace talvero {

GridDelegate::GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto field = m_model->fieldOf(index.column());
    if (!field)
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // A number is taken at any width (the store step applies the column's rule), text is
    // bounded by its length.
    if (field->type != 'N' && field->type != 'F')
        edit->setMaxLength(field->length);
    edit->setValidator(new GridFieldValidator(*field, m_model->column(index.column()).upper, edit));
    edit->setAlignment(m_model->column(index.column()).alignment);
    edit->setAccessibleName(m_model->column(index.column()).header);
    // isModified() is reset when the validator upper-cases the text, so typing is tracked here.
    connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty("typed", true); });
    m_editor = edit;
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(m_model->text(index.row(), index.column()));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A cell passed through without typing writes nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && edit->property("typed").toBool())
        model->setData(index, edit->text(), Qt::EditRole);
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == m_editor)
        m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Stored at once (the standard delegate queues it) and on to the next cell.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        if (key == Qt::Key_Escape)
            return false;  // the window decides (it stores the edit and closes)
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;  // the window lost activation or a menu opened: not a leave
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The current row keeps its highlight without the focus, and its text keeps the row colour.
    const QVariant fg = index.data(Qt::ForegroundRole);
    const QColor text = fg.isValid() ? fg.value<QColor>() : option->palette.color(QPalette::Text);
    const QColor highlight(204, 228, 247);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(group, QPalette::Highlight, highlight);
        option->palette.setColor(group, QPalette::HighlightedText, text);
    }
}

}  // namespace talvero
