#include "platform/services/MessageService.h"
#include "platform/services/ZipBackend.h"
#include "shell/zip/ZipArchiver.h"
#include "support/zip_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvero;
using namespace talvero::testing;

namespace {

// Records what the archiver hands over instead of packing.
class RecordingBackend : public ZipBackend {
public:
    bool isAvailable = true;
    int packs = 0, unpacks = 0;
    PackJob lastPack;
    UnpackJob lastUnpack;
    bool available() const override { return isAvailable; }
    int pack(const PackJob& j) override
    {
        ++packs;
        lastPack = j;
        return 7;
    }
    int unpack(const UnpackJob& j) override
    {
        ++unpacks;
        lastUnpack = j;
        return 5;
    }
};

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_tmp.path());
    }
    void TearDown() override
    {
        ZipBackend::setCurrent(nullptr);
        QDir::setCurrent(m_oldCwd);
    }
    QString path(const QString& rel) const { return m_tmp.path() + QLatin1Char('/') + rel; }

    QTemporaryDir m_tmp;
    QString m_oldCwd;
    MessageRecorder m_msgs;
};

}  // namespace

TEST_F(ZipTest, DefaultsOfTheNineteenProperties)
{
    ZipArchiver z(m_msgs);
    EXPECT_TRUE(z.Subdirectorios);
    EXPECT_FALSE(z.EntrarDirectorio);
    EXPECT_FALSE(z.EntrarDirectorioVacio);
    EXPECT_EQ(z.Compresion, 2);
    EXPECT_TRUE(z.ArchivoZip.isEmpty() && z.ArchivosIncluir.isEmpty() && z.ArchivosExcluir.isEmpty());
    EXPECT_TRUE(z.Contrasena.isEmpty() && z.Comentario.isEmpty() && z.DirectorioDestino.isEmpty());
    EXPECT_EQ(z.GuardarEstructura, 1);
    EXPECT_EQ(z.MultiVolumenes, 0);
    EXPECT_EQ(z.RestaurarEstructura, 1);
    EXPECT_EQ(z.Freshen, 1);
    EXPECT_EQ(z.Sobrescribir, 11);
    EXPECT_TRUE(z.ArchivosExtraer.isEmpty());
    EXPECT_EQ(z.IncluirArchivosOcultos, 0);
    EXPECT_EQ(z.IncluirArchivosSoloLectura, 0);
    EXPECT_EQ(z.IncluirArchivosDelSistema, 0);
}

