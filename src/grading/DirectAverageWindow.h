#pragma once
// The direct-average form of term T, partial P (nota11p .. nota23p): one design for all six.
// The partial grade, the behaviour letter and the absences are typed for each student; the
// partial grades above 10 become 0 when the form closes, whatever closes it.

#include "platform/widgets/SheetFrame.h"

namespace talvero {

class DirectAverageWindow : public SheetFrame {
    Q_OBJECT
public:
    // Grid columns in display order; without absences the record number follows the letter.
    enum Column { ColName, ColGrade, ColLetter, ColUnjustified, ColJustified };

    // Design sizes in pixels. nota23p grows to kTallHeight, its grid to kTallGridHeight, when
    // `largo` is above 40.
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 435;
    static constexpr int kTallHeight = 585;
    static constexpr int kTallGridHeight = 550;
    static constexpr int kGridWidth = 520;

    DirectAverageWindow(Session& session, int term, int partial, QWidget* parent = nullptr);

    // d_nota{T}{P}p.
    QString reportName() const;
    int recordNumberColumn() const;

    QLabel* termLabel() const { return m_termLabel; }
    QLabel* partialLabel() const { return m_partialLabel; }
    QLabel* behaviourLegend() const { return m_behaviourLegend; }
    QLineEdit* subjectCodeBox() const { return m_codeBox; }
    QLineEdit* subjectNameBox() const { return m_nameBox; }
    QLineEdit* headerLineBox() const { return m_levelBox; }

private:
    void buildGrid();
    void buildSide();
    void onCellLeft(int column, int recno);
    // The closing steps of every way out: the bound on the partial grades, then area 1.
    void closeDown();

    WorkArea& m_area;
    const int m_term;
    const int m_partial;
    const bool m_absences;
    QLabel* m_termLabel = nullptr;
    QLabel* m_partialLabel = nullptr;
    QLabel* m_behaviourLegend = nullptr;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_levelBox = nullptr;
};

}  // namespace talvero
