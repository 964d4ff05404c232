#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/services/ZipBackend.h"
#include "shell/zip/ZipManagerWindow.h"
#include "support/TestApplication.h"
#include "support/zip_tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

using namespace talvero;
using namespace talvero::testing;

namespace {

// Records each box together with whether the window's buttons could be pressed then.
class WatchingRecorder : public MessageRecorder {
public:
    std::function<bool()> enabled;
    std::vector<bool> enabledAtBox;
    MsgAnswer show(const MessageBox& box) override
    {
        enabledAtBox.push_back(enabled ? enabled() : true);
        return MessageRecorder::show(box);
    }
};

// Dialogs answered from a script: each call takes the next answer ("" = cancel).
struct ScriptedDialogs {
    std::deque<QString> files, saves, folders, prompts;
    QStringList promptsSeen;  // the proposals the prompt showed

    static QString next(std::deque<QString>& q)
    {
        if (q.empty())
            return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
    ZipManagerWindow::Dialogs dialogs()
    {
        ZipManagerWindow::Dialogs d;
        d.openFile = [this](QWidget*, const QString&, const QString&) { return next(files); };
        d.saveFile = [this](QWidget*, const QString&, const QString&) { return next(saves); };
        d.folder = [this](QWidget*) { return next(folders); };
        d.prompt = [this](QWidget*, const QString& title, const QString& question, QString* text) {
            promptsSeen << title + u'|' + question + u'|' + *text;
            if (prompts.empty())
                return false;
            const QString answer = next(prompts);
            if (answer != u"="_qs)  // "=": confirm the proposal
                *text = answer;
            return true;
        };
        return d;
    }
};

class ZipWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApplication();
        ASSERT_TRUE(m_tmp.isValid());
        m_oldCwd = QDir::currentPath();
        // A folder whose name has capitals and a blank.
        m_work = m_tmp.path() + u"/Carpeta Docente"_qs;
        ASSERT_TRUE(QDir().mkpath(m_work + u"/Datos/Sub"_qs));
        writeFile(m_work + u"/Datos/Notas1.dbf"_qs, "primera tabla");
        writeFile(m_work + u"/Datos/notas2.DBF"_qs, "segunda tabla");
        writeFile(m_work + u"/Datos/Sub/Detalle.mem"_qs, "detalle");
        writeFile(m_work + u"/Datos/leeme.txt"_qs, "no va");
        QDir::setCurrent(m_work);
        m_session = std::make_unique<Session>(m_work, SystemSettings::defaults(), m_msgs);
    }
    void TearDown() override
    {
        m_window.reset();
        QDir::setCurrent(m_oldCwd);
    }

    ZipManagerWindow& open()
    {
        m_window = std::make_unique<ZipManagerWindow>(*m_session, nullptr, m_dialogs.dialogs());
        m_msgs.enabled = [this] { return m_window->findChild<QPushButton*>(u"cmdCerrar"_qs)->isEnabled(); };
        return *m_window;
    }
    template <class T>
    T* control(const QString& page, const QString& name) const
    {
        return m_window->findChild<QWidget*>(page)->findChild<T*>(name);
    }
    void press(const QString& name) const { m_window->findChild<QPushButton*>(name)->click(); }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox& b : m_msgs.boxes)
            out << b.text;
        return out;
    }

    QTemporaryDir m_tmp;
    QString m_oldCwd, m_work;
    WatchingRecorder m_msgs;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ZipManagerWindow> m_window;
};

const QString kCompression = u"pagCompresion"_qs;
const QString kExtraction = u"pagDescompresion"_qs;
const QString kOptions = u"pagOpciones"_qs;

}  // namespace

