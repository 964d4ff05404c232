#include "shell/zip/ZipArchiver.h"

#include "data/StoredText.h"
#include "platform/services/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace talvero {

namespace {

int switchValue(int v)
{
    return v > 1 ? 1 : v;
}

void warn(MessageService& m, const QString& text, const QString& title, MsgIcon icon, int timeoutMs = 0)
{
    m.show({text, title, icon, MsgButtons::Ok, MsgAnswer::Ok, timeoutMs});
}

QString currentFolder()
{
    return QDir::currentPath();
}

}  // namespace

PackJob ZipArchiver::packJob() const
{
    PackJob j;
    j.includeHidden = switchValue(IncluirArchivosOcultos);
    j.includeSystem = switchValue(IncluirArchivosDelSistema);
    j.includeReadOnly = switchValue(IncluirArchivosSoloLectura);
    j.recurse = Subdirectorios ? 1 : 0;
    j.directoryEntries = EntrarDirectorio ? 1 : 0;
    j.emptyDirectoryEntries = EntrarDirectorioVacio ? 1 : 0;
    j.compressionLevel = Compresion >= 0 && Compresion <= 3 ? Compresion : 2;
    j.saveStructure = std::clamp(GuardarEstructura, 0, 2);
    j.archiveName = ArchivoZip;
    j.include = ArchivosIncluir;
    j.exclude = ArchivosExcluir;
    j.password = Contrasena;
    j.comment = Comentario;
    j.span = MultiVolumenes;
    return j;
}

UnpackJob ZipArchiver::unpackJob() const
{
    UnpackJob j;
    j.password = Contrasena;
    j.restoreStructure = RestaurarEstructura;
    j.freshen = Freshen;
    j.archiveName = ArchivoZip;
    const QString dest = withoutSurroundingBlanks(DirectorioDestino);
    j.destination = dest.isEmpty()
                        ? currentFolder()
                        : QDir::cleanPath(QDir::current().absoluteFilePath(QString(dest).replace(QLatin1Char('\\'),
                                                                                                 QLatin1Char('/'))));
    j.include = ArchivosExtraer.isEmpty() ? QStringLiteral("*.*") : ArchivosExtraer;
    j.overwrite = std::clamp(Sobrescribir, 10, 12);
    MessageService* messages = m_messages;
    j.askOverwrite = [messages](const QString& path) {
        return messages->ask(QStringLiteral("El archivo ") + path + QStringLiteral(" ya existe\r")
                             + QStringLiteral("Desea reemplazarlo ?"));
    };
    return j;
}

int ZipArchiver::comprimir()
{
    if (withoutSurroundingBlanks(ArchivoZip).isEmpty()) {
        warn(*m_messages, QStringLiteral("No ha definido el archivo zip de destino"), QStringLiteral("Zip destino"),
             MsgIcon::Exclamation);
        return 0;
    }
    if (withoutSurroundingBlanks(ArchivosIncluir).isEmpty()) {
        warn(*m_messages, QStringLiteral("No ha incluido archivos para comprimir"),
             QStringLiteral("Archivos a incluir"), MsgIcon::Exclamation);
        return 0;
    }
    ZipBackend& backend = ZipBackend::current();
    if (!backend.available()) {
        warn(*m_messages, QStringLiteral("No se ha encontrado el archivo aZip32.dll"), QStringLiteral("Falta archivo"),
             MsgIcon::Stop);
        return 0;
    }
    return backend.pack(packJob());
}

void ZipArchiver::agregar(const QVariant& tcArchivo, const QVariant& tcOpcion)
{
    // The entry is kept as chosen, to find the files by; its upper-cased form only tells
    // whether the include list already holds it.
    const QString name = withoutSurroundingBlanks(tcArchivo.toString());
    const QString key = name.toUpper();
    const QString option = withoutSurroundingBlanks(tcOpcion.toString().toUpper());
    if (!key.isEmpty() && ArchivosIncluir.toUpper().contains(key)) {
        warn(*m_messages, QStringLiteral("El archivo ") + key + QStringLiteral(" Ya se ha agregado con anterioridad"),
             QStringLiteral("Archivo"), MsgIcon::Exclamation, 3200);
        return;
    }
    QString* list = option == QLatin1String("+")   ? &ArchivosIncluir
                    : option == QLatin1String("-") ? &ArchivosExcluir
                                                   : nullptr;
    if (!list) {
        warn(*m_messages, QStringLiteral("Error de parametro, A:Inlcuir en zip, E:Excluir en zip"),
             QStringLiteral("Parametro"), MsgIcon::Stop, 6400);
        return;
    }
    if (!list->isEmpty())
        *list += QLatin1Char('|');
    *list += name;
}

int ZipArchiver::descomprimir()
{
    const QString archive = withoutSurroundingBlanks(ArchivoZip);
    if (archive.isEmpty() || !QFileInfo(QString(archive).replace(QLatin1Char('\\'), QLatin1Char('/'))).isFile()) {
        warn(*m_messages, QStringLiteral("No ha definido el archivo zip de origen o no exite"),
             QStringLiteral("Zip origen"), MsgIcon::Exclamation);
        return 0;
    }
    ZipBackend& backend = ZipBackend::current();
    if (!backend.available()) {
        warn(*m_messages, QStringLiteral("No se ha encontrado el archivo aUnZip32.dll"),
             QStringLiteral("Falta archivo"), MsgIcon::Stop);
        return 0;
    }
    return backend.unpack(unpackJob());
}

}  // namespace talvero
