#pragma once
// The frame of every form: a modal window with its title-bar buttons and icon, the title
// labels, the display-only header boxes, the body (the form's grid or pages beside the
// button column), the legends under it, and the ways out.
//
// Buttons made by the frame show a picture of the iconos folder beside the caption and a
// pointer picture, have the caption as accessible name and are never default buttons (Enter
// presses nothing). A press first takes the focus from the grid, so that a value being typed
// is stored and the cell's leave rule runs once, and then acts.
//
// Esc and the close box store a value being typed and run no leave rule, unless the form
// asks for one (setEscapeLeavesCell) or gives them a rule of its own (setEscapeRule).

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace talvero {

class Grid;
class GridWorkAreaSource;
class Session;
class WorkArea;

class SheetFrame : public QDialog {
    Q_OBJECT
public:
    enum class Size {
        Maximised,  // the screen's available size
        Designed,   // the form's own size (its layout's, or what the form resizes it to)
        Centred,    // the designed size, centred on the screen when shown
    };
    struct Window {
        Size size = Size::Designed;
        bool closeBox = true;
        bool maximiseButton = false;                  // there is never a minimise button
        QString icon = QStringLiteral("pv7381.ico");  // a picture of the iconos folder; empty: none
    };

    SheetFrame(Session& session, const Window& window, QWidget* parent = nullptr);
    ~SheetFrame() override;

    // "it_nombre - it_anolec  tri": the school name without leading and trailing blanks.
    static QString schoolCaption(const QString& nombre, const QString& anolec, const QString& tri);
    // Sets the caption from the run's it_nombre, it_anolec and tri.
    void setSchoolCaption();

    // Rows of the frame, top to bottom: titles, header boxes, body, legends.
    QVBoxLayout* frameLayout() const { return m_root; }
    QHBoxLayout* headerRow() const { return m_headers; }
    QHBoxLayout* body() const { return m_body; }

    // A title label (large, bold, centred) in the title row.
    QLabel* addTitle(const QString& text);
    // The same label, placed by the form.
    QLabel* makeTitle(const QString& text, QWidget* parent);
    // A display-only box in the header row; maxWidth 0 leaves the width free.
    QLineEdit* addHeaderBox(const QString& accessibleName, int stretch = 1, int maxWidth = 0);
    // The same box, placed by the form.
    QLineEdit* makeHeaderBox(const QString& accessibleName, QWidget* parent);
    // The header line of the open class: the current assignment's speciality `descrip` without
    // trailing blanks, two blanks, the level name niv_ of the selected table's record without
    // trailing blanks, a blank and the parallel `paral` between double quotes.
    QString classHeaderLine() const;

    // The grid of the form, at the left of the body. The frame's buttons and ways out act on it.
    Grid* addGrid(const QString& accessibleName);
    Grid* grid() const;
    // Binds the grid, its columns set, to the rows of a work area.
    void bindGrid(WorkArea& area);

    // A page frame under the body (slot details); moving into it from the grid leaves the cell.
    QTabWidget* addPageFrame();

    // A labelled group in the button column (at the right of the body).
    QWidget* addButtonGroup(const QString& caption);
    // A button in the button column, or in a group of it; an empty pointer keeps the arrow.
    QPushButton* addButton(const QString& caption, const QString& picture, const QString& pointer = {},
                           QWidget* group = nullptr);
    // The same button, placed by the form in a layout of its own.
    QPushButton* makeButton(const QString& caption, const QString& picture, const QString& pointer, QWidget* parent);
    // Ends the button column: what follows stands at its bottom.
    void endButtonColumn();
    QPushButton* button(const QString& caption) const;

    // A legend under the body; of the legends added so, one is shown at a time.
    QLabel* addLegend(const QString& text);
    void showLegend(QLabel* legend);
    // The behaviour legend, hidden but while a cell of one of these grid columns has the focus;
    // its line is kept while it is hidden.
    QLabel* addBehaviourLegend(std::vector<int> columns);
    static QString behaviourLegendText();
    // The standard scale's legend.
    static QString standardLegendText();

    // Esc and the close box leave the open cell as a button press does (its rule runs once).
    void setEscapeLeavesCell(bool leaves) { m_escapeLeavesCell = leaves; }
    // A rule that Esc and the close box run after the edit is stored, before the window closes.
    void setEscapeRule(std::function<void()> rule) { m_escapeRule = std::move(rule); }

    Session& session() const { return m_session; }

    // Tells a failed write in a stop box: one box for one leave, shown once the focus change
    // that stored the value has run to its end (also when the form has gone by then). A typed
    // value that the grid could not store is told so too.
    void tellWriteFailure(const QString& error);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buttonColumn();
    void takeFocus(QPushButton* pressed);

    Session& m_session;
    const Size m_size;
    QVBoxLayout* m_root;
    QHBoxLayout* m_titles;
    QHBoxLayout* m_headers;
    QHBoxLayout* m_body;
    QVBoxLayout* m_legends;
    QWidget* m_buttonColumn = nullptr;
    QPointer<Grid> m_grid;
    std::unique_ptr<GridWorkAreaSource> m_source;
    std::vector<QPushButton*> m_buttons;
    std::vector<QLabel*> m_scaleLegends;
    std::function<void()> m_escapeRule;
    bool m_escapeLeavesCell = false;
    bool m_centred = false;
    bool m_failureTold = false;  // a write failure box is on its way
};

}  // namespace talvero
