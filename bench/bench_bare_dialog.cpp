// A bare Qt dialog started as the program is started: the yardstick of the start-up
// benchmark (tools/bench-startup.py). Its caption and button are the ones the benchmark
// waits for and presses in the teacher panel.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("1er. Quimestre  1er. Parcial"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* salir = new QPushButton(QStringLiteral("Salir"), &dialog);
    salir->setAccessibleName(salir->text());
    layout->addWidget(salir);
    QObject::connect(salir, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(1000, 640);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