TEST_F(ZipWindowTest, WindowPagesAndControlsAtOpening)
{
    ZipManagerWindow& w = open();
    EXPECT_EQ(w.windowTitle(), u"Gestor de respaldo en Zip"_qs);
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.minimumSize(), QSize(500, 400));
    QTabWidget* pages = w.pages();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), u"&Compresión"_qs);
    EXPECT_EQ(pages->tabText(1), u"&Descompresión"_qs);
    EXPECT_EQ(pages->tabText(2), u"&Opciones"_qs);
    auto* files = control<QTabWidget>(kCompression, u"pgfArchivos"_qs);
    EXPECT_EQ(files->tabText(0), u"Archivos a &Incluir"_qs);
    EXPECT_EQ(files->tabText(1), u"Archivos a &Excluir"_qs);
    EXPECT_EQ(w.includeList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(w.findChild<QPushButton*>(u"cmdComentarioCargar"_qs)->toolTip(),
              u"Cragar comentario desde archivo de texto"_qs);

    // Both password boxes masked; the destination shows the current folder and cannot be typed into.
    EXPECT_EQ(control<QLineEdit>(kCompression, u"txtContraseña"_qs)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(kExtraction, u"txtContraseña"_qs)->echoMode(), QLineEdit::Password);
    auto* dest = control<QLineEdit>(kExtraction, u"txtDirectorioDestino"_qs);
    EXPECT_EQ(dest->text(), QDir::currentPath());
    EXPECT_FALSE(dest->isEnabled());
    EXPECT_TRUE(dest->isReadOnly());

    // Options show the archiver's values; the overwrite list and the archiver agree.
    EXPECT_EQ(control<QComboBox>(kOptions, u"cboMetodo"_qs)->currentText(), u"Normal"_qs);
    EXPECT_EQ(w.Zip1.Compresion, 2);
    EXPECT_EQ(control<QComboBox>(kOptions, u"cboSobrescribir"_qs)->currentText(), u"Preguntar antes"_qs);
    EXPECT_EQ(w.Zip1.Sobrescribir, 10);
    EXPECT_TRUE(control<QCheckBox>(kOptions, u"chkSubdirectorios"_qs)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(kOptions, u"chkRestaurarEstructura"_qs)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(kOptions, u"chkEntrarDirectorio"_qs)->isChecked());
}

