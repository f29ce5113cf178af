/*
 * Builds the File commands in the registry and carries them out through the main form and its
 * document store. Each handler reads the active document when it runs, not when it is registered.
 * The registry's update pass calls update(), which enables Save, Save As and Close only for an
 * open active document, and Install Package only while no install runs. The reopen list is
 * refilled each time the File submenu or Open's drop-down shows, and each entry opens its document
 * by id. Package installs go through one dialog, created on first use and kept for the object's
 * life.
 */
#include "shell/ui/FileCommands.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QStyle>

#include "base/Paths.h"
#include "documents/PVPStore.h"
#include "documents/ReopenList.h"
#include "model/DocumentNodes.h"
#include "model/export/XmlExport.h"
#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "shell/ui/MainForm.h"
#include "tools/ui/InstallPackageDlg.h"
#include "documents/ui/RecoveryKeeper.h"
#include "gui/ThemeIcon.h"

namespace pavilo {

namespace {

// The installer's message, marked for the translators: the same text.
static_assert(std::string_view(ipInstallFailed) == QT_TRANSLATE_NOOP("TFileCommands", "Install package failed."));

// Builds a QString from UTF-8 using the view's explicit length, so the text needs no terminating
// null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A null document counts as not open, so callers can pass ActiveFileItem() without checking it
// first.
bool IsOpen(const TFileCollectionItem* document)
{
    return document && document->IsOpen();
}

} // namespace

TFileCommands::TFileCommands(TMainForm& form, TCommandRegistry& commands) : m_form(form), m_commands(commands)
{
    struct TEntry {
        cmd::TCommandId Id;
        const char* Caption;
        QKeySequence Key;
        std::function<void()> Execute;
        const char* Icon;
        QStyle::StandardPixmap Fallback;
    };
    // Called inside each handler, so Save, Save As, Close and Export XML act on the document that
    // is active when the command runs.
    auto active = [this] { return m_form.ActiveFileItem(); };
    // Package installation, printing, the separate viewer and publishing
    // come with their own dialogs; the commands exist now and do nothing yet.
    const std::function<void()> nothing = [] {};
    const TEntry entries[] = {
        {cmd::FileNew, QT_TR_NOOP("&New Presentation"), QKeySequence(Qt::CTRL | Qt::Key_N),
         [this] { m_form.CreateNewPresentation(); }, "document-new", QStyle::SP_FileIcon},
        {cmd::FileNewToolbox, QT_TR_NOOP("New &Toolbox"), QKeySequence(Qt::CTRL | Qt::Key_T),
         [this] { m_form.CreateNewToolbox(); }, "folder-new", QStyle::SP_FileDialogNewFolder},
        {cmd::FileOpen, QT_TR_NOOP("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { open(); },
         "document-open", QStyle::SP_DialogOpenButton},
        {cmd::FileSave, QT_TR_NOOP("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this, active] { Save(active()); },
         "document-save", QStyle::SP_DialogSaveButton},
        {cmd::FileSaveAs, QT_TR_NOOP("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this, active] { SaveAs(active()); }, nullptr, {}},
        {cmd::FileClose, QT_TR_NOOP("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [this, active] { m_form.CloseOpenDocument(active()); },
         "document-close", QStyle::SP_DialogCloseButton},
        {cmd::FileImport, QT_TR_NOOP("&Install Package..."), {}, [this] { InstallPackage(); }, nullptr, {}},
        {cmd::FileExportXML, QT_TR_NOOP("Export XML..."), {}, [this, active] { ExportXml(active()); }, nullptr, {}},
        {cmd::FileExport, QT_TR_NOOP("&Make Package..."), {}, nothing, nullptr, {}},
        {cmd::FileWebPublish, QT_TR_NOOP("Publish..."), {}, nothing, nullptr, {}},
        {cmd::FileExit, QT_TR_NOOP("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { m_form.close(); }, nullptr, {}},
    };
    for (const TEntry& e : entries) {
        QAction* action = commands.Add(e.Id, tr(e.Caption), e.Key, e.Execute);
        // Entries with no icon name keep whatever the registry gave them; only named ones get a
        // theme icon with its style fallback.
        if (e.Icon)
            action->setIcon(ThemeIcon(e.Icon, e.Fallback));
    }
    // Both menus are parented to the form. The frame bars place this submenu in the File menu and
    // the drop-down on Open's toolbar button.
    m_reopenMenu = new QMenu(tr("&Reopen"), &form);
    m_openDropDown = new QMenu(&form);
    // The drop-down is refilled each time it opens, so it shows the reopen list as it is at that
    // moment.
    QObject::connect(m_openDropDown, &QMenu::aboutToShow, &form, [this] { FillReopenMenu(m_openDropDown); });
    commands.AddUpdate([this] { update(); });
}

TFileCommands::~TFileCommands() = default;

TInstallPackageDlg& TFileCommands::Installer()
{
    // Created on first use and kept, so later calls see the same dialog and its Installing()
    // state.
    if (!m_installer)
        m_installer = std::make_unique<TInstallPackageDlg>(&m_form);
    return *m_installer;
}

void TFileCommands::InstallPackage()
{
    TInstallPackageDlg& installer = Installer();
    // The progress window runs the event loop while it extracts; a second
    // install would unpack into the first one's folder. The command is
    // disabled meanwhile, and any other way in ends here.
    if (installer.Installing()) {
        MessageDlg(tr(kInstallRunning), mtInformation, mbOK);
        return;
    }
    // Disabled before the install starts, because the install runs the event loop; the update()
    // call below enables it again once Installing() is false.
    m_commands.Action(cmd::FileImport)->setEnabled(false);
    installer.Installer().SetPackageFile({});
    const bool installed = installer.InstallPackage();
    update();
    // A cancelled install shows nothing; only a failure that was not cancelled is reported.
    if (installed)
        m_form.OpenDocument(installer.PaviloFile());
    else if (!installer.Cancelled())
        MessageDlg(tr(ipInstallFailed), mtError, mbOK);
}

void TFileCommands::Open(int filterIndex)
{
    TFileDialogRequest request;
    request.FilterIndex = filterIndex;
    request.Kind = TFileDialogRequest::fdOpen;
    request.Title = tr("Open Pavilo File");
    // The filter is pairs of description and pattern separated by bars; FilterIndex 1 picks the
    // presentations pair and 2 the toolboxes pair.
    request.Filter = tr("Pavilo Files (*.pvp, *.pvt)|*.pvp;*.pvt|Pavilo Presentation (*.pvp)|*.pvp|"
                        "Pavilo Toolbox (*.pvt)|*.pvt");
    request.DefaultExt = "*.pvp";
    if (const std::optional<QString> chosen = RunFileDialog(request))
        m_form.OpenDocument(*chosen);
}

void TFileCommands::Save(TFileCollectionItem* document)
{
    m_form.Documents().Save(document);
}

void TFileCommands::SaveAs(TFileCollectionItem* document)
{
    m_form.Documents().SaveAs(document);
}

void TFileCommands::ExportXml(TFileCollectionItem* document)
{
    if (!IsOpen(document))
        return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdSave;
    request.Title = tr("Export to XML");
    request.Filter = tr("XML (*.xml)|*.xml|All Files (*.*)|*.*");
    request.DefaultExt = "*.xml";
    // An untitled document is treated as having no name, so the dialog offers "Untitled.xml" with
    // no preset folder. A document saved as /home/u/Tour.pvp gets Tour.xml in /home/u, provided
    // that folder exists.
    const std::string name = IsUntitledName(document->FileName()) ? std::string() : document->FileName();
    request.FileName = name.empty() ? QString("Untitled.xml") : Q(FileNamePart(WithoutExtension(name))) + ".xml";
    const QString folder = Q(FolderOf(name));
    // An untitled document starts where the dialog starts, never in the
    // program's folder, which an installed program cannot write.
    if (!name.empty() && QDir(folder).exists())
        request.InitialDir = folder;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return;
    // Any std::exception thrown by the export is shown as an error message, and the method then
    // returns normally.
    try {
        pavilo::ExportXml(WithDefaultExtension(*chosen, request.DefaultExt).toStdString(), document->Node());
    } catch (const std::exception& e) {
        MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

void TFileCommands::FillReopenMenu(QMenu* menu)
{
    // Clearing first lets the same menu be refilled on each showing without duplicate entries.
    menu->clear();
    const TReopenList list = ReopenList(m_form.Files());
    auto add = [this, menu](const TReopenEntry& entry) {
        QAction* a = menu->addAction(Q(entry.Caption));
        a->setData(entry.DocumentId);
        // The item carries the document id, and the file name is looked up again when the item is
        // chosen.
        QObject::connect(a, &QAction::triggered, &m_form, [this, id = entry.DocumentId] { OpenRecent(id); });
    };
    for (const TReopenEntry& entry : list.Presentations)
        add(entry);
    // The separator is always added but is visible only when both presentations and toolboxes are
    // listed.
    menu->addSeparator()->setVisible(!list.Presentations.empty() && !list.Toolboxes.empty());
    for (const TReopenEntry& entry : list.Toolboxes)
        add(entry);
    // Only the File submenu is greyed out when the list is empty; the drop-down and scratch menus
    // keep their enabled state.
    if (menu == m_reopenMenu)
        m_reopenMenu->menuAction()->setEnabled(!list.Empty());
}

void TFileCommands::OpenRecent(int documentId)
{
    // An id that is no longer in the collection does nothing.
    if (TFileCollectionItem* item = m_form.Files().FindItemID(documentId))
        m_form.OpenDocument(Q(item->FileName()));
}

QList<QAction*> TFileCommands::ReopenActions()
{
    // The scratch menu owns the actions it creates. Reparenting each one to the form keeps it
    // alive after the menu is destroyed on return. The separator is among the returned actions.
    QMenu scratch;
    FillReopenMenu(&scratch);
    QList<QAction*> actions;
    for (QAction* a : scratch.actions()) {
        a->setParent(&m_form);
        actions << a;
    }
    return actions;
}

void TFileCommands::update()
{
    TFileCollectionItem* document = IsOpen(m_form.ActiveFileItem()) ? m_form.ActiveFileItem() : nullptr;
    const QString shown = document ? Q(document->DisplayName()) : QString();
    m_commands.Action(cmd::FileSave)->setEnabled(document);
    // The tooltip names the active document, e.g. "Save Tour" when its display name is Tour.
    m_commands.Action(cmd::FileSave)->setToolTip(document ? tr("Save %1").arg(shown) : tr("Save"));
    m_commands.Action(cmd::FileSaveAs)->setEnabled(document);
    m_commands.Action(cmd::FileClose)->setEnabled(document);
    m_commands.Action(cmd::FileClose)->setToolTip(document ? tr("Close %1").arg(shown) : tr("Close"));
    // Enabled before the first install and whenever the dialog reports that no install is running.
    m_commands.Action(cmd::FileImport)->setEnabled(!m_installer || !m_installer->Installing());
}

} // namespace pavilo
