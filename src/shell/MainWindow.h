#pragma once
// The program's main window: text rows written at column 1 and the two-pad menu bar.

#include <QMainWindow>
#include <map>

class QLabel;

namespace talvero {

class Session;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Session& session, QWidget* parent = nullptr);

    // Text rows, counted from 1 in text rows of the window's font.
    void clearRows();
    void writeRow(int row, const QString& text);
    QString rowText(int row) const;

    // The menu bar g_menu: "Acerca del Programa" and "Salir".
    void installMenu();
    // Client-area height of the maximised window in text rows of the window's font: from the
    // screen's available geometry, which is known at once, before any window manager has
    // maximised the window and whether or not there is one.
    int clientRows() const;

    // The window cannot be closed from its title bar; the program closes it at its end.
    void allowClose() { m_allowClose = true; }

    // Menu actions (also used by tests).
    void openAbout();
    void quitProgram();

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Session& m_session;
    QWidget* m_canvas;
    std::map<int, QLabel*> m_rows;
    bool m_allowClose = false;
};

}  // namespace talvero