TEST_F(ZipWindowTest, ArchiveNameAndPasswordAreOneValueOnBothPages)
{
    ZipManagerWindow& w = open();
    auto* destino = control<QLineEdit>(kCompression, u"txtDestinoZip"_qs);
    auto* origen = control<QLineEdit>(kExtraction, u"txtOrigenZip"_qs);
    QTest::keyClicks(destino, u"copia.zip"_qs);
    EXPECT_EQ(origen->text(), u"copia.zip"_qs);
    EXPECT_EQ(w.Zip1.ArchivoZip, u"copia.zip"_qs);
    // Leaving the box makes the name a full path against the current folder.
    emit destino->editingFinished();
    EXPECT_EQ(w.Zip1.ArchivoZip, m_work + u"/copia.zip"_qs);
    EXPECT_EQ(origen->text(), w.Zip1.ArchivoZip);

    origen->setText(u"/otra/Respaldo.zip"_qs);
    EXPECT_EQ(destino->text(), u"/otra/Respaldo.zip"_qs);
    EXPECT_EQ(w.Zip1.ArchivoZip, u"/otra/Respaldo.zip"_qs);

    auto* passPack = control<QLineEdit>(kCompression, u"txtContraseña"_qs);
    auto* passUnpack = control<QLineEdit>(kExtraction, u"txtContraseña"_qs);
    QTest::keyClicks(passPack, u"Secreta1"_qs);
    EXPECT_EQ(passUnpack->text(), u"Secreta1"_qs);
    passUnpack->setText(u"Otra2"_qs);
    EXPECT_EQ(passPack->text(), u"Otra2"_qs);
    EXPECT_EQ(w.Zip1.Contrasena, u"Otra2"_qs);

    // Each page's check box shows its own box only.
    control<QCheckBox>(kExtraction, u"chkMostrarContraseña"_qs)->setChecked(true);
    EXPECT_EQ(passUnpack->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(passUnpack->font().pointSize(), 8);
    EXPECT_EQ(passPack->echoMode(), QLineEdit::Password);
    EXPECT_EQ(passPack->font().pointSize(), 13);
    EXPECT_TRUE(passPack->font().bold());
    control<QCheckBox>(kExtraction, u"chkMostrarContraseña"_qs)->setChecked(false);
    EXPECT_EQ(passUnpack->echoMode(), QLineEdit::Password);
}

// A window destroyed while shown, the typing in an archive box: the box's leave reaches no
// half-destroyed window (the sanitizer build sees such a call).
TEST_F(ZipWindowTest, DestroyedWithTheFocusInAnArchiveBox)
{
    ZipManagerWindow& w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* destino = control<QLineEdit>(kCompression, u"txtDestinoZip"_qs);
    destino->setFocus();
    QTest::keyClicks(destino, u"copia.zip"_qs);
    ASSERT_TRUE(destino->hasFocus());
    m_window.reset();
}

TEST_F(ZipWindowTest, PickingAnEntrySetsTheArchiverAtOnce)
{
    ZipManagerWindow& w = open();
    auto* metodo = control<QComboBox>(kOptions, u"cboMetodo"_qs);
    metodo->setCurrentText(u"La mejor"_qs);
    EXPECT_EQ(w.Zip1.Compresion, 3);
    metodo->setCurrentText(u"Ninguna"_qs);
    EXPECT_EQ(w.Zip1.Compresion, 0);
    control<QComboBox>(kOptions, u"cboSobrescribir"_qs)->setCurrentText(u"Nunca sobrescribir"_qs);
    EXPECT_EQ(w.Zip1.Sobrescribir, 12);
    control<QCheckBox>(kOptions, u"chkIncluirSoloLectura"_qs)->setChecked(true);
    control<QCheckBox>(kOptions, u"chkSubdirectorios"_qs)->setChecked(false);
    EXPECT_EQ(w.Zip1.IncluirArchivosSoloLectura, 1);
    EXPECT_EQ(w.Zip1.IncluirArchivosOcultos, 0);
    EXPECT_FALSE(w.Zip1.Subdirectorios);
}

TEST_F(ZipWindowTest, RunsWithoutANameOrWithoutFiles)
{
    ZipManagerWindow& w = open();
    press(u"cmdComprimir"_qs);
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_EQ(m_msgs.boxes[0].text, u"No ha definido un nombre de archivo para el Zip"_qs);
    EXPECT_EQ(m_msgs.boxes[0].title, u"Nombre?"_qs);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
    EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 3600);
    EXPECT_TRUE(m_msgs.enabledAtBox[0]);
    press(u"cmdDescomprimir"_qs);
    ASSERT_EQ(m_msgs.boxes.size(), 2u);
    EXPECT_EQ(m_msgs.boxes[1].text, u"No ha definido ningun archivo Zip"_qs);
    EXPECT_EQ(m_msgs.boxes[1].title, u"Archivo?"_qs);
    EXPECT_EQ(m_msgs.boxes[1].timeoutMs, 3600);

    m_msgs.boxes.clear();
    m_msgs.enabledAtBox.clear();
    control<QLineEdit>(kCompression, u"txtDestinoZip"_qs)->setText(m_work + u"/vacio.zip"_qs);
    press(u"cmdComprimir"_qs);
    ASSERT_EQ(m_msgs.boxes.size(), 3u);
    EXPECT_EQ(m_msgs.boxes[0].title, u"Inicio"_qs);
    EXPECT_EQ(m_msgs.boxes[0].text,
              u"A continuación se inicia el proceso de respando, esta tarea puede tardar varios minutos"_qs);
    EXPECT_EQ(m_msgs.boxes[1].text, u"No ha incluido archivos para comprimir"_qs);
    EXPECT_EQ(m_msgs.boxes[2].title, u"Terminado"_qs);
    EXPECT_EQ(m_msgs.boxes[2].icon, MsgIcon::Information);
    EXPECT_TRUE(m_msgs.boxes[2].text.startsWith(u"TERMINADO "_qs + m_session->formatDate(QDate::currentDate()) + u' '));
    EXPECT_TRUE(m_msgs.boxes[2].text.endsWith(u"\rProcesados 0 archivos"_qs)) << m_msgs.boxes[2].text.toStdString();
    // Disabled from before the start box until after the end box; everything enabled after,
    // the destination box too, which still cannot be typed into.
    EXPECT_EQ(m_msgs.enabledAtBox, (std::vector<bool>{false, false, false}));
    auto* dest = control<QLineEdit>(kExtraction, u"txtDirectorioDestino"_qs);
    EXPECT_TRUE(dest->isEnabled());
    EXPECT_TRUE(dest->isReadOnly());
    EXPECT_TRUE(w.includeList()->isEnabled());
    EXPECT_FALSE(QFile::exists(m_work + u"/vacio.zip"_qs));
}