TEST_F(ZipTest, RefusalsSpeakOnceAndCallNoBackend)
{
    RecordingBackend rb;
    ZipBackend::setCurrent(&rb);
    struct Case {
        QString archive, include;
        bool available;
        QString text, title;
        MsgIcon icon;
    } cases[] = {
        {{}, {}, true, u"No ha definido el archivo zip de destino"_qs, u"Zip destino"_qs, MsgIcon::Exclamation},
        {u"   "_qs, u"*.*"_qs, true, u"No ha definido el archivo zip de destino"_qs, u"Zip destino"_qs,
         MsgIcon::Exclamation},
        {u"a.zip"_qs,
         {},
         true,
         u"No ha incluido archivos para comprimir"_qs,
         u"Archivos a incluir"_qs,
         MsgIcon::Exclamation},
        {u"a.zip"_qs, u"*.*"_qs, false, u"No se ha encontrado el archivo aZip32.dll"_qs, u"Falta archivo"_qs,
         MsgIcon::Stop},
    };
    for (const Case& c : cases) {
        m_msgs.boxes.clear();
        rb.isAvailable = c.available;
        ZipArchiver z(m_msgs);
        z.ArchivoZip = c.archive;
        z.ArchivosIncluir = c.include;
        EXPECT_EQ(z.comprimir(), 0);
        ASSERT_EQ(m_msgs.boxes.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(m_msgs.boxes[0].text, c.text);
        EXPECT_EQ(m_msgs.boxes[0].title, c.title);
        EXPECT_EQ(m_msgs.boxes[0].icon, c.icon);
        EXPECT_EQ(m_msgs.boxes[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
        EXPECT_EQ(z.ArchivoZip, c.archive);
        EXPECT_EQ(z.ArchivosIncluir, c.include);
    }
    EXPECT_EQ(rb.packs, 0);

    // Extraction: a missing archive is refused even with the backend present.
    rb.isAvailable = true;
    m_msgs.boxes.clear();
    ZipArchiver z(m_msgs);
    z.ArchivoZip = path(u"missing.zip"_qs);
    EXPECT_EQ(z.descomprimir(), 0);
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_EQ(m_msgs.boxes[0].text, u"No ha definido el archivo zip de origen o no exite"_qs);
    EXPECT_EQ(m_msgs.boxes[0].title, u"Zip origen"_qs);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Exclamation);
    writeFile(path(u"there.zip"_qs), "PK");
    z.ArchivoZip = u"there.zip"_qs;
    rb.isAvailable = false;
    EXPECT_EQ(z.descomprimir(), 0);
    ASSERT_EQ(m_msgs.boxes.size(), 2u);
    EXPECT_EQ(m_msgs.boxes[1].text, u"No se ha encontrado el archivo aUnZip32.dll"_qs);
    EXPECT_EQ(m_msgs.boxes[1].title, u"Falta archivo"_qs);
    EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::Stop);
    EXPECT_EQ(rb.unpacks, 0);
}

TEST_F(ZipTest, ValuesHandedOverAreBounded)
{
    RecordingBackend rb;
    ZipBackend::setCurrent(&rb);
    ZipArchiver z(m_msgs);
    z.ArchivoZip = u"out.zip"_qs;
    z.ArchivosIncluir = u"x\\*.*"_qs;
    struct {
        int compresion, level, estructura, sent;
    } cases[] = {
        {7, 2, 5, 2}, {-1, 2, -1, 0}, {0, 0, 1, 1}, {3, 3, 2, 2}, {2, 2, 0, 0},
    };
    for (auto c : cases) {
        z.Compresion = c.compresion;
        z.GuardarEstructura = c.estructura;
        EXPECT_EQ(z.comprimir(), 7);
        EXPECT_EQ(rb.lastPack.compressionLevel, c.level) << c.compresion;
        EXPECT_EQ(rb.lastPack.saveStructure, c.sent) << c.estructura;
        EXPECT_EQ(z.Compresion, c.compresion);  // the property itself is untouched
    }
    // Each attribute switch reaches its own setting alone; above 1 counts as 1.
    z.IncluirArchivosSoloLectura = 1;
    z.comprimir();
    EXPECT_EQ(rb.lastPack.includeReadOnly, 1);
    EXPECT_EQ(rb.lastPack.includeHidden, 0);
    EXPECT_EQ(rb.lastPack.includeSystem, 0);
    z.IncluirArchivosOcultos = 2;
    z.IncluirArchivosDelSistema = 5;
    z.comprimir();
    EXPECT_EQ(rb.lastPack.includeHidden, 1);
    EXPECT_EQ(rb.lastPack.includeSystem, 1);
    EXPECT_EQ(z.IncluirArchivosOcultos, 2);
    z.Subdirectorios = false;
    z.EntrarDirectorio = true;
    z.Comentario = u"TALVERO Orvane"_qs;
    z.MultiVolumenes = 3;
    z.comprimir();
    EXPECT_EQ(rb.lastPack.recurse, 0);
    EXPECT_EQ(rb.lastPack.directoryEntries, 1);
    EXPECT_EQ(rb.lastPack.emptyDirectoryEntries, 0);
    EXPECT_EQ(rb.lastPack.include, u"x\\*.*"_qs);
    EXPECT_EQ(rb.lastPack.exclude, QString());
    EXPECT_EQ(rb.lastPack.comment, u"TALVERO Orvane"_qs);
    EXPECT_EQ(rb.lastPack.span, 3);

    writeFile(path(u"a.zip"_qs), "PK");
    z.ArchivoZip = u"a.zip"_qs;
    struct {
        int sobrescribir, sent;
    } ow[] = {{9, 10}, {15, 12}, {10, 10}, {11, 11}, {12, 12}};
    for (auto c : ow) {
        z.Sobrescribir = c.sobrescribir;
        EXPECT_EQ(z.descomprimir(), 5);
        EXPECT_EQ(rb.lastUnpack.overwrite, c.sent);
    }
    EXPECT_EQ(rb.lastUnpack.include, u"*.*"_qs);
    EXPECT_EQ(rb.lastUnpack.destination, QDir::currentPath());
    z.DirectorioDestino = u"  sub\\dest  "_qs;
    z.ArchivosExtraer = u"*.DBF"_qs;
    z.RestaurarEstructura = 0;
    z.Freshen = 2;
    z.descomprimir();
    EXPECT_EQ(rb.lastUnpack.destination, path(u"sub/dest"_qs));
    EXPECT_EQ(rb.lastUnpack.include, u"*.DBF"_qs);
    EXPECT_EQ(rb.lastUnpack.restoreStructure, 0);
    EXPECT_EQ(rb.lastUnpack.freshen, 2);
}

TEST_F(ZipTest, AgregarBuildsTheListsAndRefuses)
{
    ZipArchiver z(m_msgs);
    // Entries are kept as chosen, without surrounding blanks: they find the files by it.
    z.agregar(u"  c:\\datos\\a.dbf "_qs, u"+"_qs);
    EXPECT_EQ(z.ArchivosIncluir, u"c:\\datos\\a.dbf"_qs);
    z.agregar(u"b.dbf"_qs, u" + "_qs);
    EXPECT_EQ(z.ArchivosIncluir, u"c:\\datos\\a.dbf|b.dbf"_qs);
    EXPECT_TRUE(m_msgs.boxes.empty());

    // Containment in the include list text, compared in upper case, refuses whatever the option.
    for (const QString& name : {u"A.DBF"_qs, u"c:\\datos\\a.dbf"_qs, u"C:\\Datos"_qs}) {
        m_msgs.boxes.clear();
        z.agregar(name, name == u"c:\\datos\\a.dbf"_qs ? u"-"_qs : u"+"_qs);
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text, u"El archivo "_qs + name.toUpper() + u" Ya se ha agregado con anterioridad"_qs);
        EXPECT_EQ(m_msgs.boxes[0].title, u"Archivo"_qs);
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 3200);
    }
    EXPECT_EQ(z.ArchivosIncluir, u"c:\\datos\\a.dbf|b.dbf"_qs);
    EXPECT_TRUE(z.ArchivosExcluir.isEmpty());

    // The exclude list is never searched.
    z.agregar(u"x.tmp"_qs, u"-"_qs);
    z.agregar(u"x.tmp"_qs, u"-"_qs);
    EXPECT_EQ(z.ArchivosExcluir, u"x.tmp|x.tmp"_qs);

    for (const QVariant& opt : {QVariant(u"A"_qs), QVariant(u"e"_qs), QVariant(u"E"_qs), QVariant(3)}) {
        m_msgs.boxes.clear();
        z.agregar(u"new.dbf"_qs, opt);
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text, u"Error de parametro, A:Inlcuir en zip, E:Excluir en zip"_qs);
        EXPECT_EQ(m_msgs.boxes[0].title, u"Parametro"_qs);
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
        EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 6400);
    }
    EXPECT_EQ(z.ArchivosIncluir, u"c:\\datos\\a.dbf|b.dbf"_qs);
    EXPECT_EQ(z.ArchivosExcluir, u"x.tmp|x.tmp"_qs);
    z.agregar(12, u"+"_qs);  // any type is turned into text
    EXPECT_EQ(z.ArchivosIncluir, u"c:\\datos\\a.dbf|b.dbf|12"_qs);
}

