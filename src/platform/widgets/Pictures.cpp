#include "platform/widgets/Pictures.h"

#include "data/TeacherFolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QImageReader>
#include <QPixmap>

namespace talvero {

namespace {

std::optional<QString> findIn(const QString& dir, const QString& name, QDir::Filters filter)
{
    const QDir d(dir);
    for (const QString& entry : d.entryList(filter | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(entry);
    return std::nullopt;
}

}  // namespace

std::optional<QString> iconosFile(const TeacherFolder& folder, const QString& file)
{
    const auto name = TeacherFolder::safeName(file);
    if (!name)
        return std::nullopt;
    const auto dir = findIn(folder.root(), QStringLiteral("iconos"), QDir::Dirs | QDir::NoDotAndDotDot);
    if (!dir)
        return std::nullopt;
    return findIn(*dir, *name, QDir::Files);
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
