#pragma once
// Wizard nodes and their generators: the parameter text (TParams), the
// dispatch by FuncName (RunWizard) and the built-in generators that turn a
// wizard's template and the user's answers into an ordinary node.
//
// Generators ask the user through IWizardUI (file pickers, the text dialog,
// the HTML form dialogs); the windows implement it, tests answer it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"

namespace pavilo {

class TNode;
class TPageNode;

// A number of the parameter text that is missing or not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A parameter text "a=1; b=\"x; y\"" as one line per assignment.
class TParams {
public:
    explicit TParams(std::string_view text);
    const std::vector<std::string>& Lines() const { return m_lines; }
    // The text after the first "=" of the first line whose name matches
    // (case ignored), or empty.
    std::string Value(std::string_view name) const;
    // The value as a strict integer; none when empty or malformed.
    std::optional<int> Number(std::string_view name) const;
    // The same, raising EConvertError ("'abc' is not a valid integer value").
    int RequireNumber(std::string_view name) const;

private:
    std::vector<std::string> m_lines;
};

// The file filters of the generators' file dialogs.
inline constexpr std::string_view kHtmlFilesFilter = "HTML files (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*";
inline constexpr std::string_view kApplicationFilesFilter = "Application files (*.exe)|*.exe|All files (*.*)|*.*";
inline constexpr std::string_view kImageFilesFilter =
    "Image files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg|All files (*.*)|*.*";
inline constexpr std::string_view kMovieFilesFilter = "Movie files (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*";

// The name of the form file the HTML-form wizards write, in a folder of
// its own made for the run under the temporary folder; a base element keeps
// the form's relative references pointing at the form folder.
inline constexpr std::string_view kFormTempFileName = "~PVtemp.htm";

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

// "file://" and the absolute path, bytes outside the unreserved ones and
// "/" percent-encoded.
std::string FileUrl(std::string_view path);

// The size and placement of a modal HTML dialog's options text; 0 where a
// size is missing or unreadable.
struct THtmlDialogOptions {
    int Width = 0;
    int Height = 0;
    bool Center = false;
};
THtmlDialogOptions ParseHtmlDialogOptions(std::string_view options);

} // namespace pavilo
