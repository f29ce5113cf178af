/*
 * Routes every message and every file, folder, text, choice, colour, link and printer prompt
 * through one global answerer when a test has installed one; otherwise it builds and runs the real
 * Qt dialog over the active window. File dialogs are made by MakeFileDialog, which converts the
 * program's pipe-separated filter with QtFilterOf. When asked, it takes the dialog from the
 * registered preview maker. Under the Programs filter it adds a proxy that lists only runnable
 * files. The preview maker and the link runner are kept in function-local statics that
 * SetPreviewFileDialog and SetLinkDialog fill. Each Run function asks the answerer first, before
 * any window is made.
 */
#include "gui/Dialogs.h"

#include "base/TextCodec.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QColorDialog>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QScreen>
#include <QShortcut>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

#include "gui/MessageBox.h"

namespace pavilo {

namespace {

// The installed answerer, or null for the real dialogs; it is not owned here, and nothing in these
// files deletes it.
TDialogAnswerer* g_answerer = nullptr;

} // namespace

// Returns the previous answerer so that a caller can put it back when done, which lets answerers
// nest.
TDialogAnswerer* SetDialogAnswerer(TDialogAnswerer* answerer)
{
    TDialogAnswerer* previous = g_answerer;
    g_answerer = answerer;
    return previous;
}

QString WithReason(const QString& message, const std::string& reason)
{
    // An empty reason leaves the message untouched, with no blank line added; otherwise the reason
    // passes through text::ToUtf8 and is read as UTF-8.
    if (reason.empty())
        return message;
    return message + QStringLiteral("\n\n") + QString::fromStdString(text::ToUtf8(reason));
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The answerer takes the question before any window is looked at, so an answered question
    // hides no stay-on-top window.
    if (g_answerer)
        return g_answerer->Message(text, type, buttons);

    // A window kept on top (the splash) would hide the question.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && (top->windowFlags() & Qt::WindowStaysOnTopHint))
            top->hide();
    // Parented to the active window, which is null when no window is active; Ask blocks until a
    // button is pressed and returns its result.
    TMessageBox box(text, type, buttons, QApplication::activeWindow());
    return box.Ask();
}

namespace {

// A Windows filter's programs ("*.exe"): here a program is any file that
// may be run, whatever its name.
bool isProgramsPatterns(const QString& patterns)
{
    // Empty pieces are dropped, so a trailing semicolon does not break the match, and an empty
    // list counts as no programs. Example: "*.EXE; *.com" trims and lowercases to two program
    // patterns and gives true; "*.exe;*.txt" gives false, because every piece must match.
    const QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
    return !list.isEmpty() && std::all_of(list.begin(), list.end(), [](const QString& p) {
        const QString lower = p.trimmed().toLower();
        return lower == QLatin1String("*.exe") || lower == QLatin1String("*.com") || lower == QLatin1String("*.bat");
    });
}

QString programsFilterCaption()
{
    // QtFilterOf and MakeFileDialog both compare against this caption followed by " (*)", so the
    // two must be built the same way.
    return QCoreApplication::translate("TFileDialog", "Programs");
}

// Lists folders and the files that may be run while the "Programs" filter
// is chosen; everything the name filter lets through otherwise.
class TProgramsProxy : public QSortFilterProxyModel {
public:
    // Parented to the dialog so that it is destroyed with it. It re-filters on each filter change,
    // because filterAcceptsRow reads the selected name filter, and that change reaches the proxy
    // only through this signal.
    TProgramsProxy(QFileDialog& dialog, QString programsFilter)
        : QSortFilterProxyModel(&dialog), m_dialog(dialog), m_programsFilter(std::move(programsFilter))
    {
        QObject::connect(&dialog, &QFileDialog::filterSelected, this, [this] { invalidateFilter(); });
    }

protected:
    // Any filter other than Programs lets every row through and leaves the matching to the name
    // filter. Under Programs the name filter is "*", so this test alone decides: it keeps folders
    // so the user can still move between them, and it keeps files that have execute permission.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_dialog.selectedNameFilter() != m_programsFilter)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }

private:
    QFileDialog& m_dialog;
    QString m_programsFilter;
};

} // namespace

QString QtFilterOf(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Walks caption and pattern pairs; a trailing caption with no patterns is dropped. Example:
    // "Pavilo Files (*.pvp)|*.pvp;*.pvt|All|*.*" becomes "Pavilo Files (*.pvp *.pvt);;All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        if (isProgramsPatterns(patterns)) {
            out << programsFilterCaption() + QStringLiteral(" (*)");
            continue;
        }
        // Windows' "*.*" is every file; here it would be only names with a dot.
        if (patterns.trimmed() == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        patterns.replace(u';', u' ');
        // The caption may already show its patterns: "Pavilo Files (*.pvp, *.pvt)".
        QString caption = parts[i];
        // The caption is cut only at a parenthesis after its first character, so a caption that
        // starts with "(" is kept whole.
        const int paren = caption.indexOf(u'(');
        if (paren > 0)
            caption = caption.left(paren).trimmed();
        out << caption + " (" + patterns + ")";
    }
    return out.join(";;");
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt)
{
    // Takes the extension as "*.pvp", ".pvp" or "pvp". Any suffix the path already has wins, even
    // a different one: "talk.txt" with "*.pvp" stays "talk.txt", while "talk" becomes "talk.pvp".
    QString ext = defaultExt;
    if (ext.startsWith("*."))
        ext = ext.mid(2);
    else if (ext.startsWith('.'))
        ext = ext.mid(1);
    if (ext.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + '.' + ext;
}

namespace {
// Built on first use; an empty function means nothing was registered.
TPreviewFileDialogMaker& previewFileDialog()
{
    static TPreviewFileDialogMaker given;
    return given;
}

TLinkDialogRunner& linkDialog()
{
    static TLinkDialogRunner given;
    return given;
}
} // namespace

void SetPreviewFileDialog(TPreviewFileDialogMaker maker)
{
    previewFileDialog() = std::move(maker);
}

void SetLinkDialog(TLinkDialogRunner runner)
{
    linkDialog() = std::move(runner);
}

std::unique_ptr<QFileDialog> MakeFileDialog(const TFileDialogRequest& request)
{
    // The wizards' pickers of pictures, movies and pages preview the file.
    std::unique_ptr<QFileDialog> owned;
    // The preview maker is tried only for open dialogs that ask for a preview. When it is missing
    // or returns null, a plain QFileDialog is made instead.
    if (request.Preview && request.Kind == TFileDialogRequest::fdOpen && previewFileDialog())
        owned = previewFileDialog()(QApplication::activeWindow());
    if (!owned)
        owned = std::make_unique<QFileDialog>(QApplication::activeWindow());
    QFileDialog& dialog = *owned;
    dialog.setWindowTitle(request.Title);
    // The Qt filter is split back into entries so that one can be selected by index and the
    // Programs entry can be found.
    const QStringList filters = QtFilterOf(request.Filter).split(";;");
    const QString programs = programsFilterCaption() + QStringLiteral(" (*)");
    if (filters.contains(programs)) {
        // Only Qt's own dialog takes a filter on what a file may do.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new TProgramsProxy(dialog, programs));
    }
    dialog.setNameFilters(filters);
    // Index 0 is already the dialog's first entry, so only a later index is selected; an index out
    // of range is ignored.
    if (request.FilterIndex > 0 && request.FilterIndex < filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex]);
    // Never the working folder, which is wherever the program was started.
    QString start = request.InitialDir;
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the requested or documents path does not exist or is not
    // a folder.
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    dialog.setDirectory(start);
    // setDefaultSuffix takes the bare extension, so "*.pvp" becomes "pvp" here.
    QString ext = request.DefaultExt;
    if (ext.startsWith("*."))
        ext = ext.mid(2);
    dialog.setDefaultSuffix(ext);
    // Save accepts a name that does not exist yet; open requires a single existing file.
    if (request.Kind == TFileDialogRequest::fdSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    return owned;
}

std::optional<QString> RunFileDialog(const TFileDialogRequest& request)
{
    if (g_answerer)
        return g_answerer->FileDialog(request);
    // The dialog is owned here for the whole exec, so a dialog from the preview maker is destroyed
    // on return. The first selected file is the answer; cancel or an empty selection answers none.
    std::unique_ptr<QFileDialog> owned = MakeFileDialog(request);
    QFileDialog& dialog = *owned;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

void CenterOnScreen(QWidget& window)
{
    // A window that has no screen yet is centred on the primary screen; with no screen at all it
    // is left where it is.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void CloseOnEscape(QDialog& dialog)
{
    // The shortcut is parented to the dialog, so it lives and dies with it; QKeySequence::Cancel
    // is the platform's cancel key.
    auto* escape = new QShortcut(QKeySequence::Cancel, &dialog);
    QObject::connect(escape, &QShortcut::activated, &dialog, &QDialog::reject);
}

std::optional<QString> RunFolderDialog(const QString& title)
{
    if (g_answerer)
        return g_answerer->FolderDialog(title);
    // Qt's own dialog is forced here; getExistingDirectory returns an empty string on cancel, and
    // that maps to none.
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, QString(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> RunLinkDialog(TSettingsStore* store)
{
    if (g_answerer)
        return g_answerer->LinkDialog();
    // With no runner registered, no link can be chosen, and the result reads as cancelled.
    if (!linkDialog())
        return std::nullopt;
    return linkDialog()(store, QApplication::activeWindow());
}

std::optional<QString> RunTextDialog(const QString& title, const QString& label, const QString& initial)
{
    if (g_answerer)
        return g_answerer->TextDialog(title, label);
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // Wide enough for its title and a line of text.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 44);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<int> RunChoiceDialog(const QString& title, const QString& label, const QStringList& items, int current)
{
    if (g_answerer)
        return g_answerer->ChoiceDialog(title, items);
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(label, &dialog);
    auto* list = new QListWidget(&dialog);
    caption->setBuddy(list);
    list->addItems(items);
    // Clamps the preselected row into the list; for example, current 7 with 3 items selects row 2.
    // With no items the clamp gives 0, which selects nothing in the empty list.
    list->setCurrentRow(std::clamp(current, 0, std::max(0, int(items.size()) - 1)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating an item, by double-click or Enter, accepts at once, as OK would.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(caption);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    dialog.resize(360, 420);
    // A current row below zero means nothing was chosen, so an accepted empty list still answers
    // none.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

std::optional<QColor> RunColorDialog(const QColor& initial)
{
    if (g_answerer)
        return g_answerer->ColorDialog(initial);
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // getColor returns an invalid colour on cancel, and that maps to none.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool RunPrinterDialog(TPrinterDialogKind kind, QPrinter& printer)
{
    if (g_answerer)
        return g_answerer->PrinterDialog(kind, printer);
    // Page setup has a dialog of its own; printer setup reuses the print dialog with printing to a
    // file turned off.
    if (kind == pdPageSetup) {
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (kind == pdPrinterSetup)
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace pavilo
