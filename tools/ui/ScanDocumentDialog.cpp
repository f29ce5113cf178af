/*
 * A thin window for a TLinkedFiles controller. The constructor gives the controller a document
 * scanner and this dialog as its TLinkedFilesWindow, and the controller then works the list
 * through the private overrides: clearing, adding and removing rows, asking for a file, warning,
 * and showing the dialog modally. Each row keeps its full path as raw bytes under kFullPathRole.
 * Double-click, Remove and RemoveRow all match rows by those bytes, so a name that is not valid
 * text still reaches the right file. ScanDocumentDlg makes the dialog on first use and deletes it
 * when the application is about to quit.
 */
#include "tools/ui/ScanDocumentDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMimeDatabase>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/ShownText.h"
#include "base/TextCodec.h"
#include "gui/Dialogs.h"
#include "tools/links/ScanDoc.h"

namespace pavilo {

namespace {

// The row's path as the link holds it, byte for byte: a name that is not
// UTF-8 still reaches the file.
constexpr int kFullPathRole = Qt::UserRole;

// Turns the link's bytes into a QString with the platform's file-name decoding. QFile::encodeName
// is the reverse step, used by isProgram and ChooseFile.
QString localPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Reads back the bytes AddRow stored on the Name column; an item without that data gives an empty
// string.
std::string rowPath(const QTreeWidgetItem* item)
{
    return item->data(TScanDocumentDlg::colName, kFullPathRole).toByteArray().toStdString();
}

// A program to start itself: an executable regular file that is a binary
// or a script. Anything else, executable or not, is the desktop's to open.
bool isProgram(const std::string& path)
{
    // stat follows symlinks. A path that does not exist, is not a regular file (a directory, a
    // device) or is not executable by this process is not a program.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return false;
    QFile file(localPath(path));
    // The decoded name must encode back to the very same bytes. Otherwise QFile would open some
    // other name, so such a path is never started as a program.
    if (QFile::encodeName(file.fileName()).toStdString() != path || !file.open(QIODevice::ReadOnly))
        return false;
    // Only the first bytes are read: the ELF magic marks a binary and "#!" a script. A file
    // shorter than four bytes can still match "#!".
    const QByteArray head = file.read(4);
    return head == QByteArrayLiteral("\x7F" "ELF") || head.startsWith("#!");
}

// The file's URL from its bytes, so that the desktop gets the very name.
QUrl fileUrlOf(const std::string& path)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

} // namespace

// The controller is made in the initializer list, before the body runs, so m_list and the buttons
// are still null while its constructor runs.
TScanDocumentDlg::TScanDocumentDlg(QWidget* parent)
    : QDialog(parent), m_controller(std::make_unique<TLinkedFiles>(DocumentScanner(), static_cast<TLinkedFilesWindow&>(*this)))
{
    setObjectName(QStringLiteral("ScanDocumentDlg"));
    setWindowTitle(tr("Linked files"));
    resize(600, 320);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setAccessibleName(tr("Linked files"));
    m_list->setColumnCount(kColumns);
    m_list->setHeaderLabels({tr("Name"), tr("Status"), tr("Size"), tr("Type"), tr("Path")});
    m_list->headerItem()->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    m_list->setColumnWidth(colName, 140);
    // The Status column is hidden, but AddRow still fills it.
    m_list->setColumnHidden(colStatus, true);
    m_list->setColumnWidth(colSize, 64);
    m_list->setColumnWidth(colType, 110);
    m_list->header()->setStretchLastSection(true);
    // Remove is enabled only while a row is selected.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TScanDocumentDlg::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Opens by the stored bytes, not by the text shown in the Name column.
        OpenFile(rowPath(item));
    });

    m_addButton = new QPushButton(tr("&Add..."), this);
    m_addButton->setObjectName(QStringLiteral("AddButton"));
    // With autoDefault off, Enter goes to OK, the only default button, and not to whichever button
    // has focus.
    m_addButton->setAutoDefault(false);
    connect(m_addButton, &QPushButton::clicked, this, [this] { m_controller->AddExecute(); });
    m_removeButton = new QPushButton(tr("&Remove"), this);
    m_removeButton->setObjectName(QStringLiteral("RemoveButton"));
    m_removeButton->setAutoDefault(false);
    connect(m_removeButton, &QPushButton::clicked, this, &TScanDocumentDlg::removeSelected);
    m_okButton = new QPushButton(tr("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Insert and Delete beside the buttons' own Alt keys.
    for (auto [key, button] : {std::pair{Qt::Key_Insert, m_addButton}, std::pair{Qt::Key_Delete, m_removeButton}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, [button] {
            // A hidden or disabled button ignores its key. So Insert and Delete do nothing while
            // SetEditButtonsVisible(false) hides the buttons, and Delete does nothing with no row
            // selected.
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    }
    // Starts with an empty list, so Remove begins disabled.
    updateButtons();
}

TScanDocumentDlg::~TScanDocumentDlg() = default;

void TScanDocumentDlg::ShowNodeLinks(TNode* node)
{
    m_controller->ShowSubtreeLinks(node);
}

void TScanDocumentDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only a show the program asks for refills the list, so reappearing does not rebuild
    // it.
    if (event->spontaneous())
        return;
    m_controller->Refill();
    m_okButton->setFocus();
}

void TScanDocumentDlg::updateButtons()
{
    m_removeButton->setEnabled(!m_list->selectedItems().isEmpty());
}

void TScanDocumentDlg::removeSelected()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // With single selection the first item is the only one. This hands the path to the controller;
    // the row itself leaves the list only when RemoveRow is called for that path.
    m_controller->RemoveFile(rowPath(selected.front()));
}

std::string TScanDocumentDlg::FileTypeName(const std::string& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(localPath(path));
    // No type, or only the default application/octet-stream, gives an empty name rather than a
    // meaningless one.
    if (!type.isValid() || type.isDefault())
        return {};
    return type.comment().toStdString();
}

void TScanDocumentDlg::ShowWarning(std::string_view text)
{
    // The text is passed as a translation source; text with no entry in the catalog is shown as it
    // is.
    MessageDlg(tr(std::string(text).c_str()), mtWarning, mbOK);
}

void TScanDocumentDlg::SetEditButtonsVisible(bool visible)
{
    m_addButton->setVisible(visible);
    m_removeButton->setVisible(visible);
}

void TScanDocumentDlg::ShowModal()
{
    // Blocks until the dialog closes; the result is not used.
    exec();
}

void TScanDocumentDlg::ClearRows()
{
    m_list->clear();
    // Clearing also drops the selection, so Remove is disabled again.
    updateButtons();
}

void TScanDocumentDlg::AddRow(const TLinkedFileRow& row)
{
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(colName, ShownText(row.Name));
    item->setText(colStatus, QString::fromStdString(row.Status));
    item->setText(colSize, QString::fromStdString(row.Size));
    item->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(colType, ShownText(row.Type));
    item->setText(colPath, ShownText(row.Path));
    // The bytes are stored as a QByteArray, so they are never re-encoded on the way back in
    // rowPath.
    item->setData(colName, kFullPathRole, QByteArray::fromStdString(row.FullPath()));
    item->setToolTip(colPath, ShownText(row.FullPath()));
    item->setToolTip(colType, ShownText(row.Type));
    item->setIcon(colName, iconOf(localPath(row.FullPath())));
}

void TScanDocumentDlg::RemoveRow(const std::string& fullPath)
{
    // A linear search that takes out only the first row with that path; with no match the list
    // stays as it was.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (rowPath(m_list->topLevelItem(i)) == fullPath) {
            delete m_list->takeTopLevelItem(i);
            break;
        }
    }
    updateButtons();
}

