#include "platform/widgets/Pictures.h"

#include "data/TeacherFolder.h"

#include <QAbstractButton>
#include <QImageReader>
#include <QPixmap>

namespace talvero {

std::optional<QString> iconosFile(const TeacherFolder& folder, const QString& file)
{
    return folder.findIn(QStringLiteral("iconos"), file);
}

QIcon iconosIcon(const TeacherFolder& folder, const QString& file)
{
    const auto path = iconosFile(folder, file);
    if (!path)
        return {};
    // Every size a multi-size picture holds is kept.
    QIcon icon(*path);
    return icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull() ? QIcon() : icon;
}

std::optional<QCursor> iconosCursor(const TeacherFolder& folder, const QString& file)
{
    const auto path = iconosFile(folder, file);
    if (!path)
        return std::nullopt;
    QImageReader reader(*path);
    if (!reader.canRead())
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image));
}

void decorateButton(QAbstractButton* button, const TeacherFolder& folder, const QString& picture,
                    const QString& pointer)
{
    const QIcon icon = iconosIcon(folder, picture);
    if (!icon.isNull())
        button->setIcon(icon);
    if (!pointer.isEmpty())
        if (const auto cursor = iconosCursor(folder, pointer))
            button->setCursor(*cursor);
}

}  // namespace talvero