TEST_F(ZipTest, WildcardsIgnoreCase)
{
    struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "0A1.DBF", true},    {"*.*", "README", true},          {"*.dbf", "0a1.DBF", true},
        {"0*.DBF", "0b2.dbf", true}, {"0*.DBF", "g_exten.dbf", false}, {"G_*.DBF", "g_prof_tmp.dbf", true},
        {"?.TXT", "a.txt", true},    {"?.TXT", "ab.txt", false},       {"*.TMP", "a.tmp.dbf", false},
        {"a*.*", "A", true},         {"A.DBF", "a.dbf", true},         {"*ñ*", "MUÑOZ.DBF", true},
    };
    for (auto c : cases)
        EXPECT_EQ(ZipBackend::matches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " " << c.name;
}

TEST_F(ZipTest, PacksWhatTheListsNameCheckedWithZipinfoAndUnzip)
{
    const QByteArray big = QByteArray("registro ").repeated(20000);
    writeFile(path(u"src/0A1.DBF"_qs), big);
    writeFile(path(u"src/g_exten.dbf"_qs), "exten");
    writeFile(path(u"src/notas.TMP"_qs), "temporal");
    writeFile(path(u"src/.oculto"_qs), "hidden");
    writeFile(path(u"src/solo.dbf"_qs), "readonly");
    QFile::setPermissions(path(u"src/solo.dbf"_qs), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    writeFile(path(u"src/sub/interno.dbf"_qs), "inner");
    QDir().mkpath(path(u"src/vacia"_qs));
    QFile::link(path(u"src/0A1.DBF"_qs), path(u"src/enlace.dbf"_qs));

    ZipArchiver z(m_msgs);
    z.ArchivoZip = path(u"out.zip"_qs);
    z.ArchivosIncluir = u"src\\*.*"_qs;
    z.ArchivosExcluir = u"*.TMP"_qs;
    z.Comentario = u"TALVERO Orvane"_qs;
    EXPECT_EQ(z.comprimir(), 3);
    QStringList entries = zipEntries(path(u"out.zip"_qs));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u"0A1.DBF"_qs, u"g_exten.dbf"_qs, u"sub/interno.dbf"_qs}));
    EXPECT_EQ(unzipEntry(path(u"out.zip"_qs), u"0A1.DBF"_qs), big);
    EXPECT_EQ(unzipEntry(path(u"out.zip"_qs), u"sub/interno.dbf"_qs), QByteArray("inner"));
    EXPECT_EQ(zipComment(path(u"out.zip"_qs)), u"TALVERO Orvane"_qs);
    EXPECT_EQ(runProgram(u"unzip"_qs, {u"-tq"_qs, path(u"out.zip"_qs)}).exitCode, 0);
    EXPECT_TRUE(m_msgs.boxes.empty());

    // The switches: hidden, read-only, no recursion, folder entries, file names only.
    z.IncluirArchivosOcultos = 1;
    z.IncluirArchivosSoloLectura = 1;
    z.EntrarDirectorio = true;
    z.EntrarDirectorioVacio = true;
    EXPECT_EQ(z.comprimir(), 5);
    entries = zipEntries(path(u"out.zip"_qs));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u".oculto"_qs, u"0A1.DBF"_qs, u"g_exten.dbf"_qs, u"solo.dbf"_qs, u"sub/"_qs,
                                    u"sub/interno.dbf"_qs, u"vacia/"_qs}));
    z.Subdirectorios = false;
    z.GuardarEstructura = 0;
    EXPECT_EQ(z.comprimir(), 4);
    entries = zipEntries(path(u"out.zip"_qs));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u".oculto"_qs, u"0A1.DBF"_qs, u"g_exten.dbf"_qs, u"solo.dbf"_qs}));
    // Excluding by a path pattern, and the structure mode of full paths.
    z.ArchivosIncluir = path(u"src/0*.DBF"_qs) + u"|"_qs + path(u"src/g_exten.dbf"_qs);
    z.ArchivosExcluir = path(u"src/g_*"_qs);
    z.GuardarEstructura = 2;
    EXPECT_EQ(z.comprimir(), 1);
    QString full = path(u"src/0A1.DBF"_qs);
    full.remove(0, 1);
    EXPECT_EQ(zipEntries(path(u"out.zip"_qs)), QStringList{full});
}

