#pragma once
// The teacher panel: the assignment list, its display boxes and the panel's buttons.
// Closing it closes every table and deletes the folder's *.bak, *.idx and *.tmp files.

#include "platform/widgets/SheetFrame.h"

#include <functional>

class QTableView;

namespace talvero {

class AssignmentModel;

class TeacherPanel : public SheetFrame {
    Q_OBJECT
public:
    // What the buttons run; the defaults are the class opening and submission functions.
    struct Actions {
        std::function<void(Session&, QWidget*)> ingresoNotas;
        std::function<void(Session&, QWidget*)> ingresoPromedio;
        std::function<bool(Session&, QWidget*)> enviarNotasEmail;  // true: the panel closes
        std::function<bool(Session&, QWidget*)> comprimirArchivos;
    };
    static Actions defaultActions();

    // Runs the panel's opening: the mail settings, the caption and the school-year line.
    TeacherPanel(Session& session, QWidget* parent, Actions actions = defaultActions());
    ~TeacherPanel() override;

    // The caption for a school name, school year and term caption.
    static QString caption(const QString& nombre, const QString& anolec, const QString& tri);

    QTableView* grid() const { return m_grid; }
    // Text of the display box with this label ("Materia:" ...; "tri" for the term boxes).
    QString boxText(const QString& label) const;
    bool closedDown() const { return m_closedDown; }

    void done(int result) override;

private:
    void selectRow(int row);
    void refreshBoxes();
    void afterClassOpening();
    QPushButton* addButton(const QString& caption, const QString& picture);
    QLineEdit* addBox(const QString& accessibleName);

    Actions m_actions;
    AssignmentModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_tri1 = nullptr;
    QLineEdit* m_tri2 = nullptr;
    std::vector<std::pair<QString, QLineEdit*>> m_boxes;   // label, box
    std::vector<std::pair<QString, QString>> m_boxFields;  // label, field
    QLabel* m_yearLine = nullptr;
    bool m_closedDown = false;
};

}  // namespace talvero