TEST_F(ZipWindowTest, ListButtonsAddFilesAndFolderPatterns)
{
    ZipManagerWindow& w = open();
    QListWidget* list = w.includeList();
    m_dialogs.files = {m_work + u"/Datos/Notas1.dbf"_qs, QString()};
    press(u"cmdAgregarIncluirArchivo"_qs);
    press(u"cmdAgregarIncluirArchivo"_qs);  // cancelled
    m_dialogs.folders = {m_work + u"/Datos"_qs, m_work + u"/Datos"_qs, m_work + u"/Datos"_qs, QString()};
    m_dialogs.prompts = {u"="_qs, m_work + u"/Datos/*.dbf"_qs, QString()};
    press(u"cmdAgregarIncluirCarpeta"_qs);  // the proposal confirmed
    press(u"cmdAgregarIncluirCarpeta"_qs);  // narrowed
    press(u"cmdAgregarIncluirCarpeta"_qs);  // emptied
    press(u"cmdAgregarIncluirCarpeta"_qs);  // folder dialog cancelled: no prompt
    ASSERT_EQ(m_dialogs.promptsSeen.size(), 3);
    EXPECT_EQ(m_dialogs.promptsSeen[0],
              u"Filtro de archivos|Agregar archivos que contengan|"_qs + m_work + u"/Datos/*.*"_qs);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    EXPECT_EQ(entries,
              (QStringList{m_work + u"/Datos/Notas1.dbf"_qs, m_work + u"/Datos/*.*"_qs, m_work + u"/Datos/*.dbf"_qs}));

    press(u"cmdQuitarIncluir"_qs);  // nothing selected
    EXPECT_EQ(list->count(), 3);
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    press(u"cmdQuitarIncluir"_qs);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), m_work + u"/Datos/*.*"_qs);
    press(u"cmdLimpiarIncluir"_qs);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(m_msgs.boxes.empty());
}

TEST_F(ZipWindowTest, BuildsARealArchiveThatOutsideToolsRead)
{
    ZipManagerWindow& w = open();
    // The chosen archive path keeps its case.
    m_dialogs.saves = {u"  "_qs + m_work + u"/Respaldo Notas.ZIP "_qs};
    press(u"cmdDestino"_qs);
    const QString archive = m_work + u"/Respaldo Notas.ZIP"_qs;
    EXPECT_EQ(w.Zip1.ArchivoZip, archive);
    EXPECT_EQ(control<QLineEdit>(kExtraction, u"txtOrigenZip"_qs)->text(), archive);

    w.includeList()->addItems({m_work + u"/Datos/Notas1.dbf"_qs, m_work + u"/Datos/Notas1.dbf"_qs,
                               m_work + u"/Datos/*.*"_qs});
    w.excludeList()->addItems({u"*.txt"_qs, u"notas1.dbf"_qs});
    control<QPlainTextEdit>(kCompression, u"edtComentario"_qs)->setPlainText(u"Respaldo del primer parcial"_qs);
    control<QComboBox>(kOptions, u"cboMetodo"_qs)->setCurrentText(u"La mejor"_qs);
    press(u"cmdComprimir"_qs);

    // The second entry and the exclude entry found inside the include text draw the
    // already-added box; the archive is built from the rest.
    const QString upper = (m_work + u"/Datos/Notas1.dbf"_qs).toUpper();
    EXPECT_EQ(boxTexts(),
              (QStringList{
                  u"A continuación se inicia el proceso de respando, esta tarea puede tardar varios minutos"_qs,
                  u"El archivo "_qs + upper + u" Ya se ha agregado con anterioridad"_qs,
                  u"El archivo NOTAS1.DBF Ya se ha agregado con anterioridad"_qs, m_msgs.boxes.back().text}));
    EXPECT_EQ(m_msgs.boxes[1].timeoutMs, 3200);
    EXPECT_TRUE(m_msgs.boxes.back().text.endsWith(u"Procesados 3 archivos"_qs))
        << m_msgs.boxes.back().text.toStdString();
    EXPECT_EQ(w.Zip1.ArchivosExcluir, u"*.txt"_qs);

    QStringList entries = zipEntries(archive);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u"Notas1.dbf"_qs, u"Sub/Detalle.mem"_qs, u"notas2.DBF"_qs}));
    EXPECT_EQ(zipComment(archive), u"Respaldo del primer parcial"_qs);
    EXPECT_EQ(unzipEntry(archive, u"Sub/Detalle.mem"_qs), QByteArray("detalle"));
    const ProcessResult t = runProgram(u"unzip"_qs, {u"-t"_qs, archive});
    EXPECT_EQ(t.exitCode, 0) << t.out.constData();
    EXPECT_TRUE(t.out.contains("No errors detected")) << t.out.constData();
}

