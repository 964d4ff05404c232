#pragma once
// The forms' pictures, taken from the teacher folder's "iconos" folder.

#include <QIcon>
#include <QString>

namespace talvero {

class TeacherFolder;

// Path of iconos/<file> in the teacher folder (both names without regard to case), or
// empty when the picture is missing.
QString picturePath(const TeacherFolder& folder, const QString& file);
// The picture as an icon; a null icon when it is missing or unreadable.
QIcon pictureIcon(const TeacherFolder& folder, const QString& file);

}  // namespace talvero