TEST_F(ZipTest, CompressionLevelsAndAnEarlierArchiveIsReplaced)
{
    const QByteArray data = QByteArray("0123456789abcdef").repeated(4096);
    writeFile(path(u"d/a.dbf"_qs), data);
    writeFile(path(u"d/b.dbf"_qs), "b");
    ZipArchiver z(m_msgs);
    z.ArchivoZip = u"lv.zip"_qs;
    z.ArchivosIncluir = u"d/a.dbf"_qs;
    z.Compresion = 0;
    ASSERT_EQ(z.comprimir(), 1);
    const ProcessResult stored = runProgram(u"zipinfo"_qs, {u"-v"_qs, path(u"lv.zip"_qs)});
    EXPECT_TRUE(stored.out.contains("compression method:                             none (stored)"))
        << stored.out.constData();
    const qint64 storedSize = QFileInfo(path(u"lv.zip"_qs)).size();
    z.Compresion = 3;
    ASSERT_EQ(z.comprimir(), 1);
    EXPECT_LT(QFileInfo(path(u"lv.zip"_qs)).size(), storedSize / 10);
    EXPECT_EQ(unzipEntry(path(u"lv.zip"_qs), u"a.dbf"_qs), data);

    // Packing b alone afterwards leaves b alone in the archive.
    z.ArchivosIncluir = u"d/b.dbf"_qs;
    ASSERT_EQ(z.comprimir(), 1);
    EXPECT_EQ(zipEntries(path(u"lv.zip"_qs)), QStringList{u"b.dbf"_qs});

    // Nothing to pack, or an archive that cannot be written: 0, and no archive made.
    z.ArchivoZip = u"none.zip"_qs;
    z.ArchivosIncluir = u"d/*.xyz"_qs;
    EXPECT_EQ(z.comprimir(), 0);
    EXPECT_FALSE(QFile::exists(path(u"none.zip"_qs)));
    z.ArchivoZip = path(u"no/such/folder/x.zip"_qs);
    z.ArchivosIncluir = u"d/*.*"_qs;
    EXPECT_EQ(z.comprimir(), 0);
}

