#pragma once
// The file commands: new presentation and toolbox, open (with the reopen
// list), save, save as, close, export XML and exit; packages are
// placeholders until their dialog comes.

#include <QCoreApplication>
#include <QList>

class QAction;
class QMenu;

#include <memory>

namespace pavilo {

class TCommandRegistry;
class TFileCollectionItem;
class TInstallPackageDlg;
class TMainForm;

inline constexpr const char* kInstallRunning = QT_TRANSLATE_NOOP(
    "TFileCommands", "A package is being installed. Install the next one when it has finished.");

class TFileCommands {
    Q_DECLARE_TR_FUNCTIONS(TFileCommands)

public:
    // The open dialog, showing the filter of that index first (0 all
    // documents, 1 presentations, 2 toolboxes).
    void Open(int filterIndex);
    // "&Install Package...": the installed document opens; a failure says
    // "Install package failed.", a cancelled install nothing. One install
    // runs at a time: the command is disabled while one runs, and a call
    // meanwhile says kInstallRunning and starts nothing.
    void InstallPackage();
    TInstallPackageDlg& Installer();
    // Adds the File commands to the registry with their handlers.
    TFileCommands(TMainForm& form, TCommandRegistry& commands);
    ~TFileCommands();

    // Saves the document under its name; an untitled one, or one the user
    // chooses to retry after a failure, goes to SaveAs.
    void Save(TFileCollectionItem* document);
    // Asks for a name (a presentation's properties first) and saves there.
    void SaveAs(TFileCollectionItem* document);
    // Asks for an XML file and exports the document into it.
    void ExportXml(TFileCollectionItem* document);

    // The reopen list: the File menu's submenu and Open's drop-down, filled
    // when they show.
    QMenu* ReopenMenu() const { return m_reopenMenu; }
    QMenu* OpenDropDown() const { return m_openDropDown; }
    void FillReopenMenu(QMenu* menu);
    // Opens the reopen list's entry of that document, as its menu item does
    // (the show's Open drop-down too).
    void OpenRecent(int documentId);
    // The reopen list as the File menu shows it, for callers that look.
    QList<QAction*> ReopenActions();

private:
    void open() { Open(0); }
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_openDropDown = nullptr;
    std::unique_ptr<TInstallPackageDlg> m_installer;
};

} // namespace pavilo
