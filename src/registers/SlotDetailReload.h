#pragma once
// The six-slot register's reload of the open class's slot details.

#include <QStringList>

namespace talvero {

class Session;

// I101D..I315D, I101F..I315F, I101DR..I304DR, I101FR..I304FR.
QStringList slotDetailVariableNames();

// Takes the slot-detail variables that the file named by `filtro1` holds, and nothing else
// of it; the values in memory give way. False (memory unchanged) when the file cannot be read.
bool reloadSlotDetails(Session& session);

}  // namespace talvero
