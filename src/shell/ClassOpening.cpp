#include "shell/ClassOpening.h"

namespace talvero {

// Placeholders until the class opening is built.
void ingresoNotas(Session&, QWidget*) {}
void ingresoPromedio(Session&, QWidget*) {}

}  // namespace talvero
