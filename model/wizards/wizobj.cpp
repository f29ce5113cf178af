/*
 * Runs wizard nodes. A wizard's function name selects a generator from a page table or an element
 * table, and the generator builds a new node, asking the user through IWizardUI where needed.
 * RunWizard assembles the parameter text from the wizard's InParams, the caller's parameters and
 * the wizard's size, then calls RunGenerator. When no wizard is given, RunGenerator makes a blank
 * one; unknown names fall back to defaultPage or defaultElement. The HTML-form generators write a
 * prepared copy of the wizard's source through TFormFile, show it, and build the result from what
 * the form returns. RelativeReference turns a picked file into a path relative to the document's
 * place.
 */
#include "model/wizards/wizobj.h"
#include "base/Translatable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/AsciiCase.h"
#include "base/FileSystem.h"
#include "base/Markup.h"
#include "base/Paths.h"
#include "model/ContentNodes.h"
#include "model/LinkResolver.h"

namespace pavilo {

namespace {

// Written in lower case because filledTemplate searches a lower-cased copy of the template.
constexpr std::string_view kPlaceholder = "%%wizard-input%%";

using TGeneratorFunc = std::unique_ptr<TNode> (*)(const TParams& params, TNode& wizard, IWizardUI& ui);

struct TGeneratorEntry {
    std::string_view Name;
    TGeneratorFunc Run;
};

// ---- small helpers

std::string format(const char* pattern, auto... args)
{
    // The first call only measures the output. The second writes n characters plus the terminator,
    // which std::string keeps room for beyond its size.
    int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Every line, the last included, ends with CR LF; an empty list gives an empty text.
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}

// A file's name without folder and extension, the title of what it becomes.
std::string titleOfFile(std::string_view path)
{
    return std::string(WithoutExtension(FileNamePart(path)));
}

// The name part of a link as the original platform's file-name function
// sees it: after the last ":" or "\", so "http://host/a.htm" gives
// "host/a.htm" once the leading "//" is gone. A native path has no ":",
// and a "file://" link is a path too: its last part is its name.
std::string linkName(std::string_view link)
{
    if (StartsWithIgnoringCase(link, "file:"))
        return std::string(FileNamePart(link));
    std::string_view name = link.find(':') != std::string_view::npos
                                ? link.substr(link.find_last_of(":\\") + 1)
                                : FileNamePart(link);
    if (name.substr(0, 2) == "//")
        name.remove_prefix(2);
    return std::string(name);
}

template <class T>
T* as(TNode& node)
{
    // Null when the node is not a T; callers test the result before using it.
    return dynamic_cast<T*>(&node);
}

const TStringList* sourceOf(const TNode& node)
{
    // Pages are tried before elements; any other node has no source, so sourceText returns empty.
    if (const auto* page = dynamic_cast<const TPageNode*>(&node))
        return &page->Source();
    if (const auto* element = dynamic_cast<const TElementNode*>(&node))
        return &element->Source();
    return nullptr;
}

std::string sourceText(const TNode& node)
{
    const TStringList* source = sourceOf(node);
    return source ? source->Text() : std::string();
}

bool isElementWizard(const TNode& node)
{
    return node.InheritsFrom(TNodeClass::ncElementWizardNode);
}

// FuncName and InParams of any of the three wizard kinds.
const TWizardSettings<TPageNode>* pageSettings(const TNode& n)
{
    return dynamic_cast<const TWizardSettings<TPageNode>*>(&n);
}
const TWizardSettings<TElementNode>* elementSettings(const TNode& n)
{
    return dynamic_cast<const TWizardSettings<TElementNode>*>(&n);
}
const TWizardSettings<TPVNode>* oldSettings(const TNode& n)
{
    return dynamic_cast<const TWizardSettings<TPVNode>*>(&n);
}

bool isWizard(const TNode& n)
{
    // A node counts as a wizard when it carries the settings of any of the three kinds; otherwise
    // RunWizard returns null.
    return pageSettings(n) || elementSettings(n) || oldSettings(n);
}

std::string funcNameOf(const TNode& n)
{
    if (const auto* w = pageSettings(n))
        return w->FuncName();
    if (const auto* w = elementSettings(n))
        return w->FuncName();
    if (const auto* w = oldSettings(n))
        return w->FuncName();
    return {};
}

std::string inParamsOf(const TNode& n)
{
    if (const auto* w = pageSettings(n))
        return w->InParams();
    if (const auto* w = elementSettings(n))
        return w->InParams();
    if (const auto* w = oldSettings(n))
        return w->InParams();
    return {};
}

template <class T>
std::unique_ptr<T> copyOf(const TNode& wizard)
{
    // The result is a new node owned by the caller, filled from the wizard by AssignNode, so it
    // can outlive the wizard.
    auto node = std::make_unique<T>();
    node->AssignNode(&wizard);
    return node;
}

// ---- file wizards

std::optional<std::string> pickReferencedFile(const TParams& params, const std::string& referencePoint,
                                              IWizardUI& ui)
{
    std::optional<std::string> picked =
        ui.PickFile(params.Value("Filter"), params.Value("Preview") == "Yes", std::string(FolderOf(referencePoint)));
    if (!picked)
        return std::nullopt;
    return RelativeReference(referencePoint, *picked);
}

// The template with every placeholder (any case) made the reference.
std::string filledTemplate(const std::string& text, const std::string& reference)
{
    const std::string lower = LowerAscii(text);
    std::string out;
    size_t from = 0;
    // The search runs on the lower-cased copy, but the pieces are copied from the original text.
    // ASCII lowering keeps every offset the same. So "<img src=%%Wizard-Input%%>" with "a.png"
    // gives "<img src=a.png>".
    for (size_t p; (p = lower.find(kPlaceholder, from)) != std::string::npos; from = p + kPlaceholder.size())
        out.append(text, from, p - from).append(reference);
    out.append(text, from, std::string::npos);
    return out;
}

std::unique_ptr<TNode> fileOpenDialog(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    const auto* page = as<TPageNode>(wizard);
    // A relative DocPath is resolved against the page wizard's base URL; other wizard kinds
    // resolve it against an empty base.
    const std::string referencePoint = ResolveInFolder(params.Value("DocPath"), page ? page->BaseUrl() : "");
    // The wizard may be gone once a dialog returns: its copy is taken first.
    auto node = copyOf<TPageNode>(wizard);
    std::optional<std::string> reference = pickReferencedFile(params, referencePoint, ui);
    // A cancelled picker yields no node, and nothing is inserted.
    if (!reference)
        return nullptr;
    node->SetAllowChange(true);
    node->SetTitle(titleOfFile(*reference));
    node->Source().SetText(filledTemplate(node->Source().Text(), *reference));
    return node;
}

std::unique_ptr<TNode> elementWithFileOpen(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    auto node = copyOf<TElementNode>(wizard);
    std::optional<std::string> reference = pickReferencedFile(params, params.Value("BaseURL"), ui);
    if (!reference)
        return nullptr;
    // The title is cleared rather than taken from the file, unlike fileOpenDialog.
    node->SetTitle("");
    node->Source().SetText(filledTemplate(node->Source().Text(), *reference));
    return node;
}

// ---- HTML-form wizards

enum class TFormKind { fkPage, fkElement };

// Where a form's text may take a base element ahead of everything else:
// after a byte order mark and a document type, which must stay first.
size_t formStart(const std::string& lower)
{
    // The byte order mark compares unchanged in the lowered text. So "\xEF\xBB\xBF<!DOCTYPE
    // html><p>" gives 18, just past the doctype's ">".
    size_t p = lower.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t tag = lower.find_first_not_of(" \t\r\n", p);
    if (tag != std::string::npos && lower.compare(tag, 9, "<!doctype") == 0) {
        const size_t close = lower.find('>', tag);
        if (close != std::string::npos)
            return close + 1;
    }
    return p;
}

// The form with its base, style sheet and the script variables the forms
// read put right after "<html>". A form without that tag gets only its
// base, ahead of its text: shown from the run's own folder, it still finds
// its pictures and scripts beside it.
std::string preparedForm(const TNode& wizard, TFormKind kind, const std::string& formDir, IWizardUI& ui)
{
    std::string text = sourceText(wizard);
    const std::string lower = LowerAscii(text);
    // The file name "index.htm" only anchors the base; relative references resolve against
    // formDir.
    std::string base = "<base href=\"" + HtmlEscaped(FileUrl(formDir + "index.htm")) + "\">";
    // Only the exact "<html>" matches. A tag with attributes, such as "<html lang=en>", takes the
    // path without a tag.
    const size_t p = lower.find("<html>");
    if (p == std::string::npos)
        return text.insert(formStart(lower), base);
    std::string head = base + "\r";
    if (kind == TFormKind::fkPage) {
        const auto* page = dynamic_cast<const TPageNode*>(&wizard);
        std::string css = page ? ResolveReference(&wizard, page->CSSFileName()) : std::string();
        if (!css.empty())
            head += "<LINK href=\"" + HtmlEscaped(css) + "\" rel=\"STYLESHEET\" type=\"text/css\">\r";
    }
    head += "\r<script>\rvar docpath=\"" + ScriptStringEscaped(formDir) + "\";\rvar apppath=\"" +
            ScriptStringEscaped(ui.AppDirectory()) + "\";\r</script>";
    // Six is the length of "<html>", so the head goes straight after the tag.
    text.insert(p + 6, head);
    return text;
}

// The folder the form's relative references resolve against, with its
// trailing separator. A run without a base URL takes the wizard's pages'
// folder rather than whatever the current folder happens to be.
std::string formDirectory(const std::string& folder, const TNode& wizard)
{
    return WithTrailingSeparator(folder.empty() ? PageBase(&wizard) : folder);
}

std::unique_ptr<TFormFile> writeForm(const TNode& wizard, TFormKind kind, const std::string& folder, IWizardUI& ui)
{
    // The caller keeps the returned object alive for as long as the dialog shows the file;
    // dropping it deletes file and folder.
    return std::make_unique<TFormFile>(preparedForm(wizard, kind, formDirectory(folder, wizard), ui),
                                       NativeFileSystem());
}

int numberOr(const TParams& params, std::string_view name, int fallback)
{
    // A missing or malformed number gives the fallback.
    return params.Number(name).value_or(fallback);
}

// The dialog window kind: the page's script fills the scratch node.
std::unique_ptr<TNode> documentFromHTMLDialog(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    auto form = writeForm(wizard, TFormKind::fkPage, std::string(FolderOf(params.Value("BaseURL"))), ui);
    auto page = copyOf<TPageNode>(wizard);
    page->SetTitle("Page");
    // The page starts empty; only what the form's script writes into it survives a confirmed
    // dialog.
    page->Source().Clear();
    // The form object lives until this function returns, so the file exists for the whole dialog.
    if (!ui.HtmlDialogWindow(form->Path(), *page))
        return nullptr;
    return page;
}

std::unique_ptr<TNode> elementFromHTMLDialog(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    auto form = writeForm(wizard, TFormKind::fkElement, std::string(FolderOf(params.Value("BaseURL"))), ui);
    auto scratch = copyOf<TPageNode>(wizard);
    scratch->SetTitle("Element");
    scratch->Source().Clear();
    // The scratch page carries the requested size, 640 by 480 by default, for the dialog window.
    scratch->SetWidth(numberOr(params, "Width", 640));
    scratch->SetHeight(numberOr(params, "Height", 480));
    auto element = copyOf<TElementNode>(wizard);
    if (!ui.HtmlDialogWindow(form->Path(), *scratch))
        return nullptr;
    // Only the title and source that the form left in the scratch page reach the element.
    element->SetTitle(scratch->Title());
    element->Source().Assign(scratch->Source());
    return element;
}

// The modal-dialog kind: the text the page hands back, empty when none.
std::string runModalForm(const TFormFile& form, int width, int height, bool screenSize, IWizardUI& ui)
{
    if (!screenSize) {
        // The requested size is the client area; frame and caption are added around it. For
        // example, 640 wide with a 4-pixel frame opens 648 wide.
        width += 2 * ui.DialogFrameWidth();
        height += 2 * ui.DialogFrameHeight() + ui.CaptionHeight();
    }
    // The dialog returns text; an empty result is treated as cancelled by both callers.
    return ui.ModalHtmlDialog(FileUrl(form.Path()),
                              format("dialogWidth:%dpx; dialogHeight:%dpx; center:yes", width, height));
}

std::unique_ptr<TNode> documentFromHTMLDialog2(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    auto form = writeForm(wizard, TFormKind::fkPage, PageBase(&wizard), ui);
    const auto* pv = as<TPVNode>(wizard);
    const int wizardWidth = pv ? pv->Width() : 0;
    const int wizardHeight = pv ? pv->Height() : 0;
    // A wizard of 0 by 0, or one without a size, opens at screen size with no frame added, and
    // ignores Width and Height.
    const bool screenSize = wizardWidth == 0 && wizardHeight == 0;
    int width = ui.ScreenWidth();
    int height = ui.ScreenHeight();
    if (!screenSize) {
        // Parameter sizes override the wizard's own only when the wizard has a size.
        width = numberOr(params, "Width", wizardWidth);
        height = numberOr(params, "Height", wizardHeight);
    }
    auto page = copyOf<TPageNode>(wizard);
    std::string text = runModalForm(*form, width, height, screenSize, ui);
    if (text.empty())
        return nullptr;
    page->SetTitle("Page");
    page->Source().SetText(text);
    return page;
}

std::unique_ptr<TNode> elementFromHTMLDialog2(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    auto form = writeForm(wizard, TFormKind::fkElement, std::string(FolderOf(params.Value("BaseURL"))), ui);
    auto element = copyOf<TElementNode>(wizard);
    std::string text =
        runModalForm(*form, numberOr(params, "Width", 640), numberOr(params, "Height", 480), false, ui);
    if (text.empty())
        return nullptr;
    element->Source().SetText(text);
    return element;
}

// ---- page wizards

std::unique_ptr<TNode> newEmptyDocument(const TParams& params, TNode&, IWizardUI&)
{
    auto page = std::make_unique<TPageNode>();
    page->SetTitle("Page");
    page->Source().SetText(params.Value("HTML"));
    // Missing or malformed sizes give 0.
    page->SetWidth(numberOr(params, "Width", 0));
    page->SetHeight(numberOr(params, "Height", 0));
    page->SetCSSFileName(params.Value("StyleSheet"));
    return page;
}

// The text of a page to import: a regular file of at most 64 MiB, which the
// file system opens without waiting, so that a named pipe cannot hold the
// program.
std::string importedText(const std::string& path)
{
    std::string text;
    // Cleared first so that a failure that sets no errno reports EINVAL rather than a stale error.
    errno = 0;
    const bool read = NativeFileSystem().ReadFileInPieces(path, [&text](std::string_view piece) {
        // A file that grows while it is read stops at the limit.
        if (text.size() + piece.size() > static_cast<size_t>(kMaxImportedFileSize)) {
            errno = EFBIG;
            return false;
        }
        text.append(piece);
        return true;
    });
    if (!read)
        throw Exception(FormatText(TranslatedText("TDocumentReader", "Cannot open file \"%1\". %2"),
                                   {path, std::strerror(errno ? errno : EINVAL)}));
    return text;
}

std::unique_ptr<TNode> importDocument(const TParams&, TNode&, IWizardUI& ui)
{
    std::optional<std::string> path = ui.PickFile(std::string(kHtmlFilesFilter), true, "");
    if (!path)
        return nullptr;
    std::string text = importedText(*path);
    auto page = std::make_unique<TPageNode>();
    page->SetTitle(titleOfFile(*path));
    page->Source().SetText(std::move(text));
    // The page's base is the file's folder, so the imported text's relative references still
    // resolve.
    page->SetBaseUrl(std::string(FolderOf(*path)));
    return page;
}

std::unique_ptr<TNode> newApplication(const TParams& params, TNode* wizard, IWizardUI& ui)
{
    // The wizard may be gone once the dialog returns: what it gives is taken first.
    auto app = std::make_unique<TApplicationNode>();
    if (wizard) {
        // Only the exact value "Yes" turns CloseApplication on.
        app->SetCloseApplication(params.Value("CloseApplication") == "Yes");
        if (const auto* pv = as<TPVNode>(*wizard)) {
            app->SetWidth(pv->Width());
            app->SetHeight(pv->Height());
        }
        if (const auto* page = as<TPageNode>(*wizard))
            app->SetCSSFileName(page->CSSFileName());
        app->Source().SetText(sourceText(*wizard));
    }
    // The node is fully filled from the wizard before this dialog, so nothing of the wizard is
    // read afterwards.
    std::optional<std::string> path = ui.PickFile(std::string(kApplicationFilesFilter), false, "");
    if (!path)
        return nullptr;
    app->SetTitle(titleOfFile(*path));
    app->SetFileName(*path);
    return app;
}

std::unique_ptr<TNode> newUrlLink(const TParams&, TNode&, IWizardUI& ui)
{
    std::optional<std::string> link = ui.AskLink();
    if (!link)
        return nullptr;
    auto url = std::make_unique<TURLNode>();
    url->SetUrl(*link);
    std::string name = linkName(*link);
    url->SetTitle(name.empty() ? *link : name);
    return url;
}

std::unique_ptr<TNode> defaultPage(const TParams&, TNode& wizard, IWizardUI&)
{
    auto page = std::make_unique<TPageNode>();
    // Title and size come only from a node of the TPVNode kind, and the style sheet only from a
    // page.
    if (const auto* pv = as<TPVNode>(wizard)) {
        page->SetTitle(pv->Title());
        page->SetWidth(pv->Width());
        page->SetHeight(pv->Height());
    }
    if (const auto* source = as<TPageNode>(wizard))
        page->SetCSSFileName(source->CSSFileName());
    page->Source().SetText(sourceText(wizard));
    return page;
}

// ---- element wizards

std::unique_ptr<TNode> pictureElement(const TParams& params, IWizardUI& ui, std::string_view filter,
                                      const char* attribute, const char* title)
{
    // X and Y are checked before any dialog opens, so a malformed value raises EConvertError
    // without asking the user anything.
    const int x = params.RequireNumber("X");
    const int y = params.RequireNumber("Y");
    std::optional<std::string> path = ui.PickFile(std::string(filter), true, "");
    if (!path)
        return nullptr;
    auto element = std::make_unique<TElementNode>();
    element->SetTitle(title);
    element->Source().SetText(format("<IMG border=0 %s=\"%s\" style=\"position: absolute; left: %dpx; top: %dpx\">",
                                     attribute, HtmlEscaped(*path).c_str(), x, y));
    return element;
}

std::unique_ptr<TNode> createImageElement(const TParams& params, TNode&, IWizardUI& ui)
{
    return pictureElement(params, ui, kImageFilesFilter, "src", "Image");
}

std::unique_ptr<TNode> createMovieElement(const TParams& params, TNode&, IWizardUI& ui)
{
    return pictureElement(params, ui, kMovieFilesFilter, "dynsrc", "Movie");
}

std::unique_ptr<TNode> createTextboxElement(const TParams& params, TNode&, IWizardUI& ui)
{
    const int x = params.RequireNumber("X");
    const int y = params.RequireNumber("Y");
    std::optional<std::vector<std::string>> lines = ui.AskText();
    if (!lines)
        return nullptr;
    auto element = std::make_unique<TElementNode>();
    element->SetTitle("Textbox");
    element->Source().SetText(format("<DIV STYLE=\"position: absolute; left: %dpx; top: %dpx\">\r\n", x, y) +
                              joinLines(*lines) + "</DIV>\r\n");
    return element;
}

std::unique_ptr<TNode> createUrlElement(const TParams&, TNode&, IWizardUI& ui)
{
    std::optional<std::string> link = ui.AskLink();
    if (!link)
        return nullptr;
    auto element = std::make_unique<TElementNode>();
    element->SetTitle("Url");
    // Both the address and the shown name are escaped, the address inside a double-quoted
    // attribute.
    element->Source().SetText("<A HREF=\"" + HtmlEscaped(*link) + "\">" + HtmlEscaped(linkName(*link)) + "</A>");
    return element;
}

std::unique_ptr<TNode> defaultElement(const TParams&, TNode&, IWizardUI& ui)
{
    std::optional<std::vector<std::string>> lines = ui.AskText();
    if (!lines)
        return nullptr;
    auto element = std::make_unique<TElementNode>();
    element->SetTitle("Default");
    element->Source().SetText(joinLines(*lines));
    return element;
}

// NewApplication copies from a wizard only when there is one.
std::unique_ptr<TNode> newApplicationFromWizard(const TParams& params, TNode& wizard, IWizardUI& ui)
{
    return newApplication(params, &wizard, ui);
}

// Names are matched exactly, case included; a name found in neither table falls back to a default
// generator.
constexpr TGeneratorEntry kPageGenerators[] = {
    {"NewEmptyDocument", newEmptyDocument},
    {"ImportDocument", importDocument},
    {"NewApplication", newApplicationFromWizard},
    {"NewUrlLink", newUrlLink},
    {"DocumentFromHTMLDialog", documentFromHTMLDialog},
    {"DocumentFromHTMLDialog2", documentFromHTMLDialog2},
    {"FileOpenDialog", fileOpenDialog},
};

constexpr TGeneratorEntry kElementGenerators[] = {
    {"CreateImageElement", createImageElement},
    {"CreateMovieElement", createMovieElement},
    {"CreateTextboxElement", createTextboxElement},
    {"CreateUrlElement", createUrlElement},
    {"ElementFromHTMLDialog", elementFromHTMLDialog},
    {"ElementFromHTMLDialog2", elementFromHTMLDialog2},
    {"ElementWithFileOpen", elementWithFileOpen},
};

template <size_t N>
TGeneratorFunc find(const TGeneratorEntry (&table)[N], std::string_view name)
{
    // Linear search; the first entry with an equal name wins, and null means none.
    for (const TGeneratorEntry& entry : table)
        if (entry.Name == name)
            return entry.Run;
    return nullptr;
}

// Path pieces for RelativeReference: the root ("/", "C:\", "\\server\")
// and the folder names after it.
struct TSplitPath {
    // The root is compared whole between the two paths, so paths on different drives or in
    // different trees are not made relative.
    std::string Root;
    std::vector<std::string> Segments;
    char Separator = '/';
    bool IgnoreCase = false;
};

std::optional<TSplitPath> splitAbsolute(std::string_view path)
{
    TSplitPath split;
    std::string_view rest;
    if (IsDrivePath(path)) {
        // The drive root is lowered, so "C:\" and "c:\" count as the same root.
        split.Root = LowerAscii(path.substr(0, 3));
        split.Separator = '\\';
        split.IgnoreCase = true;
        rest = path.substr(3);
    } else if (IsNetworkPath(path)) {
        // For a network path, the server name becomes the first segment, so two servers differ at
        // the first segment rather than at the root.
        split.Root = "\\\\";
        split.Separator = '\\';
        split.IgnoreCase = true;
        rest = path.substr(2);
    } else if (!path.empty() && IsPathSeparator(path[0])) {
        split.Root = "/";
        rest = path.substr(1);
    } else {
        return std::nullopt;
    }
    size_t i = 0;
    // The loop runs once past the last separator to take the final piece. Empty and "." pieces are
    // dropped, so "/a//b/" gives a and b; ".." is kept as it is.
    while (i <= rest.size()) {
        size_t j = i;
        while (j < rest.size() && !IsPathSeparator(rest[j]))
            ++j;
        std::string_view seg = rest.substr(i, j - i);
        if (!seg.empty() && seg != ".")
            split.Segments.emplace_back(seg);
        i = j + 1;
    }
    return split;
}

bool sameSegment(const std::string& a, const std::string& b, bool ignoreCase)
{
    return ignoreCase ? EqualsIgnoringCase(a, b) : a == b;
}

} // namespace

// ---- running

std::string WizardParams(const TNode& wizard, const std::string& callerParams)
{
    std::string text;
    // Element wizards get no size; other TPVNode wizards contribute their Width and Height.
    if (!isElementWizard(wizard))
        if (const auto* pv = dynamic_cast<const TPVNode*>(&wizard))
            text = format("Width=%d; Height=%d", pv->Width(), pv->Height());
    if (!callerParams.empty())
        text = callerParams + "; " + text;
    const std::string inParams = inParamsOf(wizard);
    if (!inParams.empty())
        text = inParams + "; " + text;
    return text;
}

std::unique_ptr<TNode> RunWizard(TNode& wizard, const std::string& callerParams, IWizardUI& ui)
{
    if (!isWizard(wizard))
        return nullptr;
    return RunGenerator(funcNameOf(wizard), WizardParams(wizard, callerParams), &wizard, ui);
}

std::unique_ptr<TNode> RunGenerator(std::string_view funcName, const std::string& params, TNode* wizard,
                                    IWizardUI& ui)
{
    const TParams parsed(params);
    // Without a wizard, a name counts as an element generator only when it is in the element table
    // and not in the page table.
    bool element = wizard ? isElementWizard(*wizard)
                          : find(kElementGenerators, funcName) && !find(kPageGenerators, funcName);
    // The insert commands start NewApplication without a wizard to copy.
    if (!wizard && !element && funcName == "NewApplication")
        return newApplication(parsed, nullptr, ui);
    std::unique_ptr<TNode> blank;
    if (!wizard) {
        // The blank wizard lives in `blank` until this function returns, which covers the whole
        // generator call.
        blank = element ? std::unique_ptr<TNode>(std::make_unique<TElementWizardNode>())
                        : std::unique_ptr<TNode>(std::make_unique<TPageWizardNode>());
        wizard = blank.get();
    }
    TGeneratorFunc generator = element ? find(kElementGenerators, funcName) : find(kPageGenerators, funcName);
    if (!generator)
        generator = element ? defaultElement : defaultPage;
    return generator(parsed, *wizard, ui);
}

// ---- paths and options

std::string RelativeReference(std::string_view referencePoint, std::string_view file)
{
    std::optional<TSplitPath> from = splitAbsolute(referencePoint);
    std::optional<TSplitPath> to = splitAbsolute(file);
    if (!from || !to || from->Root != to->Root || to->Segments.empty())
        return std::string(file);
    // The last segment of file is its name, so it is never matched as a common folder.
    const size_t folders = to->Segments.size() - 1;
    size_t common = 0;
    // Folder names match ignoring case only on drive and network paths. From "/a/b" to
    // "/a/c/x.png", one folder is common, and the result is "../c/x.png".
    while (common < from->Segments.size() && common < folders &&
           sameSegment(from->Segments[common], to->Segments[common], from->IgnoreCase))
        ++common;
    std::string out;
    for (size_t i = common; i < from->Segments.size(); ++i)
        out.append("..").push_back(to->Separator);
    for (size_t i = common; i < to->Segments.size(); ++i) {
        out += to->Segments[i];
        if (i + 1 < to->Segments.size())
            out += to->Separator;
    }
    return out;
}

} // namespace pavilo
