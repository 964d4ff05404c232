#include "shell/zip/ZipManagerWindow.h"

#include "data/StoredText.h"
#include "platform/services/Session.h"
#include "shell/zip/ReadOnlyCheckBox.h"
#include "shell/zip/ZipLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace talvero {

namespace {

const QString kArchiveTip = QStringLiteral("Ruta y nombre del archivo Zip");
const QString kPasswordTip = QStringLiteral("Contraseña para proteger el contenido del ZIP");
const QString kNotEnabled = QStringLiteral("No habilitado");
const QStringList kMethods = {QStringLiteral("La mejor"), QStringLiteral("Normal"), QStringLiteral("Minima"),
                              QStringLiteral("Ninguna")};
const QStringList kOverwrite = {QStringLiteral("Preguntar antes"), QStringLiteral("Siempre sobrescribir"),
                                QStringLiteral("Nunca sobrescribir")};

// A typed name as a full path against the current folder.
QString fullPath(const QString& typed)
{
    if (withoutSurroundingBlanks(typed).isEmpty())
        return typed;
    return QDir::cleanPath(QDir::current().absoluteFilePath(typed));
}

QCheckBox* checkBox(const QString& name, const QString& caption, bool ticked, QWidget* parent,
                    const QString& tooltip = {})
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(ticked);
    c->setToolTip(tooltip);
    return c;
}

QCheckBox* readOnlyBox(const QString& name, const QString& caption, bool ticked, QWidget* parent)
{
    auto* c = new ReadOnlyCheckBox(caption, ticked, parent);
    c->setObjectName(name);
    c->setToolTip(kNotEnabled);
    return c;
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

}  // namespace

ZipManagerWindow::Dialogs ZipManagerWindow::qtDialogs()
{
    Dialogs d;
    d.openFile = [](QWidget* parent, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, QDir::currentPath(), filter, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
    d.saveFile = [](QWidget* parent, const QString& title, const QString& suffix) {
        QFileDialog dialog(parent, title, QDir::currentPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        dialog.setNameFilter(QStringLiteral("*.") + suffix);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    d.folder = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QString(), QDir::currentPath(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
    d.prompt = [](QWidget* parent, const QString& title, const QString& question, QString* text) {
        bool ok = false;
        const QString answer = QInputDialog::getText(parent, title, question, QLineEdit::Normal, *text, &ok);
        if (ok)
            *text = answer;
        return ok;
    };
    return d;
}

ZipManagerWindow::ZipManagerWindow(Session& session, QWidget* parent, Dialogs dialogs)
    : SheetFrame(session, Window{Size::Centred, true, false, QStringLiteral("pv7381.ico")}, parent),
      Zip1(session.messages()), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("interface"));
    setWindowTitle(QStringLiteral("Gestor de respaldo en Zip"));
    setMinimumSize(500, 400);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgfZip"));
    m_pages->addTab(makeCompressionPage(), QStringLiteral("&Compresión"));
    m_pages->addTab(makeExtractionPage(), QStringLiteral("&Descompresión"));
    m_pages->addTab(makeOptionsPage(), QStringLiteral("&Opciones"));
    body()->addWidget(m_pages, 1);

    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("Commandgroup1"));
    auto* row = new QHBoxLayout(group);
    row->addStretch(1);
    const struct {
        const char16_t* name;
        const char16_t* caption;
    } buttons[] = {{u"cmdComprimir", u"Comprimir"}, {u"cmdDescomprimir", u"Descomprimir"}, {u"cmdCerrar", u"Cerrar"}};
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf16(b.caption), QString(), QString(), group);
        button->setObjectName(QString::fromUtf16(b.name));
        row->addWidget(button);
    }
    frameLayout()->addWidget(group);
    connect(button(QStringLiteral("Comprimir")), &QPushButton::clicked, this, [this] { run(true); });
    connect(button(QStringLiteral("Descomprimir")), &QPushButton::clicked, this, [this] { run(false); });
    connect(button(QStringLiteral("Cerrar")), &QPushButton::clicked, this, &QDialog::accept);
    m_destino->setFocus();
}

