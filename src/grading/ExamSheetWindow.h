#pragma once
// The term exam sheet of term T (nota_e1, nota_e2): one design for both terms.

#include "platform/widgets/SheetFrame.h"

class QRadioButton;

namespace talvero {

class ExamSheetWindow : public SheetFrame {
    Q_OBJECT
public:
    // Grid columns, by what they show; column() gives a column's place in the term's grid.
    enum Column {
        ColName,
        ColRecno,
        ColTerm1,
        ColPartial1,
        ColPartial2,
        ColPartial3,
        ColSum,
        ColAverage,
        ColPartialsPart,
        ColExam,
        ColExamPart,
        ColTermGrade,
        ColFinalAverage,
        ColPromoted,
        ColQuality
    };

    ExamSheetWindow(Session& session, int term, QWidget* parent = nullptr);

    // The grid column of `what` in this term's sheet; -1 when the sheet has none.
    int column(Column what) const;

    QLabel* clubLegend() const { return m_clubLegend; }
    QLabel* standardLegend() const { return m_standardLegend; }
    QLineEdit* subjectCodeBox() const { return m_codeBox; }
    QLineEdit* subjectNameBox() const { return m_nameBox; }
    QLineEdit* levelBox() const { return m_levelBox; }
    QLineEdit* specialityBox() const { return m_specialityBox; }
    QRadioButton* allOption() const { return m_all; }
    QRadioButton* belowSevenOption() const { return m_belowSeven; }

private:
    void buildGrid();
    void buildButtons();
    void applySettings();
    void onCellEntered(int column, int recno);
    void onCellLeft(int column, int recno);
    void exportTermRegister();
    void exportYearSummary();

    WorkArea& m_area;
    const int m_term;
    std::vector<Column> m_columns;  // what each grid column shows, in display order
    QLabel* m_clubLegend = nullptr;
    QLabel* m_standardLegend = nullptr;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_levelBox = nullptr;
    QLineEdit* m_specialityBox = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_belowSeven = nullptr;
};

}  // namespace talvero
