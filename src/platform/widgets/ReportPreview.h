#pragma once
// Shows a report in a preview and prints it from there through the system's print dialog.
// The report host window is captioned "Ver Reporte - " and the name and maximised; the plain
// preview is the preview dialog with its own caption and size. Both wait until closed.

#include "platform/widgets/Report.h"

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace talvero {

class MessageService;

class ReportPreview {
public:
    enum class Window { Host, Plain };

    static void show(const Report& report, Window window, QWidget* parent, MessageService& messages);

    static QString hostCaption(const QString& name) { return QStringLiteral("Ver Reporte - ") + name; }

    // For tests: `run` replaces the modal run of the preview window, `prompt` the print dialog
    // (true: print). Empty functions restore the real ones.
    struct Hooks {
        std::function<void(QDialog& window)> run;
        std::function<bool(QPrinter& printer, QWidget* parent)> prompt;
    };
    static void setHooks(Hooks hooks);
    // The print step of an open preview window, as its print button runs it.
    static void printFrom(QDialog& window);
};

}  // namespace talvero
