/*
 * Builds the main window's menu bar and toolbars from command ids and stores the toolbar layout in
 * the settings store. Create() builds the menus first, then the toolbars, whose visibility toggles
 * go into the Toolbars submenu the menus made, then assigns keyboard mnemonics. Menus are looked
 * up by their translated titles. The Toolbars submenu and the toolbars are looked up by fixed
 * English names, which also serve as the bars' object names. Load() and Save() use those object
 * names both for Qt's saved window state and for the per-bar settings keys.
 */
#include "shell/ui/FrameBars.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <optional>
#include <string_view>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "notes/ui/TextFormatCommands.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/ShowCommands.h"
#include "shell/ui/ToolboxCommands.h"
#include "shell/ui/ViewCommands.h"

namespace pavilo {

TFrameBars::TFrameBars(QMainWindow& frame, TCommandRegistry& commands, TSettingsStore& store)
    : m_frame(frame), m_commands(commands), m_store(store)
{
}

void TFrameBars::Create(const TCommandFamilies& families)
{
    // Menus must come first: createToolbars() puts each bar's toggle into the Toolbars submenu
    // that createMenus() records.
    createMenus(families);
    createToolbars(families);
    // Every command can be reached from the keyboard. The lists filled on
    // opening carry their own numbers (the reopen list) or are documents'
    // names (the open toolboxes), which stay as they are.
    for (QMenu* m : std::as_const(m_menus))
        AssignMnemonics(m);
}

QToolBar* TFrameBars::Toolbar(const QString& title) const
{
    // Keys are untranslated titles such as "Main Toolbar"; an unknown title gives null.
    return m_toolbars.value(title, nullptr);
}

QMenu* TFrameBars::Menu(const QString& title) const
{
    // Keys are the translated titles as shown, except "Toolbars", which is stored under its
    // English name; an unknown title gives null.
    return m_menus.value(title, nullptr);
}

void TFrameBars::createMenus(const TCommandFamilies& families)
{
    // Each top-level menu is added to the menu bar and remembered under the title it shows.
    auto menu = [this](const QString& title) {
        QMenu* m = m_frame.menuBar()->addMenu(title);
        m_menus.insert(title, m);
        return m;
    };
    constexpr cmd::TCommandId separator = TCommandRegistry::kSeparator;
    QMenu* file = menu(QMainWindow::tr("&File"));
    m_commands.Fill(file, {cmd::FileNew, cmd::FileNewToolbox, cmd::FileOpen});
    QMenu* reopen = families.File.ReopenMenu();
    // The submenu belongs to the file commands; it sits after Open, and the next Fill continues
    // below it.
    file->addMenu(reopen);
    m_commands.Fill(file, {separator, cmd::FileSave, cmd::FileSaveAs, cmd::FileClose, separator, cmd::FileImport,
                           cmd::FileExport, cmd::FileWebPublish, separator, cmd::FilePageSetup, cmd::FilePrintSel,
                           cmd::FilePrintPDF, separator, cmd::FileExit});
    // Showing the File menu refills the reopen submenu, so its entries and enabled state are
    // current before it can be opened. The captured reference needs the file commands to outlive
    // the frame.
    QObject::connect(file, &QMenu::aboutToShow, &m_frame, [&fileCommands = families.File, reopen] { fileCommands.FillReopenMenu(reopen); });

    QMenu* edit = menu(QMainWindow::tr("&Edit"));
    m_commands.Fill(edit, {cmd::EditUndo, cmd::EditRedo, separator, cmd::EditCut, cmd::EditCopy, cmd::EditPaste,
                           cmd::EditDelete, cmd::EditSelectAll, separator, cmd::EditMoveUp, cmd::EditMoveDown,
                           cmd::EditIndent, cmd::EditOutdent, separator, cmd::EditSearch});

    QMenu* insert = menu(QMainWindow::tr("&Insert"));
    m_commands.Fill(insert, {cmd::NewToolTab, cmd::AddToolTabs, separator, cmd::InsertPage, cmd::InsertLink,
                             cmd::InsertApplication, separator, cmd::InsertImage, cmd::InsertTextbox,
                             cmd::InsertMovie, cmd::InsertHyperlink, cmd::InsertTable, cmd::InsertJump});

    m_commands.Fill(menu(QMainWindow::tr("&Position")),
                    {cmd::PositionAbsolute, separator, cmd::PositionFront, cmd::PositionBack, cmd::PositionForward,
                     cmd::PositionBackward, cmd::PositionAboveText, cmd::PositionBelowText, separator,
                     cmd::PositionSnapToGrid, cmd::PositionShowDetails, separator, cmd::ViewSource});

    QMenu* window = menu(QMainWindow::tr("&Window"));
    m_commands.Fill(window, {cmd::FullScreenBrowser, cmd::PresentFromCurrent});
    window->addMenu(families.Show.ScreenMenu());
    m_commands.Fill(window, {separator, cmd::ShowPreview, cmd::ShowNotes, cmd::ShowEditor, separator,
                             cmd::ShowProperties, separator});
    QMenu* toolbars = window->addMenu(QMainWindow::tr("Toolbars"));
    // Stored under the untranslated name so that createToolbars() finds it in any language.
    m_menus.insert("Toolbars", toolbars);
    // The view commands append their window list after the Toolbars submenu.
    families.View.AddWindowList(window);

    m_commands.Fill(menu(QMainWindow::tr("&Help")),
                    {cmd::HelpContents, cmd::HelpIndex, cmd::HelpSearch, separator, cmd::HelpAbout});

}

void TFrameBars::createToolbars(const TCommandFamilies& families)
{
    struct TToolbarInfo {
        const char* Title;
        const char* Toggle;
        std::initializer_list<cmd::TCommandId> Commands;
    };
    constexpr cmd::TCommandId separator = TCommandRegistry::kSeparator;
    // Titles are marked for translation in the QMainWindow context but kept untranslated here,
    // because they serve as lookup keys and object names. Toggle is the shorter text for the bar's
    // entry in the Toolbars submenu.
    const TToolbarInfo bars[] = {
        {QT_TRANSLATE_NOOP("QMainWindow", "Main Toolbar"),
         QT_TRANSLATE_NOOP("QMainWindow", "Main"),
         {cmd::FileNew, cmd::FileNewToolbox, cmd::FileOpen, cmd::FileSave, cmd::FileClose, separator, cmd::FilePrint,
          separator, cmd::EditCut, cmd::EditCopy, cmd::EditPaste, separator, cmd::EditUndo, cmd::EditRedo, separator,
          cmd::ShowProperties, separator, cmd::HelpContents}},
        {QT_TRANSLATE_NOOP("QMainWindow", "Navigation Toolbar"),
         QT_TRANSLATE_NOOP("QMainWindow", "Navigation"),
         {cmd::WebBack, cmd::WebForward, cmd::WebStop, cmd::WebRefresh, cmd::WebHome, separator,
          cmd::FullScreenBrowser}},
        {QT_TRANSLATE_NOOP("QMainWindow", "View Toolbar"),
         QT_TRANSLATE_NOOP("QMainWindow", "View"),
         {cmd::ShowNotes, cmd::ShowPreview, cmd::ChangeView, cmd::ShowEditor, cmd::ShowProperties, cmd::FileRun,
          cmd::FullScreenBrowser}},
        {QT_TRANSLATE_NOOP("QMainWindow", "Toolbox Toolbar"),
         QT_TRANSLATE_NOOP("QMainWindow", "Toolbox"),
         {cmd::NewToolTab, cmd::AddToolTabs, cmd::RemoveToolTab, separator, cmd::ChangeView}},
        {QT_TRANSLATE_NOOP("QMainWindow", "Text Formatting"),
         QT_TRANSLATE_NOOP("QMainWindow", "Text Formatting"),
         {}},
        {QT_TRANSLATE_NOOP("QMainWindow", "Object Palette"),
         QT_TRANSLATE_NOOP("QMainWindow", "Object Palette"),
         {cmd::InsertImage, cmd::InsertTextbox, cmd::InsertMovie, cmd::InsertHyperlink, cmd::InsertTable,
          cmd::InsertJump}},
        {QT_TRANSLATE_NOOP("QMainWindow", "Design Toolbar"),
         QT_TRANSLATE_NOOP("QMainWindow", "Design"),
         {cmd::PositionAbsolute, separator, cmd::PositionFront, cmd::PositionBack, cmd::PositionAboveText,
          cmd::PositionBelowText, separator, cmd::PositionSnapToGrid, cmd::PositionShowDetails, separator,
          cmd::ViewSource}},
    };
    QMenu* toggles = m_menus.value("Toolbars");
    for (const TToolbarInfo& info : bars) {
        // The page editor's bars are wide: rows of their own when shown.
        if (std::string_view(info.Title) == "Text Formatting" || std::string_view(info.Title) == "Object Palette")
            m_frame.addToolBarBreak();
        QToolBar* bar = m_frame.addToolBar(QMainWindow::tr(info.Title));
        // The object name stays untranslated so that restoreState() and the per-bar settings keys
        // match across languages.
        bar->setObjectName(info.Title);
        m_toolbars.insert(info.Title, bar);
        m_commands.Fill(bar, info.Commands);
        QAction* toggle = bar->toggleViewAction();
        toggle->setText(QMainWindow::tr(info.Toggle));
        // For example, the Main bar's toggle is named ToggleMain.
        toggle->setObjectName(QString("Toggle") + info.Toggle);
        toggles->addAction(toggle);
    }
    // The text formatting bar is created above with no commands and gets its controls here from
    // the text format commands.
    families.TextFormat.FillToolbar(m_toolbars.value("Text Formatting"));
    // Drop-downs: the reopen list on Open, the tabs on Remove, the View
    // menu on Change View.
    auto dropDown = [this](const char* bar, cmd::TCommandId action, QMenu* menu) {
        // widgetForAction() gives the tool button Qt made for the command's action; if there is no
        // button, no drop-down is set.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbars.value(bar)->widgetForAction(m_commands.Action(action)))) {
            button->setMenu(menu);
            // With MenuButtonPopup, a click on the button still runs the command, and the arrow
            // beside it opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    dropDown("Main Toolbar", cmd::FileOpen, families.File.OpenDropDown());
    dropDown("Toolbox Toolbar", cmd::RemoveToolTab, families.Toolbox.RemoveMenu());
    dropDown("Toolbox Toolbar", cmd::ChangeView, families.View.ViewMenu());
}

void TFrameBars::Load()
{
    // The arrangement as a whole (order, rows, floating bars) when stored;
    // the per-bar values otherwise.
    if (std::unique_ptr<TSettingsKey> all = m_store.OpenKey(registry::ToolbarsKeyPath(), false)) {
        // The whole state is stored as Base64 text. If it is missing or restoreState() rejects it,
        // the per-bar values below are used.
        if (std::optional<std::string> state = all->ReadString(registry::ToolbarArrangementValue)) {
            if (m_frame.restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state))))
                return;
        }
    }
    for (QToolBar* bar : std::as_const(m_toolbars)) {
        std::unique_ptr<TSettingsKey> key = m_store.OpenKey(registry::ToolbarKeyPath(bar->objectName().toStdString()), false);
        if (!key)
            continue;
        const std::optional<int> area = key->ReadInteger(registry::ToolbarDockedTo);
        // Only the four docking areas are accepted; any other stored number, or none, leaves the
        // bar where Create() put it.
        if (area && (*area == Qt::LeftToolBarArea || *area == Qt::RightToolBarArea ||
                     *area == Qt::TopToolBarArea || *area == Qt::BottomToolBarArea)) {
            // A stored row above 0 starts a new row in that area before the bar is added.
            if (key->ReadInteger(registry::ToolbarDockRow).value_or(0) > 0)
                m_frame.addToolBarBreak(Qt::ToolBarArea(*area));
            m_frame.addToolBar(Qt::ToolBarArea(*area), bar);
        }
        // Visibility is applied even when no area was restored.
        if (const std::optional<bool> visible = key->ReadBool(registry::ToolbarVisible))
            bar->setVisible(*visible);
    }
}

