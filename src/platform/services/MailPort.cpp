#include "platform/services/Mail.h"

namespace talvero {

QString mailPortText(const Value& port)
{
    switch (port.kind()) {
    case ValueKind::Number: return port.asNumber().toString();  // 465 gives "465"
    case ValueKind::Text: return port.asText().trimmed();
    default: return QString();
    }
}

}  // namespace talvero
