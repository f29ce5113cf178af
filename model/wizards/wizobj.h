#pragma once
// Wizard nodes and their generators: the dispatch by FuncName (RunWizard)
// and the built-in generators that turn a wizard's template and the user's
// answers into an ordinary node. The parameter text is in WizardParams.h,
// the form file of the HTML-form wizards in FormFile.h.
//
// Generators ask the user through IWizardUI (file pickers, the text dialog,
// the HTML form dialogs); the windows implement it, tests answer it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/wizards/FormFile.h"
#include "model/wizards/WizardParams.h"

namespace pavilo {

class TNode;
class TPageNode;

// The file filters of the generators' file dialogs.
inline constexpr std::string_view kHtmlFilesFilter = "HTML files (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*";
inline constexpr std::string_view kApplicationFilesFilter = "Application files (*.exe)|*.exe|All files (*.*)|*.*";
inline constexpr std::string_view kImageFilesFilter =
    "Image files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg|All files (*.*)|*.*";
inline constexpr std::string_view kMovieFilesFilter = "Movie files (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*";

// The largest page "ImportDocument" reads.
inline constexpr long long kMaxImportedFileSize = 64LL * 1024 * 1024;

// What the generators ask of the user. Every question may be cancelled
// (none).
class IWizardUI {
public:
    virtual ~IWizardUI() = default;
    // A file to open, filter "Caption|*.a;*.b|...", starting in startDir.
    virtual std::optional<std::string> PickFile(const std::string& filter, bool preview,
                                                const std::string& startDir) = 0;
    // A link, from the insert-link dialog.
    virtual std::optional<std::string> AskLink() = 0;
    // Lines of text, from the text-entry dialog.
    virtual std::optional<std::vector<std::string>> AskText() = 0;
    // The modal HTML dialog: a local page's URL and its options text
    // ("dialogWidth:%dpx; dialogHeight:%dpx; center:yes"); the text the
    // page hands back, empty when none.
    virtual std::string ModalHtmlDialog(const std::string& fileUrl, const std::string& options) = 0;
    // The HTML dialog window on a local page whose script object is node;
    // true when it closed with OK (the node's Source is not empty).
    virtual bool HtmlDialogWindow(const std::string& fileName, TPageNode& node) = 0;
    // The screen's size and the dialog frame metrics (frame width, frame
    // height, caption height).
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    virtual int DialogFrameWidth() = 0;
    virtual int DialogFrameHeight() = 0;
    virtual int CaptionHeight() = 0;
    // The program's folder, with a trailing separator.
    virtual std::string AppDirectory() = 0;
};

// The full parameter text of a run: InParams, then the caller's text, then
// (page wizards only) "Width=%d; Height=%d" with the wizard's size, joined
// by "; ", so that earlier values win.
std::string WizardParams(const TNode& wizard, const std::string& callerParams);

// Runs the wizard node (a page or element wizard) with the caller's
// parameter text; the new node (unattached, ID 0), or none when the user
// cancelled or the node is no wizard. InParams win over the caller's
// values, which win over the wizard's size. Raises EConvertError for a bad
// "X" or "Y" of the element generators and Exception when the form file of
// an HTML-form wizard cannot be written or a page to import cannot be read
// (not a regular file, larger than kMaxImportedFileSize). The wizard is read
// only before the first question: it may be gone when one returns.
std::unique_ptr<TNode> RunWizard(TNode& wizard, const std::string& callerParams, IWizardUI& ui);

// Calls the generator named funcName (compared with case) with a parameter
// text. The table is the element wizards' for an element wizard, else the
// page wizards'; without a wizard (the insert commands) the one that names
// funcName, and generators that copy from a wizard copy from a blank one.
std::unique_ptr<TNode> RunGenerator(std::string_view funcName, const std::string& params, TNode* wizard,
                                    IWizardUI& ui);

// The way from the folder referencePoint to file, as a file wizard writes
// it into its template ("img/a.gif", "../b.gif"); the full path when there
// is none (no reference point, different roots, a relative path).
std::string RelativeReference(std::string_view referencePoint, std::string_view file);

} // namespace pavilo
