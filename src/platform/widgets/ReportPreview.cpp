#include "platform/widgets/ReportPreview.h"

#include "platform/services/MessageService.h"
#include "platform/widgets/ReportRenderer.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace talvero {

namespace {

ReportPreview::Hooks& hooks()
{
    static ReportPreview::Hooks h;
    return h;
}

// The print dialog offers what the renderer honours: a page range within the report's
// pages, the copies and their collation; no selection and no current page.
bool promptFor(const Report& report, QPrinter& printer, QWidget* parent)
{
    printer.setPrintRange(QPrinter::AllPages);
    if (hooks().prompt)
        return hooks().prompt(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, ReportRenderer::pageCount(report, printer));
    return dialog.exec() == QDialog::Accepted;
}

// What a preview window needs to print again from its button.
struct PrintJob {
    const Report* report;
    QPrinter* printer;
    MessageService* messages;
};

void tellFailure(MessageService& messages, const QString& name)
{
    messages.stop(QStringLiteral("No se pudo imprimir el reporte %1").arg(name));
}

void printJob(const PrintJob& job, QWidget* parent)
{
    if (!promptFor(*job.report, *job.printer, parent))
        return;
    if (!ReportRenderer::print(*job.report, *job.printer))
        tellFailure(*job.messages, job.report->name);
}

QAction* addAction(QToolBar* bar, const QString& text, const std::function<void()>& f)
{
    QAction* a = bar->addAction(text);
    QObject::connect(a, &QAction::triggered, bar, f);
    return a;
}

// The report host window: a plain window whose whole area is the preview.
void buildHost(QDialog& window, QPrinter& printer, const PrintJob& job)
{
    window.setWindowTitle(ReportPreview::hostCaption(job.report->name));
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(&window);
    auto* preview = new QPrintPreviewWidget(&printer, &window);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &window,
                     [report = job.report](QPrinter* p) { ReportRenderer::printAll(*report, *p); });
    addAction(bar, QStringLiteral("Imprimir"), [&window] { ReportPreview::printFrom(window); });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Ajustar al ancho"), [preview] { preview->fitToWidth(); });
    addAction(bar, QStringLiteral("Página completa"), [preview] { preview->fitInView(); });
    addAction(bar, QStringLiteral("Acercar"), [preview] { preview->zoomIn(); });
    addAction(bar, QStringLiteral("Alejar"), [preview] { preview->zoomOut(); });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Primera"), [preview] { preview->setCurrentPage(1); });
    addAction(bar, QStringLiteral("Anterior"), [preview] { preview->setCurrentPage(preview->currentPage() - 1); });
    addAction(bar, QStringLiteral("Siguiente"), [preview] { preview->setCurrentPage(preview->currentPage() + 1); });
    addAction(bar, QStringLiteral("Última"), [preview] { preview->setCurrentPage(preview->pageCount()); });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Cerrar"), [&window] { window.reject(); });
    layout->addWidget(bar);
    layout->addWidget(preview, 1);
    preview->fitToWidth();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(Qt::WindowMaximized);
}

const char* const kJobProperty = "talveroPrintJob";

}  // namespace

void ReportPreview::setHooks(Hooks h)
{
    hooks() = std::move(h);
}

void ReportPreview::printFrom(QDialog& window)
{
    const auto* job = static_cast<const PrintJob*>(window.property(kJobProperty).value<void*>());
    if (job)
        printJob(*job, &window);
}

void ReportPreview::show(const Report& report, Window kind, QWidget* parent, MessageService& messages)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportRenderer::preparePrinter(report, printer);
    PrintJob job{&report, &printer, &messages};

    // A new window for each report, released when its preview closes.
    std::unique_ptr<QDialog> window;
    if (kind == Window::Host) {
        window = std::make_unique<QDialog>(parent);
        buildHost(*window, printer, job);
    } else {
        auto dialog = std::make_unique<QPrintPreviewDialog>(&printer, parent);
        QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                         [&report](QPrinter* p) { ReportRenderer::print(report, *p); });
        window = std::move(dialog);
    }
    window->setModal(true);
    window->setObjectName(report.name);
    window->setProperty(kJobProperty, QVariant::fromValue(static_cast<void*>(&job)));
    if (hooks().run)
        hooks().run(*window);
    else
        window->exec();
}

}  // namespace talvero
