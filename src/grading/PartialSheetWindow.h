#pragma once
// The partial grade sheet of term T, partial P (nota11 .. nota23): one design for all six.

#include "platform/widgets/SheetFrame.h"

namespace talvero {

class SlotSheet;

class PartialSheetWindow : public SheetFrame {
    Q_OBJECT
public:
    // Grid columns in display order.
    enum Column {
        ColName,
        ColIns1,
        ColIns2,
        ColIns3,
        ColRef1,
        ColRef2,
        ColRef3,
        ColPartial,
        ColQuality,
        ColComp1,
        ColComp2,
        ColLetter,
        ColUnjustified,
        ColJustified,
        ColRecno,
        ColumnCount
    };

    PartialSheetWindow(Session& session, int term, int partial, QWidget* parent = nullptr);

    // "Notas 1er. Quimestre  1er. Parcial" ...
    static QString titleFor(int term, int partial);
    // The club scale's legend of the partial grade sheets.
    static QString clubLegendText()
    {
        return QStringLiteral("EX=9-10 Excelente MB=8-8.99 Muy Buena B=7-7.99 Buena R=6-6.99 Regular");
    }

    QLabel* behaviourLegend() const { return m_behaviourLegend; }
    QLabel* clubLegend() const { return m_clubLegend; }
    QLabel* standardLegend() const { return m_standardLegend; }
    QLineEdit* subjectCodeBox() const { return m_codeBox; }
    QLineEdit* subjectNameBox() const { return m_nameBox; }
    QLineEdit* headerLineBox() const { return m_levelBox; }
    QLabel* titleLabel() const { return m_title; }

private:
    void buildGrid();
    void buildButtons();
    void applySettings();
    void onCellLeft(int column, int recno);
    // Recomputes every student; a failed write is told in a stop box.
    void recalcAllOrSay();
    // The buttons' actions; each runs after the press has taken the focus.
    void salir();
    void calcularPromedio();
    // Runs a detail sheet from the first student, then gives the focus to a grade column on
    // the student it leaves current.
    void runDetailSheet(const SlotSheet& sheet, int focusColumn);
    void exportRegister(int slotCount);
    void exportSummary();
    void printGrades();
    void printAbsences();

    WorkArea& m_area;
    const int m_term;
    const int m_partial;
    bool m_threeInsumos = false;
    bool m_behaviourFromComponents = false;
    bool m_absences = false;
    QLabel* m_title = nullptr;
    QLabel* m_behaviourLegend = nullptr;
    QLabel* m_clubLegend = nullptr;
    QLabel* m_standardLegend = nullptr;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_levelBox = nullptr;
};

}  // namespace talvero