void TFrameBars::Save() const
{
    // Both forms are written every time, so Load() can fall back when the whole state is missing
    // or rejected.
    if (std::unique_ptr<TSettingsKey> all = m_store.OpenKey(registry::ToolbarsKeyPath(), true))
        all->WriteString(registry::ToolbarArrangementValue, m_frame.saveState().toBase64().toStdString());
    for (QToolBar* bar : std::as_const(m_toolbars)) {
        std::unique_ptr<TSettingsKey> key = m_store.OpenKey(registry::ToolbarKeyPath(bar->objectName().toStdString()), true);
        if (!key)
            continue;
        // Uses isHidden() rather than isVisible(), so a bar in a window not yet shown still
        // records whether it is meant to show.
        key->WriteBool(registry::ToolbarVisible, !bar->isHidden());
        key->WriteInteger(registry::ToolbarDockedTo, m_frame.toolBarArea(bar));
        // Saved as 1 when a break precedes the bar and 0 otherwise, matching Load()'s test for a
        // value above 0.
        key->WriteInteger(registry::ToolbarDockRow, m_frame.toolBarBreak(bar) ? 1 : 0);
        // Qt's areas are Left 1, Right 2, Top 4 and Bottom 8. A top bar gives 4 & 12 = 4, so its x
        // is saved; a left bar gives 1 & 12 = 0, so its y is saved.
        key->WriteInteger(registry::ToolbarDockPos,
                          (m_frame.toolBarArea(bar) & (Qt::TopToolBarArea | Qt::BottomToolBarArea)) ? bar->x() : bar->y());
        key->WriteInteger(registry::ToolbarFloatLeft, bar->x());
        key->WriteInteger(registry::ToolbarFloatTop, bar->y());
        key->WriteInteger(registry::ToolbarLastDock, m_frame.toolBarArea(bar));
    }
}

} // namespace pavilo
