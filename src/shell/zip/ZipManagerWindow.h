#pragma once
// The zip manager window: builds an archive from lists of files and folders to include and
// to leave out, or extracts one, over the one archiver object Zip1. Every setting the window
// shows lives in Zip1, apart from the two file lists.

#include "platform/widgets/SheetFrame.h"
#include "shell/zip/ZipArchiver.h"

#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace talvero {

class ZipManagerWindow : public SheetFrame {
    Q_OBJECT
public:
    // The dialogs the window shows; Qt's own unless a test puts others in. An empty text
    // is a cancel.
    struct Dialogs {
        std::function<QString(QWidget* parent, const QString& title, const QString& filter)> openFile;
        std::function<QString(QWidget* parent, const QString& title, const QString& suffix)> saveFile;
        std::function<QString(QWidget* parent)> folder;
        // A one-line prompt; *text holds the proposal and receives the answer. False: cancelled.
        std::function<bool(QWidget* parent, const QString& title, const QString& question, QString* text)> prompt;
    };
    static Dialogs qtDialogs();

    explicit ZipManagerWindow(Session& session, QWidget* parent = nullptr, Dialogs dialogs = qtDialogs());
    ~ZipManagerWindow() override;

    ZipArchiver Zip1;

    // Fills the archiver's lists from the two list boxes, then packs.
    int comprimir();
    int descomprimir();

    // Controls, by the names the window gives them.
    QTabWidget* pages() const { return m_pages; }
    QListWidget* includeList() const { return m_include; }
    QListWidget* excludeList() const { return m_exclude; }

private:
    QWidget* makeCompressionPage();
    QWidget* makeExtractionPage();
    QWidget* makeOptionsPage();
    QWidget* makeListPage(const QString& kind, QListWidget** list);
    QLineEdit* makePasswordBox(QWidget* page);
    QCheckBox* makeShowPassword(QWidget* page, QLineEdit* box);
    QPushButton* makeDots(const QString& name, QWidget* parent, const QString& tooltip = {});
    QLineEdit* makeArchiveBox(const QString& name, const QString& caption, QWidget* page);
    void setArchiveName(const QString& name);
    void setPassword(const QString& password);
    void addFile(QListWidget* list);
    void addFolder(QListWidget* list);
    void loadComment();
    void run(bool packing);
    void setControlsEnabled(bool enabled);

    Dialogs m_dialogs;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_destino = nullptr;
    QLineEdit* m_origen = nullptr;
    QLineEdit* m_destFolder = nullptr;
    QLineEdit* m_passPack = nullptr;
    QLineEdit* m_passUnpack = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QListWidget* m_include = nullptr;
    QListWidget* m_exclude = nullptr;
    QComboBox* m_metodo = nullptr;
    QComboBox* m_sobrescribir = nullptr;
};

}  // namespace talvero
