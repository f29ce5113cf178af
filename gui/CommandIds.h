/*
 * Gives each command a dense integer id and a name string kept in the same order, so an id indexes
 * the name table directly. kCommandCount closes the enum and sizes that table, and the registry
 * loops up to it when it walks every command. The static_assert at the end checks the pairing of
 * ids and names at compile time.
 */
#pragma once
// The main window's commands, named as the program's actions. Each id
// stands for one QAction built once by the command registry; a misspelt
// command is a compile error, never a missing action.

#include <array>
#include <string_view>

namespace pavilo::cmd {

// Values run from 0 with no gaps: FileNew is 0 and FileOpen is 2. A new command goes before
// kCommandCount, with its name at the same place in kCommandNames.
enum TCommandId : int {
    FileNew, FileNewToolbox, FileOpen, FileSave, FileSaveAs, FileClose, FileImport, FileExport, FileWebPublish,
    FilePageSetup, FilePrinterSetup, FilePrintSel, FilePrint, FilePrintPDF, FileRun, FileExportXML, FileExit,
    EditUndo, EditRedo, EditCut, EditCopy, EditPaste, EditDelete, EditSelectAll, EditUnselect, EditSearch,
    EditMoveUp, EditMoveDown, EditIndent, EditOutdent,
    ShowProperties, FullScreenBrowser, ShowPreview, ShowNotes, ShowEditor, ChangeView, ViewTree, ViewPreview,
    ViewNotes,
    NewToolTab, AddToolTabs, RemoveToolTab,
    FileShowTree, FileHideTree, FilePinTree,
    WebBack, WebForward, WebStop, WebRefresh, WebHome,
    WindowClose, WindowTile, WindowCascade, WindowArrange, ClosePresentation,
    InsertPage, InsertLink, InsertApplication,
    InsertImage, InsertTextbox, InsertHyperlink, InsertTable, InsertMovie, InsertJump,
    PositionAbsolute, PositionFront, PositionBack, PositionForward, PositionBackward, PositionAboveText,
    PositionBelowText, PositionSnapToGrid, PositionShowDetails, ViewSource, PresentFromCurrent,
    PresenterConsole,
    HelpContents, HelpIndex, HelpSearch, HelpAbout,
    FontBold, FontItalic, FontUnderline, JustifyLeft, JustifyCenter, JustifyRight, Justify, ListOrdered,
    ListUnordered, IndentDecrease, IndentIncrease, ColorForeground, ColorBackground, ParagraphStyle,
    // Not a command but the number of ids before it.
    kCommandCount
};

// Entry i is the name of the id with value i, spelt as the enumerator.
inline constexpr std::array<std::string_view, kCommandCount> kCommandNames = {
    "FileNew", "FileNewToolbox", "FileOpen", "FileSave", "FileSaveAs", "FileClose", "FileImport", "FileExport",
    "FileWebPublish", "FilePageSetup", "FilePrinterSetup", "FilePrintSel", "FilePrint", "FilePrintPDF", "FileRun",
    "FileExportXML",
    "FileExit",
    "EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditDelete", "EditSelectAll", "EditUnselect",
    "EditSearch", "EditMoveUp", "EditMoveDown", "EditIndent", "EditOutdent",
    "ShowProperties", "FullScreenBrowser", "ShowPreview", "ShowNotes", "ShowEditor", "ChangeView", "ViewTree",
    "ViewPreview", "ViewNotes",
    "NewToolTab", "AddToolTabs", "RemoveToolTab",
    "FileShowTree", "FileHideTree", "FilePinTree",
    "WebBack", "WebForward", "WebStop", "WebRefresh", "WebHome",
    "WindowClose", "WindowTile", "WindowCascade", "WindowArrange", "ClosePresentation",
    "InsertPage", "InsertLink", "InsertApplication",
    "InsertImage", "InsertTextbox", "InsertHyperlink", "InsertTable", "InsertMovie", "InsertJump",
    "PositionAbsolute", "PositionFront", "PositionBack", "PositionForward", "PositionBackward", "PositionAboveText",
    "PositionBelowText", "PositionSnapToGrid", "PositionShowDetails", "ViewSource", "PresentFromCurrent",
    "PresenterConsole",
    "HelpContents", "HelpIndex", "HelpSearch", "HelpAbout",
    "FontBold", "FontItalic", "FontUnderline", "JustifyLeft", "JustifyCenter", "JustifyRight", "Justify",
    "ListOrdered", "ListUnordered", "IndentDecrease", "IndentIncrease", "ColorForeground", "ColorBackground",
    "ParagraphStyle",
};

// The command's name, its QAction's object name ("FileNew").
constexpr std::string_view CommandName(TCommandId id)
{
    // id must be below kCommandCount, since there is no range check here. CommandName(FileOpen)
    // reads entry 2, "FileOpen".
    return kCommandNames[static_cast<size_t>(id)];
}

// Samples the first id, the last and three between. A name dropped anywhere shifts the later
// entries so that a later sample fails, and an extra name overflows the array.
static_assert(CommandName(FileNew) == "FileNew" && CommandName(HelpAbout) == "HelpAbout" &&
                  CommandName(WebHome) == "WebHome" && CommandName(InsertApplication) == "InsertApplication" &&
                  CommandName(ParagraphStyle) == "ParagraphStyle",
              "one name per command, in the order of the ids");

} // namespace pavilo::cmd
