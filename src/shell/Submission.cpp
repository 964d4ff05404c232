#include "shell/Submission.h"

namespace talvero {

// Placeholders until the submission is built.
bool enviarNotasEmail(Session&, QWidget*) { return false; }
bool comprimirArchivos(Session&, QWidget*) { return false; }

}  // namespace talvero