TEST_F(ZipTest, PasswordUsesAes256AndRoundTrips)
{
    writeFile(path(u"p/secret.dbf"_qs), "notas secretas");
    ZipArchiver z(m_msgs);
    z.ArchivoZip = u"pw.zip"_qs;
    z.ArchivosIncluir = u"p/*.*"_qs;
    z.Contrasena = u"clave-Ñ1"_qs;
    ASSERT_EQ(z.comprimir(), 1);
    // Method 99 is the AES extra method; python's zipfile reads the headers as an outside check.
    const ProcessResult info = runPython(u"import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\ni=z.infolist()[0]\n"
                                         "print(i.compress_type, i.flag_bits & 1, b'\\x01\\x99' in i.extra)"_qs,
                                         {path(u"pw.zip"_qs)});
    EXPECT_EQ(info.out.trimmed(), QByteArray("99 1 True")) << info.err.constData();
    EXPECT_FALSE(readFile(path(u"pw.zip"_qs)).contains("notas secretas"));

    z.DirectorioDestino = u"out"_qs;
    z.Contrasena = u"mala"_qs;
    EXPECT_EQ(z.descomprimir(), 0);
    EXPECT_FALSE(QFile::exists(path(u"out/secret.dbf"_qs)));
    z.Contrasena = u"clave-Ñ1"_qs;
    EXPECT_EQ(z.descomprimir(), 1);
    EXPECT_EQ(readFile(path(u"out/secret.dbf"_qs)), QByteArray("notas secretas"));
}

TEST_F(ZipTest, ExtractionNeverWritesOutsideItsDestination)
{
    QDir().mkpath(path(u"outside"_qs));
    QDir().mkpath(path(u"dest"_qs));
    QFile::link(path(u"outside"_qs), path(u"dest/enlace"_qs));
    // An archive made by python's zipfile with hostile names and a link entry.
    const ProcessResult made = runPython(uR"(import sys,zipfile,stat
z=zipfile.ZipFile(sys.argv[1],'w')
for n in ['../escape.txt','/abs.txt','C:/drive.txt','a/../../up.txt','..\\back.txt','enlace/through.txt','ok/bien.txt']:
    z.writestr(n, 'x')
i=zipfile.ZipInfo('link')
i.create_system=3
i.external_attr=(stat.S_IFLNK|0o777)<<16
z.writestr(i, sys.argv[2])
z.writestr('link/inside.txt','y')
z.close()
)"_qs,
                                         {path(u"evil.zip"_qs), path(u"outside"_qs)});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();

    ZipArchiver z(m_msgs);
    z.ArchivoZip = path(u"evil.zip"_qs);
    z.DirectorioDestino = path(u"dest"_qs);
    EXPECT_EQ(z.descomprimir(), 2);
    EXPECT_EQ(readFile(path(u"dest/ok/bien.txt"_qs)), QByteArray("x"));
    EXPECT_EQ(readFile(path(u"dest/link/inside.txt"_qs)), QByteArray("y"));
    EXPECT_FALSE(QFileInfo(path(u"dest/link"_qs)).isSymLink());
    EXPECT_TRUE(QDir(path(u"outside"_qs)).isEmpty());
    EXPECT_FALSE(QFile::exists(path(u"escape.txt"_qs)));
    EXPECT_FALSE(QFile::exists(path(u"up.txt"_qs)));
    EXPECT_FALSE(QFile::exists(u"/abs.txt"_qs));
}

