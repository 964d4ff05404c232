#pragma once
// The teacher panel's two submission buttons. Each returns true when the panel must
// close (and the program end).

class QWidget;

namespace talvero {
class Session;

bool enviarNotasEmail(Session& session, QWidget* parent);
bool comprimirArchivos(Session& session, QWidget* parent);

}  // namespace talvero
