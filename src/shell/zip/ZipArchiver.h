#pragma once
// The zip archiver: every setting of a run is a public property; agregar builds the
// include and exclude lists, comprimir packs and descomprimir extracts.

#include "platform/services/ZipBackend.h"

#include <QString>
#include <QVariant>

namespace talvero {

class MessageService;

class ZipArchiver {
public:
    explicit ZipArchiver(MessageService& messages) : m_messages(&messages) {}

    bool Subdirectorios = true;
    bool EntrarDirectorio = false;
    bool EntrarDirectorioVacio = false;
    int Compresion = 2;  // 0 none, 1 minimum, 2 normal, 3 best
    QString ArchivoZip;
    QString ArchivosIncluir;  // entries joined by "|", each as it was chosen
    QString ArchivosExcluir;
    QString Contrasena;
    QString Comentario;
    int GuardarEstructura = 1;
    int MultiVolumenes = 0;
    QString DirectorioDestino;
    int RestaurarEstructura = 1;
    int Freshen = 1;
    int Sobrescribir = 11;  // 10 ask, 11 always, 12 never
    QString ArchivosExtraer;
    int IncluirArchivosOcultos = 0;
    int IncluirArchivosSoloLectura = 0;
    int IncluirArchivosDelSistema = 0;

    // Number of files packed; 0 after a refused check (with its message).
    int comprimir();
    // "+" adds tcArchivo to the include list, "-" to the exclude list; refused when the
    // include list already holds it, compared in upper case.
    void agregar(const QVariant& tcArchivo, const QVariant& tcOpcion);
    // Number of files extracted; 0 after a refused check (with its message).
    int descomprimir();

    // The settings as they are handed to the backend.
    PackJob packJob() const;
    UnpackJob unpackJob() const;

private:
    MessageService* m_messages;
};

}  // namespace talvero