ZipManagerWindow::~ZipManagerWindow()
{
    // A box that has the focus still reports its leave while the base class removes it.
    for (QLineEdit* box : {m_destino, m_origen})
        if (box)
            box->disconnect(this);
}

QPushButton* ZipManagerWindow::makeDots(const QString& name, QWidget* parent, const QString& tooltip)
{
    QPushButton* b = makeButton(QStringLiteral("..."), QString(), QString(), parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setAccessibleDescription(tooltip.isEmpty() ? name : tooltip);
    return b;
}

void ZipManagerWindow::setArchiveName(const QString& name)
{
    // Both boxes show the one name; each writes it when it changes.
    for (QLineEdit* box : {m_destino, m_origen})
        if (box && box->text() != name)
            box->setText(name);
    Zip1.ArchivoZip = name;
}

void ZipManagerWindow::setPassword(const QString& password)
{
    for (QLineEdit* box : {m_passPack, m_passUnpack})
        if (box && box->text() != password)
            box->setText(password);
    Zip1.Contrasena = password;
}

QLineEdit* ZipManagerWindow::makeArchiveBox(const QString& name, const QString& caption, QWidget* page)
{
    auto* box = new QLineEdit(page);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setText(Zip1.ArchivoZip);
    box->setToolTip(kArchiveTip);
    connect(box, &QLineEdit::textChanged, this, &ZipManagerWindow::setArchiveName);
    connect(box, &QLineEdit::editingFinished, this, [this, box] { setArchiveName(fullPath(box->text())); });
    return box;
}

QLineEdit* ZipManagerWindow::makePasswordBox(QWidget* page)
{
    auto* box = new QLineEdit(page);
    box->setObjectName(QStringLiteral("txtContraseña"));
    box->setAccessibleName(QStringLiteral("Contraseña"));
    box->setToolTip(kPasswordTip);
    box->setText(Zip1.Contrasena);
    connect(box, &QLineEdit::textChanged, this, &ZipManagerWindow::setPassword);
    return box;
}

QCheckBox* ZipManagerWindow::makeShowPassword(QWidget* page, QLineEdit* box)
{
    QCheckBox* show = checkBox(QStringLiteral("chkMostrarContraseña"), QStringLiteral("Mostrar contrase&ña"), false,
                               page, QStringLiteral("Muestra la contraseña"));
    auto apply = [box](bool shown) {
        QFont f = box->font();
        f.setPointSize(shown ? 8 : 13);
        f.setBold(!shown);
        box->setFont(f);
        box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    };
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 8226"));
    apply(false);
    connect(show, &QCheckBox::toggled, box, apply);
    return show;
}

QWidget* ZipManagerWindow::makeListPage(const QString& kind, QListWidget** list)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pag") + kind);
    auto* layout = new QHBoxLayout(page);
    auto* l = new QListWidget(page);
    l->setObjectName(QStringLiteral("lst") + kind);
    l->setAccessibleName(QStringLiteral("Archivos a ") + kind);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(l, 1);
    *list = l;

    auto* column = new QVBoxLayout;
    const struct {
        QString name;
        QString caption;
        std::function<void()> action;
    } buttons[] = {
        {QStringLiteral("cmdAgregar%1Archivo").arg(kind), QStringLiteral("&Agregar Archivo"),
         [this, l] { addFile(l); }},
        {QStringLiteral("cmdQuitar%1").arg(kind), QStringLiteral("&Quitar"), [l] { qDeleteAll(l->selectedItems()); }},
        {QStringLiteral("cmdAgregar%1Carpeta").arg(kind), QStringLiteral("Agregar Car&peta"),
         [this, l] { addFolder(l); }},
        {QStringLiteral("cmdLimpiar%1").arg(kind), QStringLiteral("&Limpiar"), [l] { l->clear(); }},
    };
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(b.caption, QString(), QString(), page);
        button->setObjectName(b.name);
        button->setAccessibleName(QString(b.caption).remove(QLatin1Char('&')));
        connect(button, &QPushButton::clicked, this, b.action);
        column->addWidget(button);
    }
    column->addStretch(1);
    layout->addLayout(column);
    return page;
}