// Names that differ in case only are different files here: the window packs the folder and
// the file chosen, not their namesakes.
TEST_F(ZipWindowTest, PacksExactlyTheFolderOrFileChosen)
{
    writeFile(m_work + u"/Caso/Curso/a.dbf"_qs, "curso");
    writeFile(m_work + u"/Caso/CURSO/b.dbf"_qs, "otro curso");
    writeFile(m_work + u"/Caso/Notas.dbf"_qs, "elegido");
    writeFile(m_work + u"/Caso/NOTAS.DBF"_qs, "otro");
    writeFile(m_work + u"/Caso/notas.dbf"_qs, "otro mas");
    const struct {
        QString folder, file, archive;
        QStringList entries;
    } cases[] = {
        {m_work + u"/Caso/Curso"_qs, QString(), m_work + u"/carpeta.zip"_qs, {u"a.dbf"_qs}},
        {QString(), m_work + u"/Caso/Notas.dbf"_qs, m_work + u"/archivo.zip"_qs, {u"Notas.dbf"_qs}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        m_msgs.boxes.clear();
        press(u"cmdLimpiarIncluir"_qs);
        if (!c.folder.isEmpty()) {
            m_dialogs.folders = {c.folder};
            m_dialogs.prompts = {u"="_qs};
            press(u"cmdAgregarIncluirCarpeta"_qs);
        } else {
            m_dialogs.files = {c.file};
            press(u"cmdAgregarIncluirArchivo"_qs);
        }
        control<QLineEdit>(kCompression, u"txtDestinoZip"_qs)->setText(c.archive);
        press(u"cmdComprimir"_qs);
        ASSERT_EQ(m_msgs.boxes.size(), 2u) << boxTexts().join(u'|').toStdString();
        EXPECT_TRUE(m_msgs.boxes[1].text.endsWith(u"Procesados 1 archivos"_qs)) << m_msgs.boxes[1].text.toStdString();
        EXPECT_EQ(zipEntries(c.archive), c.entries);
    }
    EXPECT_EQ(unzipEntry(m_work + u"/archivo.zip"_qs, u"Notas.dbf"_qs), QByteArray("elegido"));
}

// The two folder-entry options show their value and no input changes it, their hot keys
// included; an option beside them still ticks with its own.
TEST_F(ZipWindowTest, ReadOnlyOptionsChangeByNoInput)
{
    ZipManagerWindow& w = open();
    w.pages()->setCurrentIndex(2);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* sub = control<QCheckBox>(kOptions, u"chkSubdirectorios"_qs);
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);  // a hot key presses the box after a short animation
    EXPECT_FALSE(sub->isChecked()) << "the hot key reaches the options page";
    EXPECT_FALSE(w.Zip1.Subdirectorios);

    for (const QString& name : {u"chkEntrarDirectorio"_qs, u"chkEntrarDirectorioVacio"_qs}) {
        SCOPED_TRACE(name.toStdString());
        auto* box = control<QCheckBox>(kOptions, name);
        ASSERT_TRUE(box);
        QTest::keyClick(&w, name.endsWith(u"Vacio"_qs) ? Qt::Key_V : Qt::Key_O, Qt::AltModifier);
        QTest::qWait(300);
        EXPECT_FALSE(box->isChecked());
        box->click();
        EXPECT_FALSE(box->isChecked());
        box->toggle();
        EXPECT_FALSE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_FALSE(w.Zip1.EntrarDirectorio);
    EXPECT_FALSE(w.Zip1.EntrarDirectorioVacio);
    EXPECT_EQ(w.pages()->currentIndex(), 2);
}

TEST_F(ZipWindowTest, ExtractsIntoAChosenFolderOrTheCurrentOne)
{
    ZipManagerWindow& w = open();
    const QString archive = m_work + u"/Cifrado.zip"_qs;
    control<QLineEdit>(kCompression, u"txtDestinoZip"_qs)->setText(archive);
    control<QLineEdit>(kCompression, u"txtContraseña"_qs)->setText(u"Clave-Zip-3"_qs);
    w.includeList()->addItem(m_work + u"/Datos/Notas1.dbf"_qs);
    press(u"cmdComprimir"_qs);
    ASSERT_TRUE(QFile::exists(archive));
    // The password of the window reached the archive: its entries are encrypted.
    EXPECT_FALSE(readFile(archive).contains("primera tabla"));

    // The chosen folder keeps its case.
    const QString target = m_tmp.path() + u"/Destino Elegido"_qs;
    ASSERT_TRUE(QDir().mkpath(target));
    m_dialogs.folders = {target + u" "_qs, QString()};
    press(u"Command1"_qs);
    EXPECT_EQ(w.Zip1.DirectorioDestino, target);
    m_msgs.boxes.clear();
    press(u"cmdDescomprimir"_qs);
    ASSERT_EQ(m_msgs.boxes.size(), 2u);
    EXPECT_EQ(m_msgs.boxes[0].text,
              u"A continuación se inicia el proceso de descompresión, esta tarea puede tardar varios minutos"_qs);
    EXPECT_TRUE(m_msgs.boxes[1].text.endsWith(u"Procesados 1 archivos"_qs)) << m_msgs.boxes[1].text.toStdString();
    EXPECT_EQ(readFile(target + u"/Notas1.dbf"_qs), QByteArray("primera tabla"));

    // A cancelled folder dialog empties the destination: the current folder.
    press(u"Command1"_qs);
    EXPECT_TRUE(w.Zip1.DirectorioDestino.isEmpty());
    const QString elsewhere = m_tmp.path() + u"/actual"_qs;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QDir::setCurrent(elsewhere);
    press(u"cmdDescomprimir"_qs);
    EXPECT_EQ(readFile(elsewhere + u"/Notas1.dbf"_qs), QByteArray("primera tabla"));

    // Cancelling the archive dialog empties the name.
    press(u"cmdOrigen"_qs);
    EXPECT_TRUE(w.Zip1.ArchivoZip.isEmpty());
    EXPECT_TRUE(control<QLineEdit>(kCompression, u"txtDestinoZip"_qs)->text().isEmpty());
}

TEST_F(ZipWindowTest, CommentFromATextFile)
{
    ZipManagerWindow& w = open();
    auto* comment = control<QPlainTextEdit>(kCompression, u"edtComentario"_qs);
    writeFile(m_work + u"/Comentario.txt"_qs, "  Respaldo de NOTAS, Año 2024  ");
    writeFile(m_work + u"/vacio.txt"_qs, "");
    const struct {
        QString chosen;
        QString comment;
        QString box;
        QString title;
    } cases[] = {
        {m_work + u"/Comentario.txt"_qs, u"respaldo de notas, año 2024"_qs, QString(), QString()},
        {QString(), QString(), u"No se puede cargar el archivo"_qs, u"Error al cargar"_qs},
        {m_work + u"/Comentario.txt"_qs, u"respaldo de notas, año 2024"_qs, QString(), QString()},
        {m_work + u"/falta.txt"_qs, QString(), u"No se puede cargar el archivo"_qs, u"Error al cargar"_qs},
        {m_work + u"/vacio.txt"_qs, QString(), u"El archivo esta en vacio"_qs, u"Archivo vacio"_qs},
    };
    for (const auto& c : cases) {
        m_msgs.boxes.clear();
        m_dialogs.files = {c.chosen};
        press(u"cmdComentarioCargar"_qs);
        EXPECT_EQ(comment->toPlainText(), c.comment) << c.chosen.toStdString();
        EXPECT_EQ(w.Zip1.Comentario, c.comment);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(m_msgs.boxes.empty());
        } else {
            ASSERT_EQ(m_msgs.boxes.size(), 1u);
            EXPECT_EQ(m_msgs.boxes[0].text, c.box);
            EXPECT_EQ(m_msgs.boxes[0].title, c.title);
            EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 3600);
        }
    }
}
