#pragma once
// The detail sheets, one design: the assessment-input sheets nota-i1 .. nota-i3 (fifteen
// slots) and the reinforcement sheets nota-ra1 .. nota-ra3 (four slots). A grid of the
// sheet's slots of every student with the grade they give, and pages with a description and
// a date for each slot, kept in the open class's slot-detail variables.

#include "rules/SlotSheet.h"
#include "platform/widgets/SheetFrame.h"

#include <vector>

class QTabWidget;

namespace talvero {

class DateBox;

class DetailSheetWindow : public SheetFrame {
    Q_OBJECT
public:
    // Grid columns: the student, the record number, the slots, then the sheet's grade.
    enum Column { ColName, ColNumber, ColFirstSlot };

    // On the selected work area (the class grade table) as the caller leaves it.
    DetailSheetWindow(Session& session, const SlotSheet& sheet, QWidget* parent = nullptr);
    // Runs the sheet modally.
    static void run(Session& session, const SlotSheet& sheet, QWidget* parent);

    int averageColumn() const { return ColFirstSlot + m_sheet.slotCount(); }
    QLineEdit* subjectCodeBox() const { return m_codeBox; }
    QLineEdit* subjectNameBox() const { return m_nameBox; }
    QLineEdit* levelBox() const { return m_levelBox; }
    QLineEdit* specialityBox() const { return m_specialityBox; }
    QTabWidget* pages() const { return m_pages; }
    // The boxes of slot n (1..slotCount).
    QLineEdit* descriptionBox(int n) const { return m_descriptions[size_t(n - 1)]; }
    DateBox* dateBox(int n) const { return m_dates[size_t(n - 1)]; }

public slots:
    // Esc and the close box: what is typed in a details box is kept too.
    void reject() override;

private:
    void buildGrid();
    void buildPages();
    QWidget* slotBlock(int n, QWidget* page);
    void onCellLeft(int column, int recno);
    void commitDates();
    void grabarDetalles();

    const SlotSheet m_sheet;
    WorkArea& m_area;
    int m_term = 0;
    int m_partial = 0;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_levelBox = nullptr;
    QLineEdit* m_specialityBox = nullptr;
    QTabWidget* m_pages = nullptr;
    std::vector<QLineEdit*> m_descriptions;
    std::vector<DateBox*> m_dates;
};

}  // namespace talvero
