#pragma once
// Pictures and pointer pictures of the windows and forms, from the teacher folder's iconos folder.

#include <QCursor>
#include <QIcon>
#include <QString>
#include <optional>

class QAbstractButton;

namespace talvero {

class TeacherFolder;

// Path of `file` in the iconos folder (both names without regard to case), or nullopt.
std::optional<QString> iconosFile(const TeacherFolder& folder, const QString& file);
// The picture, or a null icon when the file is missing or unreadable.
QIcon iconosIcon(const TeacherFolder& folder, const QString& file);
// The pointer picture, or nullopt when the file is missing or unreadable.
std::optional<QCursor> iconosCursor(const TeacherFolder& folder, const QString& file);
// A button's picture beside its caption and its pointer picture; a missing file leaves the default.
void decorateButton(QAbstractButton* button, const TeacherFolder& folder, const QString& picture,
                    const QString& pointer);

}  // namespace talvero
