// Pictures of the iconos folder: read once, and read again when the file changes.

#include "data/TeacherFolder.h"
#include "platform/widgets/Pictures.h"
#include "support/TestApplication.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvero;

namespace {

bool savePicture(const QString& path, const QColor& colour, const char* format, const QDateTime& modified)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, format))
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(modified, QFileDevice::FileModificationTime);
}

QColor centre(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    return image.isNull() ? QColor() : image.pixelColor(8, 8);
}

}  // namespace

TEST(Pictures, AChangedFileIsReadAgainAndAMissingOneIsNone)
{
    test::ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ICONOS")));
    const TeacherFolder folder(dir.path());
    const QString picture = dir.filePath(QStringLiteral("ICONOS/6-Salir.bmp"));
    const QString pointer = dir.filePath(QStringLiteral("ICONOS/c8.cur"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    ASSERT_TRUE(savePicture(picture, Qt::red, "BMP", before));
    ASSERT_TRUE(savePicture(pointer, Qt::red, "ICO", before));

    EXPECT_EQ(centre(iconosIcon(folder, QStringLiteral("6-salir.bmp"))), QColor(Qt::red));
    EXPECT_EQ(centre(iconosIcon(folder, QStringLiteral("6-salir.bmp"))), QColor(Qt::red));
    ASSERT_TRUE(iconosCursor(folder, QStringLiteral("C8.CUR")));
    EXPECT_EQ(iconosCursor(folder, QStringLiteral("C8.CUR"))->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));

    // The same size, a later time: what the folder now holds is shown.
    ASSERT_TRUE(savePicture(picture, Qt::blue, "BMP", before.addSecs(1)));
    ASSERT_TRUE(savePicture(pointer, Qt::blue, "ICO", before.addSecs(1)));
    EXPECT_EQ(centre(iconosIcon(folder, QStringLiteral("6-salir.bmp"))), QColor(Qt::blue));
    EXPECT_EQ(iconosCursor(folder, QStringLiteral("c8.cur"))->pixmap().toImage().pixelColor(8, 8), QColor(Qt::blue));

    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(QFile::remove(pointer));
    EXPECT_TRUE(iconosIcon(folder, QStringLiteral("6-salir.bmp")).isNull());
    EXPECT_FALSE(iconosCursor(folder, QStringLiteral("c8.cur")));
    // A picture that cannot be read is none.
    QFile junk(picture);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_TRUE(iconosIcon(folder, QStringLiteral("6-salir.bmp")).isNull());
}
