#pragma once
// The teacher panel's two grade buttons: open the current assignment's class and run its form.

class QWidget;

namespace talvero {
class Session;

void ingresoNotas(Session& session, QWidget* parent);
void ingresoPromedio(Session& session, QWidget* parent);

}  // namespace talvero
