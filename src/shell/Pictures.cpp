/*
 * Finds a picture in two steps, first the iconos folder and then the file inside it; a failed step
 * gives an empty path, which pictureIcon turns into a null icon.
 */
#include "shell/Pictures.h"

#include "data/TeacherFolder.h"

#include <QDir>
#include <QFileInfo>

namespace talvero {

QString picturePath(const TeacherFolder& folder, const QString& file)
{
    const std::optional<QString> dir = folder.find(QStringLiteral("iconos"));
    if (!dir || !QFileInfo(*dir).isDir())
        return {};
    const std::optional<QString> path = TeacherFolder(*dir).find(file);
    if (!path || !QFileInfo(*path).isFile())
        return {};
    return *path;
}

QIcon pictureIcon(const TeacherFolder& folder, const QString& file)
{
    const QString path = picturePath(folder, file);
    if (path.isEmpty())
        return {};
    QIcon icon(path);
    // QIcon can be built from a file it cannot decode, so the result is probed before it is handed
    // out.
    return icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull() ? QIcon() : icon;
}

}  // namespace talvero