QWidget* ZipManagerWindow::makeCompressionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pagCompresion"));
    auto* grid = new QGridLayout(page);

    grid->addWidget(label(QStringLiteral("Destino"), page), 0, 0);
    m_destino = makeArchiveBox(QStringLiteral("txtDestinoZip"), QStringLiteral("Destino"), page);
    grid->addWidget(m_destino, 0, 1);
    QPushButton* destino = makeDots(QStringLiteral("cmdDestino"), page, QStringLiteral("Crear archivo zip"));
    connect(destino, &QPushButton::clicked, this, [this] {
        setArchiveName(withoutSurroundingBlanks(m_dialogs.saveFile(this, QStringLiteral("Destino"),
                                                                   QStringLiteral("zip"))));
    });
    grid->addWidget(destino, 0, 2);

    grid->addWidget(label(QStringLiteral("Comentario"), page), 1, 0, Qt::AlignTop);
    m_comment = new QPlainTextEdit(page);
    m_comment->setObjectName(QStringLiteral("edtComentario"));
    m_comment->setAccessibleName(QStringLiteral("Comentario"));
    m_comment->setToolTip(QStringLiteral("Comentarios"));
    m_comment->setPlainText(Zip1.Comentario);
    m_comment->setMaximumHeight(70);
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] { Zip1.Comentario = m_comment->toPlainText(); });
    grid->addWidget(m_comment, 1, 1);
    QPushButton* load = makeDots(QStringLiteral("cmdComentarioCargar"), page,
                                 QStringLiteral("Cragar comentario desde archivo de texto"));
    connect(load, &QPushButton::clicked, this, &ZipManagerWindow::loadComment);
    grid->addWidget(load, 1, 2, Qt::AlignTop);

    grid->addWidget(label(QStringLiteral("Contraseña"), page), 2, 0);
    m_passPack = makePasswordBox(page);
    grid->addWidget(m_passPack, 2, 1);
    grid->addWidget(makeShowPassword(page, m_passPack), 3, 1);

    auto* files = new QTabWidget(page);
    files->setObjectName(QStringLiteral("pgfArchivos"));
    files->addTab(makeListPage(QStringLiteral("Incluir"), &m_include), QStringLiteral("Archivos a &Incluir"));
    files->addTab(makeListPage(QStringLiteral("Excluir"), &m_exclude), QStringLiteral("Archivos a &Excluir"));
    grid->addWidget(files, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* ZipManagerWindow::makeExtractionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pagDescompresion"));
    auto* grid = new QGridLayout(page);

    grid->addWidget(label(QStringLiteral("Origen"), page), 0, 0);
    m_origen = makeArchiveBox(QStringLiteral("txtOrigenZip"), QStringLiteral("Origen"), page);
    grid->addWidget(m_origen, 0, 1);
    QPushButton* origen = makeDots(QStringLiteral("cmdOrigen"), page);
    connect(origen, &QPushButton::clicked, this, [this] {
        setArchiveName(withoutSurroundingBlanks(m_dialogs.openFile(this, QString(), QStringLiteral("*.zip"))));
    });
    grid->addWidget(origen, 0, 2);

    grid->addWidget(label(QStringLiteral("Destino"), page), 1, 0);
    m_destFolder = new QLineEdit(page);
    m_destFolder->setObjectName(QStringLiteral("txtDirectorioDestino"));
    m_destFolder->setAccessibleName(QStringLiteral("Destino"));
    m_destFolder->setReadOnly(true);
    connect(m_destFolder, &QLineEdit::textChanged, this, [this](const QString& t) { Zip1.DirectorioDestino = t; });
    const QString dest = withoutSurroundingBlanks(Zip1.DirectorioDestino);
    m_destFolder->setText(dest.isEmpty() ? QDir::currentPath() : fullPath(dest));
    m_destFolder->setEnabled(false);
    grid->addWidget(m_destFolder, 1, 1);
    QPushButton* folder = makeDots(QStringLiteral("Command1"), page);
    connect(folder, &QPushButton::clicked, this,
            [this] { m_destFolder->setText(withoutSurroundingBlanks(m_dialogs.folder(this))); });
    grid->addWidget(folder, 1, 2);

    grid->addWidget(label(QStringLiteral("Contraseña"), page), 2, 0);
    m_passUnpack = makePasswordBox(page);
    grid->addWidget(m_passUnpack, 2, 1);
    grid->addWidget(makeShowPassword(page, m_passUnpack), 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* ZipManagerWindow::makeOptionsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pagOpciones"));
    auto* grid = new QGridLayout(page);

    grid->addWidget(label(QStringLiteral("Método de Compresión"), page), 0, 0);
    m_metodo = new QComboBox(page);
    m_metodo->setObjectName(QStringLiteral("cboMetodo"));
    m_metodo->setAccessibleName(QStringLiteral("Método de Compresión"));
    m_metodo->setToolTip(QStringLiteral("Nivel de compresión del archivo, Método"));
    m_metodo->addItems(kMethods);
    m_metodo->setCurrentText(QStringLiteral("Normal"));
    Zip1.Compresion = compressionFor(m_metodo->currentText());
    connect(m_metodo, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { Zip1.Compresion = compressionFor(t); });
    grid->addWidget(m_metodo, 0, 1);

    QCheckBox* sub = checkBox(QStringLiteral("chkSubdirectorios"), QStringLiteral("Incluir &subdirectorio"),
                              Zip1.Subdirectorios, page, QStringLiteral("Incluir subdirectorio"));
    connect(sub, &QCheckBox::toggled, this, [this](bool on) { Zip1.Subdirectorios = on; });
    grid->addWidget(sub, 1, 0, 1, 2);
    grid->addWidget(readOnlyBox(QStringLiteral("chkEntrarDirectorio"), QStringLiteral("Incluir direct&orios"),
                                Zip1.EntrarDirectorio, page),
                    2, 0, 1, 2);
    grid->addWidget(readOnlyBox(QStringLiteral("chkEntrarDirectorioVacio"),
                                QStringLiteral("Incluir directorios &vacios"), Zip1.EntrarDirectorioVacio, page),
                    3, 0, 1, 2);
    QCheckBox* restore = checkBox(QStringLiteral("chkRestaurarEstructura"), QStringLiteral("Restaurar estructura"),
                                  Zip1.RestaurarEstructura != 0, page);
    connect(restore, &QCheckBox::toggled, this, [this](bool on) { Zip1.RestaurarEstructura = on ? 1 : 0; });
    grid->addWidget(restore, 4, 0, 1, 2);

    grid->addWidget(label(QStringLiteral("Sobrescribir archivos"), page), 5, 0);
    m_sobrescribir = new QComboBox(page);
    m_sobrescribir->setObjectName(QStringLiteral("cboSobrescribir"));
    m_sobrescribir->setAccessibleName(QStringLiteral("Sobrescribir archivos"));
    m_sobrescribir->addItems(kOverwrite);
    // The window and the archiver agree from the start: the list's first entry.
    Zip1.Sobrescribir = overwriteFor(m_sobrescribir->currentText());
    connect(m_sobrescribir, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { Zip1.Sobrescribir = overwriteFor(t); });
    grid->addWidget(m_sobrescribir, 5, 1);

    const struct {
        const char16_t* name;
        const char16_t* caption;
        int ZipArchiver::*property;
        const char16_t* tooltip;
    } switches[] = {
        {u"chkIncluirArchivosOcultos", u"Incluir Archivos ocultos ", &ZipArchiver::IncluirArchivosOcultos, u""},
        {u"chkIncluirSoloLectura", u"Incluir Archivos Solo-Lectura", &ZipArchiver::IncluirArchivosSoloLectura,
         u"No habilitado"},
        {u"chkIncluirArchivoDelSistema", u"Incluir Archivos del sistema", &ZipArchiver::IncluirArchivosDelSistema,
         u"No habilitado"},
    };
    int r = 6;
    for (const auto& s : switches) {
        QCheckBox* c = checkBox(QString::fromUtf16(s.name), QString::fromUtf16(s.caption), Zip1.*s.property != 0, page,
                                QString::fromUtf16(s.tooltip));
        int ZipArchiver::*property = s.property;
        connect(c, &QCheckBox::toggled, this, [this, property](bool on) { Zip1.*property = on ? 1 : 0; });
        grid->addWidget(c, r++, 0, 1, 2);
    }
    grid->setRowStretch(r, 1);
    return page;
}

void ZipManagerWindow::addFile(QListWidget* list)
{
    const QString path = m_dialogs.openFile(this, QStringLiteral("Agregar Archivo"), QString());
    if (!path.isEmpty())
        list->addItem(path);
}

void ZipManagerWindow::addFolder(QListWidget* list)
{
    const QString folder = m_dialogs.folder(this);
    if (folder.isEmpty())
        return;
    QString pattern = QDir::toNativeSeparators(QDir(folder).absolutePath());
    if (!pattern.endsWith(QDir::separator()))
        pattern += QDir::separator();
    pattern += QStringLiteral("*.*");
    if (m_dialogs.prompt(this, QStringLiteral("Filtro de archivos"), QStringLiteral("Agregar archivos que contengan"),
                         &pattern)
        && !pattern.isEmpty())
        list->addItem(pattern);
}

void ZipManagerWindow::loadComment()
{
    MessageService& m = session().messages();
    const QString path = m_dialogs.openFile(this, QString(), QStringLiteral("*.txt"));
    QString text;
    QFile file(path);
    if (!path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        if (file.size() > 0)
            text = commentFromFile(file.readAll());
        else
            m.show({QStringLiteral("El archivo esta en vacio"), QStringLiteral("Archivo vacio"), MsgIcon::Information,
                    MsgButtons::Ok, MsgAnswer::Ok, 3600});
        file.close();
    } else {
        m.show({QStringLiteral("No se puede cargar el archivo"), QStringLiteral("Error al cargar"), MsgIcon::Stop,
                MsgButtons::Ok, MsgAnswer::Ok, 3600});
    }
    m_comment->setPlainText(text);
}

int ZipManagerWindow::comprimir()
{
    Zip1.ArchivosExcluir.clear();
    Zip1.ArchivosIncluir.clear();
    for (int i = 0; i < m_include->count(); ++i)
        Zip1.agregar(m_include->item(i)->text(), QStringLiteral("+"));
    for (int i = 0; i < m_exclude->count(); ++i)
        Zip1.agregar(m_exclude->item(i)->text(), QStringLiteral("-"));
    return Zip1.comprimir();
}

int ZipManagerWindow::descomprimir()
{
    return Zip1.descomprimir();
}

void ZipManagerWindow::setControlsEnabled(bool enabled)
{
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isWindow())
            w->setEnabled(enabled);
}

