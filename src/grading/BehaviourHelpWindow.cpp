#include "grading/BehaviourHelpWindow.h"

#include "platform/services/Session.h"
#include "platform/widgets/Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace talvero {

namespace {

// The subject of the example whose letter is B; the other nine are A.
constexpr int kSubjectWithB = 10;

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

BehaviourHelpWindow::BehaviourHelpWindow(Session& session, QWidget* parent)
    : SheetFrame(session, {Size::Centred, true, false, QStringLiteral("pv7381.ico")}, parent)
{
    setObjectName(QStringLiteral("cal_comp"));
    setWindowTitle(caption());
    addTitle(caption());

    // The rule and the letter scale.
    auto* rule = new QWidget(this);
    auto* ruleLines = new QVBoxLayout(rule);
    ruleLines->setContentsMargins(0, 0, 0, 0);
    for (const char16_t* line :
         {u"Comportamiento de Quimestre = 3er Parcial", u"Comportamiento al Quimestre puede estar fijado por la junta",
          u" A = 10", u" B = 9 hasta 9.99", u" C = 8 hasta 8.99", u" D = 7 hasta 7.99", u" E = 6 hasta 6.99",
          u"Promedio sin aproximaciones ni redondeos"})
        ruleLines->addWidget(plainLabel(QString::fromUtf16(line), rule));
    ruleLines->addStretch(1);
    if (const auto picture = iconosFile(session.folder(), QStringLiteral("kirotel3.jpg"))) {
        const QPixmap pixmap(*picture);
        if (!pixmap.isNull()) {
            auto* decoration = new QLabel(rule);
            decoration->setPixmap(pixmap.scaledToWidth(std::min(pixmap.width(), 320), Qt::SmoothTransformation));
            ruleLines->addWidget(decoration);
        }
    }
    body()->addWidget(rule, 1);

    // The worked example.
    auto* example = new QWidget(this);
    auto* exampleLines = new QVBoxLayout(example);
    exampleLines->setContentsMargins(0, 0, 0, 0);
    exampleLines->addWidget(plainLabel(QStringLiteral("Ejemplo:"), example));
    auto* subjects = new QGridLayout;
    for (int n = 1; n <= 10; ++n) {
        subjects->addWidget(plainLabel(QStringLiteral("Materia %1").arg(n), example), n - 1, 0);
        subjects->addWidget(plainLabel(n == kSubjectWithB ? QStringLiteral("B = 09") : QStringLiteral("A = 10"),
                                       example),
                            n - 1, 1);
    }
    exampleLines->addLayout(subjects);
    for (const char* line : {"suman = 99", "99 / 10 = 9.9", "9.9 equivale a B"})
        exampleLines->addWidget(plainLabel(QString::fromLatin1(line), example));
    exampleLines->addStretch(1);
    body()->addWidget(example, 1);

    connect(addButton(QStringLiteral("Salir"), QStringLiteral("6-salir.bmp")), &QPushButton::clicked, this,
            &QDialog::reject);
    endButtonColumn();
}

}  // namespace talvero