std::optional<std::string> TScanDocumentDlg::ChooseFile(std::string_view filter)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdOpen;
    // "*.*" would leave out every file without an extension here.
    QString qtFilter = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()));
    // For example, "Files|*.*" becomes "Files|*". Only a "*.*" right after a "|" is replaced.
    qtFilter.replace(QStringLiteral("|*.*"), QStringLiteral("|*"));
    request.Filter = qtFilter;
    // No value when the user cancels.
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return std::nullopt;
    // Turns the chosen name back into the byte form the links hold.
    return QFile::encodeName(*chosen).toStdString();
}

// The desktop's small icon for the file; a missing file gets the icon of
// its kind, judged by its name.
QIcon TScanDocumentDlg::iconOf(const QString& path)
{
    const QFileInfo info(path);
    // An existing file gets the provider's own icon for it.
    if (info.exists())
        return m_iconProvider.icon(info);
    // MatchExtension judges by the name alone. The theme's specific icon is tried first, then the
    // generic one, then the provider's plain file icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), m_iconProvider.icon(QFileIconProvider::File)));
}

void TScanDocumentDlg::OpenFile(const std::string& path)
{
    // A file listed as missing has nothing to open.
    struct stat st {};
    // stat follows symlinks, so a dangling link counts as missing too.
    if (::stat(path.c_str(), &st) != 0)
        return;
    const QString file = localPath(path);
    // A program is started detached, with its own folder as working directory. Anything else goes
    // to the desktop as a file URL built from the bytes.
    const bool opened = isProgram(path) ? QProcess::startDetached(file, {}, QFileInfo(file).absolutePath())
                                        : QDesktopServices::openUrl(fileUrlOf(path));
    if (!opened)
        MessageDlg(tr("Cannot open \"%1\".").arg(ShownText(path)), mtError, mbOK);
}

TScanDocumentDlg& ScanDocumentDlg()
{
    // The QPointer turns null once the dialog is deleted, so a call after that makes a new dialog.
    static QPointer<TScanDocumentDlg> dialog;
    if (!dialog) {
        dialog = new TScanDocumentDlg;
        // Gone with the application, before the widgets it needs.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, [] { delete dialog.data(); });
    }
    return *dialog;
}

} // namespace pavilo
