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

namespace pavilo {

class TNode;
class TPageNode;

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

private:
    std::vector<std::string> m_lines;
};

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

// Runs the wizard node (a page or element wizard) with the caller's
// parameter text; the new node (unattached, ID 0), or none when the user
// cancelled. InParams win over the caller's values, which win over the
// wizard's size.
std::unique_ptr<TNode> RunWizard(TNode& wizard, const std::string& callerParams, IWizardUI& ui);

// Calls the generator named funcName (compared with case) with a parameter
// text; wizard may be none for the generators the insert commands call.
std::unique_ptr<TNode> RunGenerator(std::string_view funcName, const std::string& params, TNode* wizard,
                                    IWizardUI& ui);

} // namespace pavilo
