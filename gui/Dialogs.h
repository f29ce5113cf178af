#pragma once
// The one message function of the program and the one seam of its file,
// printer and colour dialogs. Every message of the program goes through
// MessageDlg; every file dialog through RunFileDialog. A test installs a
// TDialogAnswerer that records what was asked and answers it; without one
// the real QMessageBox and QFileDialog are shown.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDialog;
class QFileDialog;
class QPrinter;
class QWidget;

namespace pavilo {

class TSettingsStore;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn : int {
    mbYes = 0x01,
    mbNo = 0x02,
    mbOK = 0x04,
    mbCancel = 0x08,
    mbRetry = 0x10,
    mbIgnore = 0x20,
    mbRecover = 0x40, // the default button when shown
    mbDiscard = 0x80,
    mbAbort = 0x100,
    // The launcher's question: Start, Always for this presentation, Don't
    // start (the default, and Esc). Asked in a show, it takes no key meant
    // for the show (see TMessageBox).
    mbStart = 0x200,
    mbAlways = 0x400,
    mbDontStart = 0x800,
    // Not a button: with mbCancel, Cancel is the default (Enter) instead of
    // the first button, for a question whose safe answer is no.
    mbDefaultCancel = 0x1000,
    mbSaveAs = 0x2000, // "Save &As...": the save under another name
};
using TMsgDlgButtons = int;

enum TModalResult : int { mrNone = 0, mrOk, mrCancel, mrRetry, mrIgnore, mrYes, mrNo, mrRecover, mrDiscard, mrAbort, mrStart, mrAlways,
                           mrDontStart, mrSaveAs };

// Shows text, always as plain text, with the type's icon and the buttons;
// the button pressed (Escape answers Cancel, else No, else the last button).
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
// A message followed by the reason the reader or the system gave, on a line
// of its own; the message alone when there is none.
QString WithReason(const QString& message, const std::string& reason);

// A file dialog. Filter is written "Caption|*.a;*.b|Caption|*.c";
// DefaultExt "*.pvp" or "pvp" is added to a typed name without one.
struct TFileDialogRequest {
    enum TKind { fdOpen, fdSave } Kind = fdOpen;
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName;   // proposed name
    int FilterIndex = 0; // the filter shown first
    QString InitialDir; // empty: the dialog's own choice
    bool Preview = false; // an open dialog with the preview pane
};
// The chosen path, or none when cancelled.
std::optional<QString> RunFileDialog(const TFileDialogRequest& request);
// The dialog RunFileDialog shows, made ready; it starts in the request's
// folder, else in the user's documents folder.
std::unique_ptr<QFileDialog> MakeFileDialog(const TFileDialogRequest& request);

// The filter in Qt's form ("Caption (*.a *.b);;Caption (*.c)"). Windows'
// "*.*" becomes "*", every file; its programs ("*.exe") become "Programs",
// the files that may be run.
QString QtFilterOf(const QString& filter);
// The name with the default extension added when it has none.
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

// The printer dialogs, each over printer: what the user sets there lands in
// printer. True when accepted.
enum TPrinterDialogKind { pdPrint, pdPrinterSetup, pdPageSetup };
bool RunPrinterDialog(TPrinterDialogKind kind, QPrinter& printer);

// Places the window, frame included, in the middle of its screen's
// available area (the primary screen before it has one of its own).
void CenterOnScreen(QWidget& window);

// A dialog of the program's own holding a page: the page is given every key
// and keeps Esc, so the dialog takes Esc before it and closes as cancelled.
void CloseOnEscape(QDialog& dialog);

// The folder browser; the chosen folder, or none when cancelled.
std::optional<QString> RunFolderDialog(const QString& title);

// The insert-link dialog, its typed addresses kept in store (none: no
// list); the chosen link, or none when cancelled.
std::optional<QString> RunLinkDialog(TSettingsStore* store);

// The colour dialog, preset with initial; none when cancelled.
std::optional<QColor> RunColorDialog(const QColor& initial);

// A line of text asked for (a table's size, a text box's text); none when
// cancelled.
std::optional<QString> RunTextDialog(const QString& title, const QString& label, const QString& initial = {});

// One item chosen from a list (the node a jump goes to): its index, or none
// when cancelled.
std::optional<int> RunChoiceDialog(const QString& title, const QString& label, const QStringList& items,
                                   int current = 0);

// The tools' dialogs behind the seam: an open dialog with a preview pane
// and the insert-link dialog. The tools stand above this floor, so they
// give them at start (RegisterToolWindows); without them a plain file
// dialog opens and no link is chosen.
using TPreviewFileDialogMaker = std::function<std::unique_ptr<QFileDialog>(QWidget* parent)>;
using TLinkDialogRunner = std::function<std::optional<QString>(TSettingsStore* store, QWidget* parent)>;
void SetPreviewFileDialog(TPreviewFileDialogMaker maker);
void SetLinkDialog(TLinkDialogRunner runner);

class TDialogAnswerer {
public:
    virtual ~TDialogAnswerer() = default;
    virtual int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual std::optional<QString> FileDialog(const TFileDialogRequest& request) = 0;
    // Cancelled unless an answerer says otherwise.
    virtual bool PrinterDialog(TPrinterDialogKind /*kind*/, QPrinter& /*printer*/) { return false; }
    virtual std::optional<QColor> ColorDialog(const QColor& /*initial*/) { return std::nullopt; }
    virtual std::optional<QString> FolderDialog(const QString& /*title*/) { return std::nullopt; }
    virtual std::optional<QString> LinkDialog() { return std::nullopt; }
    virtual std::optional<QString> TextDialog(const QString& /*title*/, const QString& /*label*/) { return std::nullopt; }
    virtual std::optional<int> ChoiceDialog(const QString& /*title*/, const QStringList& /*items*/) { return std::nullopt; }
};

// Installs the answerer (none: the real dialogs); answers the previous one.
TDialogAnswerer* SetDialogAnswerer(TDialogAnswerer* answerer);

} // namespace pavilo