void ZipManagerWindow::run(bool packing)
{
    MessageService& m = session().messages();
    if (withoutSurroundingBlanks(Zip1.ArchivoZip).isEmpty()) {
        if (packing)
            m.show({QStringLiteral("No ha definido un nombre de archivo para el Zip"), QStringLiteral("Nombre?"),
                    MsgIcon::Stop, MsgButtons::Ok, MsgAnswer::Ok, 3600});
        else
            m.show({QStringLiteral("No ha definido ningun archivo Zip"), QStringLiteral("Archivo?"), MsgIcon::Stop,
                    MsgButtons::Ok, MsgAnswer::Ok, 3600});
        return;
    }
    setControlsEnabled(false);
    m.show({packing ? QStringLiteral("A continuación se inicia el proceso de respando, esta tarea puede tardar varios "
                                     "minutos")
                    : QStringLiteral("A continuación se inicia el proceso de descompresión, esta tarea puede tardar "
                                     "varios minutos"),
            QStringLiteral("Inicio"), MsgIcon::Information});
    const int n = packing ? comprimir() : descomprimir();
    m.show({QStringLiteral("TERMINADO ") + session().formatDateTime(QDateTime::currentDateTime()) + QLatin1Char('\r')
                + QStringLiteral("Procesados ") + QString::number(n) + QStringLiteral(" archivos"),
            QStringLiteral("Terminado"), MsgIcon::Information});
    setControlsEnabled(true);
}

}  // namespace talvero
