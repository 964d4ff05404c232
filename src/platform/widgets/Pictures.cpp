#include "platform/widgets/Pictures.h"

#include "data/TeacherFolder.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

namespace talvero {

namespace {

// Pictures already read, by path; a file that changed since is read again. Every form opening
// decorates a dozen buttons with the same few files.
template <typename T>
class PictureCache {
public:
    std::optional<T> find(const QString& path, const QFileInfo& info) const
    {
        const auto it = m_entries.constFind(path);
        if (it == m_entries.constEnd() || it->stamp != stamp(info))
            return std::nullopt;
        return it->picture;
    }
    void insert(const QString& path, const QFileInfo& info, const T& picture)
    {
        m_entries.insert(path, {stamp(info), picture});
    }

private:
    static std::pair<qint64, qint64> stamp(const QFileInfo& info)
    {
        return {info.lastModified().toMSecsSinceEpoch(), info.size()};
    }
    struct Entry {
        std::pair<qint64, qint64> stamp;
        T picture;
    };
    QHash<QString, Entry> m_entries;
};

}  // namespace

std::optional<QString> iconosFile(const TeacherFolder& folder, const QString& file)
{
    return folder.findIn(QStringLiteral("iconos"), file);
}

QIcon iconosIcon(const TeacherFolder& folder, const QString& file)
{
    const auto path = iconosFile(folder, file);
    if (!path)
        return {};
    static PictureCache<QIcon> cache;
    const QFileInfo info(*path);
    if (auto known = cache.find(*path, info))
        return *known;
    // Every size a multi-size picture holds is kept.
    QIcon icon(*path);
    if (icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull())
        return {};
    cache.insert(*path, info, icon);
    return icon;
}

std::optional<QCursor> iconosCursor(const TeacherFolder& folder, const QString& file)
{
    const auto path = iconosFile(folder, file);
    if (!path)
        return std::nullopt;
    static PictureCache<QCursor> cache;
    const QFileInfo info(*path);
    if (auto known = cache.find(*path, info))
        return known;
    QImageReader reader(*path);
    if (!reader.canRead())
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QCursor cursor(QPixmap::fromImage(image));
    cache.insert(*path, info, cursor);
    return cursor;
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
