#pragma once
// The About box: fixed texts, the school's name and one button that closes it.

#include <QDialog>

namespace talvero {

class Session;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(Session& session, QWidget* mainWindow);
    // Shows it, not modal, centred in the main window.
    void showCentred();

public slots:
    void reject() override {}  // no key closes it

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_closing = false;
};

}  // namespace talvero