TEST_F(ZipTest, OverwriteModesAndFlatExtraction)
{
    writeFile(path(u"s/a.dbf"_qs), "new");
    writeFile(path(u"s/sub/b.dbf"_qs), "bee");
    ZipArchiver z(m_msgs);
    z.ArchivoZip = u"o.zip"_qs;
    z.ArchivosIncluir = u"s/*.*"_qs;
    ASSERT_EQ(z.comprimir(), 2);
    z.DirectorioDestino = u"t"_qs;
    struct {
        int mode;
        MsgAnswer answer;
        const char* expect;
        int count;
    } cases[] = {
        {12, MsgAnswer::Yes, "old", 1},
        {11, MsgAnswer::No, "new", 2},
        {10, MsgAnswer::No, "old", 1},
        {10, MsgAnswer::Yes, "new", 2},
    };
    for (auto c : cases) {
        QDir(path(u"t"_qs)).removeRecursively();
        writeFile(path(u"t/a.dbf"_qs), "old");
        m_msgs.boxes.clear();
        m_msgs.script(c.answer);
        z.Sobrescribir = c.mode;
        EXPECT_EQ(z.descomprimir(), c.count) << c.mode;
        EXPECT_EQ(readFile(path(u"t/a.dbf"_qs)), QByteArray(c.expect)) << c.mode;
        EXPECT_EQ(readFile(path(u"t/sub/b.dbf"_qs)), QByteArray("bee"));
        EXPECT_EQ(m_msgs.boxes.size(), c.mode == 10 ? 1u : 0u);
        if (c.mode == 10) {
            EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Question);
            EXPECT_EQ(m_msgs.boxes[0].buttons, MsgButtons::YesNo);
        }
        if (c.mode != 10)
            m_msgs = MessageRecorder();
    }
    // Without the structure every file lands in the destination itself; a list picks entries.
    z.RestaurarEstructura = 0;
    z.DirectorioDestino = u"flat"_qs;
    z.ArchivosExtraer = u"B.DBF"_qs;
    EXPECT_EQ(z.descomprimir(), 1);
    EXPECT_EQ(readFile(path(u"flat/b.dbf"_qs)), QByteArray("bee"));
    EXPECT_FALSE(QFile::exists(path(u"flat/a.dbf"_qs)));
}

TEST_F(ZipTest, AFolderWithABarInItsNameIsPackedAloneFromIt)
{
    // "a|b/sub" is the folder named; "a" and "b/sub" (from the current folder) lie outside it.
    writeFile(path(u"a|b/sub/0A1.DBF"_qs), "inside");
    writeFile(path(u"a|b/sub/g_exten.dbf"_qs), "exten");
    writeFile(path(u"a|b/fuera_arriba.dbf"_qs), "beside the named folder");
    writeFile(path(u"a/fuera.dbf"_qs), "outside");
    writeFile(path(u"b/sub/otro.dbf"_qs), "outside too");
    writeFile(path(u"c/g_instit.mem"_qs), "second entry");

    ZipArchiver z(m_msgs);
    z.ArchivoZip = path(u"out.zip"_qs);
    z.ArchivosIncluir = path(u"a|b/sub/*.*"_qs) + u"|"_qs + path(u"c/*.mem"_qs);
    z.GuardarEstructura = 0;
    EXPECT_EQ(z.comprimir(), 3);
    QStringList entries = zipEntries(path(u"out.zip"_qs));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u"0A1.DBF"_qs, u"g_exten.dbf"_qs, u"g_instit.mem"_qs}));

    // The same from the folder's own relative name.
    z.ArchivosIncluir = u"a|b\\sub"_qs;
    z.GuardarEstructura = 1;
    EXPECT_EQ(z.comprimir(), 2);
    entries = zipEntries(path(u"out.zip"_qs));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u"0A1.DBF"_qs, u"g_exten.dbf"_qs}));
    EXPECT_TRUE(m_msgs.boxes.empty());
}
