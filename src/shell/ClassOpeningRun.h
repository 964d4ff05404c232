#pragma once
// The class opening of the two grade buttons, with the form it runs passed in.

#include <functional>

namespace talvero {

class Session;

enum class ClassButton { Notas, Promedio };
// The forms a class opening can run.
enum class ClassForm { None, PartialSheet, ExamSheet, DirectAverage };

// The form of the dispatch table for the selected assignment's tr and parcial.
ClassForm classFormFor(ClassButton button, int tr, int parcial);

using ClassFormRunner = std::function<void(Session&, ClassForm, int tr, int parcial)>;

// Every step of the button's class opening; `runner` runs the form (not called for
// ClassForm::None). Leaves the work areas as the button's outcome says, area 1 selected.
void runClassOpening(Session& session, ClassButton button, const ClassFormRunner& runner);

}  // namespace talvero
