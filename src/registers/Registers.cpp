#include "registers/Registers.h"

namespace talvero {

// Placeholders until the exports are built.
void registro_excel(Session&, int, int, int) {}
void informe_excel(Session&, int, int) {}

}  // namespace talvero
