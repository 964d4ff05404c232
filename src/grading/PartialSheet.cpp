#include "grading/PartialSheet.h"

namespace talvero {

// Placeholder until the sheets are built.
void runPartialSheet(Session&, int, int, QWidget*) {}

}  // namespace talvero
