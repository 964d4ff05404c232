#pragma once
// The teacher panel's two submission buttons. Each returns true when the panel must
// close (and the program end).

#include "data/Decimal.h"

#include <QString>

class QWidget;

namespace talvero {
class Session;

bool enviarNotasEmail(Session& session, QWidget* parent);
bool comprimirArchivos(Session& session, QWidget* parent);

// The term-and-partial tag ("1Q1P-") and text ("1er. Quimestre; 1er. Parcial") of an
// assignment's tr and parcial; both empty outside the table.
struct SubmissionTerm {
    QString tag;
    QString text;
};
SubmissionTerm submissionTerm(const Decimal& tr, const Decimal& parcial);

}  // namespace talvero
