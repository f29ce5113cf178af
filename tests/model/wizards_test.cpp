/*
 * Exercises the wizard layer: TParams parsing of "name=value; ..." strings, WizardParams merging a
 * wizard's own parameters with the caller's, and RunWizard and RunGenerator dispatching on a
 * function name to the built-in generators or to a default. TRecordingUI stands in for every
 * dialog. It answers file, link and text questions from queues, runs callbacks for the two kinds
 * of HTML form dialog, and logs each question in order so a test can check what was asked and
 * when. The form tests read the temporary form file from inside those callbacks, because it is
 * gone by the time the run returns. TSeenForm captures that file's text, modes and link status for
 * the same reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "base/Paths.h"
#include "model/LinkResolver.h"
#include "model/PVPObjModel.h"
#include "model/wizards/wizobj.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"

using namespace pavilo;
using pavilo::testing::ReadFileBytes;
using pavilo::testing::TTempDir;
using pavilo::testing::WriteFileBytes;

namespace {

// Answers the generators' questions from queues and records each question.
class TRecordingUI : public IWizardUI {
public:
    // One PickFile call's arguments, kept so a test can check the filter, the preview flag and the
    // start folder a generator passed.
    struct TFileQuestion {
        std::string Filter;
        bool Preview;
        std::string StartDir;
    };
    // Question kinds in the order they were put: "file", "link", "text", "modal" or "window". An
    // empty list means the generator ran without asking anything.
    std::vector<std::string> Asked;
    std::vector<TFileQuestion> FileQuestions;
    // Answers are taken from the front, one per question. A queued nullopt and an exhausted queue
    // both read as a cancelled dialog.
    std::deque<std::optional<std::string>> Files;
    std::deque<std::optional<std::string>> Links;
    std::deque<std::optional<std::vector<std::string>>> Texts;
    // What the HTML forms do while they are shown; they see the form file.
    std::function<std::string(const std::string& url, const std::string& options)> OnModal;
    // Its result becomes HtmlDialogWindow's. When it is unset the answer is false, which the
    // generators treat as a form closed without a result.
    std::function<bool(const std::string& file, TPageNode& node)> OnWindow;
    // What happens as any question is put, before it is answered.
    std::function<void()> OnAsk;

    // The question is logged, and OnAsk runs, before the arguments are stored and the answer is
    // popped. A callback therefore sees the question already counted.
    std::optional<std::string> PickFile(const std::string& filter, bool preview, const std::string& startDir) override
    {
        asked("file");
        FileQuestions.push_back({filter, preview, startDir});
        return pop(Files);
    }
    std::optional<std::string> AskLink() override
    {
        asked("link");
        return pop(Links);
    }
    std::optional<std::vector<std::string>> AskText() override
    {
        asked("text");
        return pop(Texts);
    }
    // An unset OnModal yields an empty string, which the tests below expect to make no node.
    std::string ModalHtmlDialog(const std::string& url, const std::string& options) override
    {
        asked("modal");
        return OnModal ? OnModal(url, options) : std::string();
    }
    bool HtmlDialogWindow(const std::string& file, TPageNode& node) override
    {
        asked("window");
        return OnWindow ? OnWindow(file, node) : false;
    }
    // Fixed screen and frame metrics keep dialog sizes predictable. A form W by H opens at W + 2 *
    // 3 wide and H + 2 * 4 + 20 tall.
    int ScreenWidth() override { return 1280; }
    int ScreenHeight() override { return 1024; }
    int DialogFrameWidth() override { return 3; }
    int DialogFrameHeight() override { return 4; }
    int CaptionHeight() override { return 20; }
    // The generated form script shows this as apppath, and the form folder is checked never to be
    // this one.
    std::string AppDirectory() override { return "/opt/pavilo/"; }

private:
    // Logs the question before OnAsk, so a callback that deletes the wizard runs while the
    // generator is waiting on its first question.
    void asked(const char* question)
    {
        Asked.push_back(question);
        if (OnAsk)
            OnAsk();
    }
    // An empty queue gives nullopt, just as a queued nullopt does. A second run that finds no
    // queued answer therefore behaves like a cancel.
    template <class T>
    static std::optional<T> pop(std::deque<std::optional<T>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

// Gives nullptr for an empty pointer or a node of another class. Callers assert on it before
// dereferencing.
template <class T>
T* as(const std::unique_ptr<TNode>& node)
{
    return dynamic_cast<T*>(node.get());
}

// Every helper-made wizard is titled "Wizard", so a test can tell whether a made node copied the
// wizard's title or got one from its generator.
std::unique_ptr<TPageWizardNode> pageWizard(const std::string& funcName, const std::string& source = {})
{
    auto wizard = std::make_unique<TPageWizardNode>();
    wizard->SetFuncName(funcName);
    wizard->SetTitle("Wizard");
    wizard->Source().SetText(source);
    return wizard;
}

std::unique_ptr<TElementWizardNode> elementWizard(const std::string& funcName, const std::string& source = {})
{
    auto wizard = std::make_unique<TElementWizardNode>();
    wizard->SetFuncName(funcName);
    wizard->SetTitle("Wizard");
    wizard->Source().SetText(source);
    return wizard;
}

// Pages are tried first. Anything that is neither a page nor an element makes the reference cast
// throw std::bad_cast.
TStringList& sourceOf(TNode& node)
{
    if (auto* page = dynamic_cast<TPageNode*>(&node))
        return page->Source();
    return dynamic_cast<TElementNode&>(node).Source();
}

// The path of a "file://" URL as FileUrl writes it.
std::string pathOfFileUrl(const std::string& url)
{
    // Decodes only %XX escapes. Every other character, including '+', is copied as is.
    std::string path;
    for (size_t i = 7; i < url.size(); ++i) {
        // A '%' needs two characters after it. A '%' with fewer than two left is copied literally
        // instead of being decoded.
        if (url[i] == '%' && i + 2 < url.size()) {
            path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

// The form file a run wrote, as the form dialogs saw it.
struct TSeenForm {
    // Link starts true and the modes start at 0, so a path that lstat cannot read fails the "0600,
    // not a link" checks instead of passing them.
    std::string Path, Text;
    mode_t FolderMode = 0, FileMode = 0;
    bool Link = true;

    void See(const std::string& path)
    {
        Path = path;
        Text = ReadFileBytes(path);
        struct stat st {};
        // Uses lstat rather than stat, so a symbolic link at the form path is reported as a link
        // and not as its target. The 07777 mask keeps the permission bits and drops the file type.
        if (::lstat(path.c_str(), &st) == 0) {
            FileMode = st.st_mode & 07777;
            Link = S_ISLNK(st.st_mode);
        }
        // The folder is the path up to its last '/'. Its mode comes from stat, which follows a
        // linked folder.
        if (::stat(std::string(path, 0, path.rfind('/')).c_str(), &st) == 0)
            FolderMode = st.st_mode & 07777;
    }
    std::string Folder() const { return Path.substr(0, Path.rfind('/')); }
};

} // namespace

// Separators inside quotes stay in the value and the quotes are dropped. Value matches names
// without case and returns the first match, so "A" finds a=1 and not A=2. A missing name gives "".
TEST(WizardParams, QuotesSpacesAndSeparators)
{
    TParams params("a=1; b=\"x; y\"; A=2");
    EXPECT_EQ(params.Lines(), (std::vector<std::string>{"a=1", "b=x; y", "A=2"}));
    EXPECT_EQ(params.Value("A"), "1");
    EXPECT_EQ(params.Value("b"), "x; y");
    EXPECT_EQ(params.Value("c"), "");

    struct TCase {
        const char* Text;
        std::vector<std::string> Lines;
    };
    // An empty text is one empty entry, a trailing ';' adds an empty entry, and ";;" gives three.
    // Spaces are removed even inside names and values. An unclosed quote runs to the end, keeping
    // any ';'. A doubled quote vanishes, so a""b becomes ab.
    const TCase cases[] = {
        {"", {""}},
        {"a=1;", {"a=1", ""}},
        {" W idth = 1 0 ", {"Width=10"}},
        {"HTML=\"<p class=x>a b</p>\"", {"HTML=<p class=x>a b</p>"}},
        {"a=\"unclosed; b=2", {"a=unclosed; b=2"}},
        {"x=a\"\"b", {"x=ab"}},
        {";;", {"", "", ""}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TParams(c.Text).Lines(), c.Lines) << c.Text;
}

TEST(WizardParams, NumbersAreStrictIntegers)
{
    // Number looks names up without case, accepts a leading '+' or '-', and gives nullopt for
    // letters, an empty value, trailing units, an out-of-range value or a missing name.
    // RequireNumber throws EConvertError quoting the bad value instead.
    TParams params("W=1024; N=-5; Bad=abc; Blank=; Mixed=12px; Plus=+7; Huge=99999999999");
    EXPECT_EQ(params.Number("w"), 1024);
    EXPECT_EQ(params.Number("N"), -5);
    EXPECT_EQ(params.Number("Plus"), 7);
    for (const char* bad : {"Bad", "Blank", "Mixed", "Huge", "Missing"})
        EXPECT_EQ(params.Number(bad), std::nullopt) << bad;
    EXPECT_EQ(params.RequireNumber("W"), 1024);
    try {
        params.RequireNumber("Bad");
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
}

// WizardParams puts the wizard's InParams first, then the caller's text, then the wizard's Width
// and Height. Value takes the first match, so Width comes out as 1024 from the InParams. Height
// comes only from the wizard's own size, 600. The made page is new and unattached: ID 0, no
// parent, title "Page".
TEST(RunWizard, InParamsThenCallerThenWizardSize)
{
    auto wizard = pageWizard("NewEmptyDocument");
    wizard->SetWidth(800);
    wizard->SetHeight(600);
    wizard->SetInParams("Width=1024");
    const std::string caller = "BaseURL=\"/tools/\"; DocPath=\"/docs/\"";
    EXPECT_EQ(TParams(WizardParams(*wizard, caller)).Lines(),
              (std::vector<std::string>{"Width=1024", "BaseURL=/tools/", "DocPath=/docs/", "Width=800", "Height=600"}));

    TRecordingUI ui;
    std::unique_ptr<TNode> made = RunWizard(*wizard, caller, ui);
    auto* page = as<TPageNode>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Width(), 1024);
    EXPECT_EQ(page->Height(), 600);
    EXPECT_EQ(page->Title(), "Page");
    EXPECT_EQ(page->ID(), 0);
    EXPECT_EQ(page->Parent(), nullptr);

    // Element wizards carry no size of their own.
    auto element = elementWizard("CreateTextboxElement");
    element->SetWidth(800);
    EXPECT_EQ(WizardParams(*element, "X=1"), "X=1; ");
    element->SetInParams("Y=2");
    EXPECT_EQ(WizardParams(*element, ""), "Y=2; ");
}

// With no wizard node the parameters are read directly. An unreadable Width=abc becomes 0 rather
// than an error, and the source gains a closing CRLF. Nothing is asked.
TEST(RunWizard, NewEmptyDocument)
{
    TRecordingUI ui;
    std::unique_ptr<TNode> made =
        RunGenerator("NewEmptyDocument", "HTML=\"<html>\r\n<body></body></html>\"; Width=abc; Height=300; StyleSheet=a.css",
                     nullptr, ui);
    auto* page = as<TPageNode>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Width(), 0);
    EXPECT_EQ(page->Height(), 300);
    EXPECT_EQ(page->CSSFileName(), "a.css");
    EXPECT_EQ(page->Source().Text(), "<html>\r\n<body></body></html>\r\n");
    EXPECT_TRUE(ui.Asked.empty());
}

// An unknown element name falls to a default generator that asks for text, joins the lines with
// CRLF and titles the element "Default".
TEST(RunWizard, UnknownNamesFallToTheDefaults)
{
    TRecordingUI ui;
    ui.Texts.push_back(std::vector<std::string>{"<b>one</b>", "two"});
    auto element = elementWizard("NoSuchGenerator");
    std::unique_ptr<TNode> made = RunWizard(*element, "", ui);
    auto* e = as<TElementNode>(made);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ui.Asked, std::vector<std::string>{"text"});
    EXPECT_EQ(e->Title(), "Default");
    EXPECT_EQ(e->Source().Text(), "<b>one</b>\r\ntwo\r\n");

    // Cancelled: nothing, and no message.
    EXPECT_EQ(RunWizard(*element, "", ui), nullptr);

    // A page wizard of an unknown name is copied; names compare with case.
    auto page = pageWizard("newemptydocument", "<p>template</p>");
    // A page wizard whose name matches no generator is copied into a plain page with its title,
    // size, style sheet and source. "newemptydocument" does not match NewEmptyDocument because
    // names compare with case.
    page->SetWidth(320);
    page->SetHeight(200);
    page->SetCSSFileName("s.css");
    std::unique_ptr<TNode> copy = RunWizard(*page, "", ui);
    auto* p = as<TPageNode>(copy);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(p->Title(), "Wizard");
    EXPECT_EQ(p->Width(), 320);
    EXPECT_EQ(p->CSSFileName(), "s.css");
    EXPECT_EQ(p->Source().Text(), "<p>template</p>\r\n");

    // Not a wizard at all.
    TPageNode plain;
    // A page node that is not a wizard makes nothing.
    EXPECT_EQ(RunWizard(plain, "", ui), nullptr);
}

TEST(RunWizard, ElementGeneratorsBuildTheirHtml)
{
    struct TCase {
        const char* FuncName;
        std::optional<std::string> File;
        std::optional<std::string> Link;
        std::optional<std::vector<std::string>> Text;
        const char* Title;
        const char* Source;
        const char* Filter;
    };
    const TCase cases[] = {
        {"CreateImageElement", "/pics/a \"b\".gif", {}, {}, "Image",
         "<IMG border=0 src=\"/pics/a &quot;b&quot;.gif\" style=\"position: absolute; left: 10px; top: -4px\">\r\n",
         "Image files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg|All files (*.*)|*.*"},
        {"CreateMovieElement", "/films/m.avi", {}, {}, "Movie",
         "<IMG border=0 dynsrc=\"/films/m.avi\" style=\"position: absolute; left: 10px; top: -4px\">\r\n",
         "Movie files (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*"},
        {"CreateTextboxElement", {}, {}, std::vector<std::string>{"Hello", "World"}, "Textbox",
         "<DIV STYLE=\"position: absolute; left: 10px; top: -4px\">\r\nHello\r\nWorld\r\n</DIV>\r\n", nullptr},
        {"CreateUrlElement", {}, "http://www.example.com/a.htm", {}, "Url",
         "<A HREF=\"http://www.example.com/a.htm\">www.example.com/a.htm</A>\r\n", nullptr},
    };
    // Every kind of answer is queued, but each generator consumes only its own. The second run
    // then finds its queue empty and must make nothing.
    for (const TCase& c : cases) {
        TRecordingUI ui;
        ui.Files.push_back(c.File);
        ui.Links.push_back(c.Link);
        ui.Texts.push_back(c.Text);
        auto wizard = elementWizard(c.FuncName);
        wizard->SetInParams("X=10; Y=-4");
        std::unique_ptr<TNode> made = RunWizard(*wizard, "", ui);
        auto* e = as<TElementNode>(made);
        ASSERT_NE(e, nullptr) << c.FuncName;
        EXPECT_EQ(e->Title(), c.Title);
        EXPECT_EQ(e->Source().Text(), c.Source);
        if (c.Filter) {
            ASSERT_EQ(ui.FileQuestions.size(), 1u);
            EXPECT_EQ(ui.FileQuestions[0].Filter, c.Filter);
            EXPECT_TRUE(ui.FileQuestions[0].Preview);
        }
        // Each one gives nothing when its question is cancelled.
        EXPECT_EQ(RunWizard(*wizard, "", ui), nullptr) << c.FuncName;
    }
}

TEST(RunWizard, BadCoordinatesAreConversionErrors)
{
    // A bad, missing or empty X or Y throws EConvertError. The positions are read before the file
    // question, so no question is logged.
    for (const char* params : {"X=abc; Y=1", "Y=1", "X=1; Y="}) {
        TRecordingUI ui;
        ui.Files.push_back("/a.gif");
        auto wizard = elementWizard("CreateImageElement");
        wizard->SetInParams(params);
        EXPECT_THROW(RunWizard(*wizard, "", ui), EConvertError) << params;
        // The user is not asked for a picture that could not be placed.
        EXPECT_TRUE(ui.Asked.empty()) << params;
    }
    // The link element has no position to read.
    TRecordingUI ui;
    // "mailto:" with nothing after it yields empty link text, and no X or Y is required.
    ui.Links.push_back("mailto:");
    auto wizard = elementWizard("CreateUrlElement");
    std::unique_ptr<TNode> made = RunWizard(*wizard, "", ui);
    EXPECT_EQ(as<TElementNode>(made)->Source().Text(), "<A HREF=\"mailto:\"></A>\r\n");
}

TEST(RunWizard, PageGeneratorsWithoutWizard)
{
    TTempDir dir;
    const std::string html = dir / "Import Me.htm";
    WriteFileBytes(html, "<html>\r\n<body>imported</body>\r\n</html>\r\n");

    TRecordingUI ui;
    // ImportDocument titles the page with the file name without its extension. It sets BaseUrl to
    // the file's folder with a trailing slash and takes the bytes unchanged, asking with an HTML
    // filter and preview on.
    ui.Files.push_back(html);
    std::unique_ptr<TNode> imported = RunGenerator("ImportDocument", "", nullptr, ui);
    auto* page = as<TPageNode>(imported);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), "Import Me");
    EXPECT_EQ(page->BaseUrl(), dir.Path() + "/");
    EXPECT_EQ(page->Source().Text(), "<html>\r\n<body>imported</body>\r\n</html>\r\n");
    EXPECT_EQ(ui.FileQuestions.back().Filter, "HTML files (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*");
    EXPECT_TRUE(ui.FileQuestions.back().Preview);

    // NewApplication titles the node with the program's name stem ("tool") and asks with an
    // application filter and preview off.
    ui.Files.push_back("/usr/bin/tool.sh");
    std::unique_ptr<TNode> app = RunGenerator("NewApplication", "CloseApplication=Yes", nullptr, ui);
    auto* a = as<TApplicationNode>(app);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Title(), "tool");
    EXPECT_EQ(a->FileName(), "/usr/bin/tool.sh");
    EXPECT_FALSE(a->CloseApplication()); // no wizard: its settings are not read
    EXPECT_EQ(ui.FileQuestions.back().Filter, "Application files (*.exe)|*.exe|All files (*.*)|*.*");
    EXPECT_FALSE(ui.FileQuestions.back().Preview);

    struct TLinkCase {
        const char* Link;
        const char* Title;
    };
    // The scheme is dropped for http and mailto links. Paths and file URLs, whose scheme matches
    // without case, keep only the last segment. A scheme with nothing after it stays whole as
    // "news:".
    const TLinkCase links[] = {
        {"http://www.example.com/a.htm", "www.example.com/a.htm"},
        {"mailto:someone@example.com", "someone@example.com"},
        {"/docs/page.htm", "page.htm"},
        {"file:///x/a.htm", "a.htm"},
        {"FILE:///docs/sub/b.htm", "b.htm"},
        {"news:", "news:"},
    };
    for (const TLinkCase& c : links) {
        ui.Links.push_back(c.Link);
        std::unique_ptr<TNode> made = RunGenerator("NewUrlLink", "", nullptr, ui);
        auto* url = as<TURLNode>(made);
        ASSERT_NE(url, nullptr) << c.Link;
        EXPECT_EQ(url->Url(), c.Link);
        EXPECT_EQ(url->Title(), c.Title);
    }
    // Both queues are empty by now, so both generators see a cancel.
    EXPECT_EQ(RunGenerator("NewUrlLink", "", nullptr, ui), nullptr);
    EXPECT_EQ(RunGenerator("ImportDocument", "", nullptr, ui), nullptr);
}

// Given a wizard, NewApplication copies its size, style sheet and source. It reads
// CloseApplication from the parameters, accepting only the exact text "Yes".
TEST(RunWizard, NewApplicationFromWizardCopiesItsPage)
{
    TRecordingUI ui;
    ui.Files.push_back("/opt/app/run");
    auto wizard = pageWizard("NewApplication", "<p>launch</p>");
    wizard->SetWidth(200);
    wizard->SetHeight(100);
    wizard->SetCSSFileName("x.css");
    wizard->SetInParams("CloseApplication=Yes");
    std::unique_ptr<TNode> made = RunWizard(*wizard, "", ui);
    auto* app = as<TApplicationNode>(made);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->CloseApplication());
    EXPECT_EQ(app->Width(), 200);
    EXPECT_EQ(app->CSSFileName(), "x.css");
    EXPECT_EQ(app->Source().Text(), "<p>launch</p>\r\n");

    // "yes" is not "Yes".
    ui.Files.push_back("/opt/app/run");
    wizard->SetInParams("CloseApplication=yes");
    made = RunWizard(*wizard, "", ui);
    EXPECT_FALSE(as<TApplicationNode>(made)->CloseApplication());
}

TEST(RunWizard, FileWizardsFillThePlaceholder)
{
    // The page kind refers from its base URL resolved in the document folder.
    TRecordingUI ui;
    ui.Files.push_back("/p/img/a.gif");
    auto wizard = pageWizard("FileOpenDialog", "<img src=\"%%WIZARD-INPUT%%\"><a href=\"%%Wizard-Input%%\">");
    wizard->SetBaseUrl("/p/");
    wizard->SetAllowChange(false);
    // The dialog takes Filter and Preview from the parameters but starts in the wizard's BaseUrl,
    // "/p/", not the caller's BaseURL.
    std::unique_ptr<TNode> made =
        RunWizard(*wizard, "BaseURL=\"/tools/\"; DocPath=\"/docs/\"; Preview=Yes; Filter=\"Pictures|*.gif\"", ui);
    auto* page = as<TPageNode>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Source().Text(), "<img src=\"img/a.gif\"><a href=\"img/a.gif\">\r\n");
    EXPECT_TRUE(page->AllowChange());
    EXPECT_EQ(page->Title(), "a");
    ASSERT_EQ(ui.FileQuestions.size(), 1u);
    EXPECT_EQ(ui.FileQuestions[0].Filter, "Pictures|*.gif");
    EXPECT_TRUE(ui.FileQuestions[0].Preview);
    EXPECT_EQ(ui.FileQuestions[0].StartDir, "/p/");

    // The element kind refers from BaseURL and has no title.
    ui.Files.push_back("/shared/b.gif");
    auto element = elementWizard("ElementWithFileOpen", "<img src=\"%%wizard-input%%\">");
    made = RunWizard(*element, "BaseURL=\"/tools/set/\"; Preview=yes", ui);
    auto* e = as<TElementNode>(made);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Source().Text(), "<img src=\"../../shared/b.gif\">\r\n");
    EXPECT_EQ(e->Title(), "");
    EXPECT_FALSE(ui.FileQuestions[1].Preview);
    EXPECT_EQ(ui.FileQuestions[1].StartDir, "/tools/set/");

    // No file is queued, so this run is cancelled.
    EXPECT_EQ(RunWizard(*element, "", ui), nullptr);
}

TEST(RunWizard, RelativeReferences)
{
    struct TCase {
        const char* From;
        const char* File;
        const char* Expected;
    };
    // The From folder may lack its trailing slash, and climbing out uses "../". An empty or
    // relative From leaves File as given. Backslash paths compare without case and keep
    // backslashes. A different drive, or a mix of path styles, also leaves File unchanged.
    const TCase cases[] = {
        {"/p/", "/p/img/a.gif", "img/a.gif"},
        {"/p", "/p/img/a.gif", "img/a.gif"},
        {"/p/q/", "/p/a.gif", "../a.gif"},
        {"/p/", "/p/a.gif", "a.gif"},
        {"/", "/a/b.gif", "a/b.gif"},
        {"", "/p/a.gif", "/p/a.gif"},
        {"relative/", "/p/a.gif", "/p/a.gif"},
        {"D:\\P\\", "D:\\P\\img\\a.gif", "img\\a.gif"},
        {"d:\\p", "D:\\P\\a.gif", "a.gif"},
        {"C:\\P\\", "D:\\P\\a.gif", "D:\\P\\a.gif"},
        {"/p/", "D:\\P\\a.gif", "D:\\P\\a.gif"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RelativeReference(c.From, c.File), c.Expected) << c.From << " " << c.File;
}

TEST(RunWizard, ModalFormInsertsBaseStyleAndScript)
{
    TTempDir dir;
    // The wizard lives in a saved document, so the form is based in that document's folder.
    pavilo::testing::TTestDocument toolbox(dir / "Tools.pvt");
    auto* wizard = toolbox.Add<TPageWizardNode>();
    wizard->SetFuncName("DocumentFromHTMLDialog2");
    wizard->SetCSSFileName("look.css");
    wizard->SetWidth(400);
    wizard->SetHeight(300);
    wizard->Source().SetText("<HTML>\r\n<body>form</body>\r\n</HTML>");

    TRecordingUI ui;
    std::string written, url, options;
    // The form file is read while the dialog is up, because the run removes it afterwards.
    ui.OnModal = [&](const std::string& u, const std::string& o) {
        written = ReadFileBytes(pathOfFileUrl(u));
        url = u;
        options = o;
        return std::string("<p>made</p>");
    };
    // Caller Width=500 precedes the wizard's own Width=400 in the merged parameters, so the dialog
    // is 500 wide. Height comes only from the wizard, 300.
    std::unique_ptr<TNode> made = RunWizard(*wizard, "Width=500", ui);
    auto* page = as<TPageNode>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Source().Text(), "<p>made</p>\r\n");
    EXPECT_EQ(page->Title(), "Page");
    EXPECT_EQ(page->CSSFileName(), "look.css");
    // The made page keeps the wizard's 400, not the dialog width.
    EXPECT_EQ(page->Width(), 400);
    EXPECT_EQ(page->ClassId(), TNodeClass::ncPageNode);
    const std::string formPath = pathOfFileUrl(url);
    EXPECT_EQ(FileNamePart(formPath), "~PVtemp.htm");
    // In a folder made for the run, which goes with it: never the program's.
    EXPECT_NE(FolderOf(formPath), ui.AppDirectory());
    EXPECT_FALSE(std::filesystem::exists(FolderOf(formPath)));
    // 500 + 2 * 3 by 300 + 2 * 4 + 20.
    EXPECT_EQ(options, "dialogWidth:506px; dialogHeight:328px; center:yes");
    const std::string folder = dir.Path() + "/";
    // Right after "<HTML>" the form gains a base pointing at index.htm in the document folder, a
    // LINK to the wizard's style sheet in that folder, and a script giving docpath and apppath.
    // The rest follows unchanged.
    EXPECT_EQ(written, "<HTML><base href=\"" + FileUrl(folder + "index.htm") + "\">\r\n<LINK href=\"" + folder +
                           "look.css\" rel=\"STYLESHEET\" type=\"text/css\">\r\n\r\n<script>\r\nvar docpath=\"" +
                           folder + "\";\r\nvar apppath=\"/opt/pavilo/\";\r\n</script>\r\n<body>form</body>\r\n</HTML>\r\n");
    // The document folder is left without a form file.
    EXPECT_FALSE(pavilo::testing::DirEntries(dir.Path()).count("~PVtemp.htm"));

    // A form that hands back nothing makes nothing.
    ui.OnModal = nullptr;
    EXPECT_EQ(RunWizard(*wizard, "", ui), nullptr);
}

TEST(RunWizard, ModalFormSizes)
{
    struct TCase {
        bool Element;
        int WizardWidth, WizardHeight;
        const char* Params;
        const char* Options;
    };
    // Element forms take Width and Height from the parameters, 300 by 200 opening at 306 by 228.
    // An unreadable Width gives 640 by 480 plus frame, 646 by 508. Page forms with a 0 by 0 wizard
    // open at the full 1280 by 1024 screen. An 800 by 0 wizard with unreadable parameters opens
    // 806 wide and 0 + 8 + 20 = 28 tall.
    const TCase cases[] = {
        {true, 0, 0, "Width=300; Height=200", "dialogWidth:306px; dialogHeight:228px; center:yes"},
        {true, 0, 0, "Width=x", "dialogWidth:646px; dialogHeight:508px; center:yes"},
        {false, 0, 0, "Width=300; Height=200", "dialogWidth:1280px; dialogHeight:1024px; center:yes"},
        {false, 800, 0, "Width=x; Height=y", "dialogWidth:806px; dialogHeight:28px; center:yes"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        std::unique_ptr<TNode> wizard;
        if (c.Element)
            wizard = elementWizard("ElementFromHTMLDialog2", "<p>form</p>");
        else
            wizard = pageWizard("DocumentFromHTMLDialog2", "<p>form</p>");
        // Both helper results derive from TPVNode, which carries the size.
        auto* pv = dynamic_cast<TPVNode*>(wizard.get());
        pv->SetWidth(c.WizardWidth);
        pv->SetHeight(c.WizardHeight);
        if (auto* page = dynamic_cast<TPageNode*>(wizard.get()))
            page->SetBaseUrl(dir.Path());
        TRecordingUI ui;
        std::string options, written;
        ui.OnModal = [&](const std::string& url, const std::string& o) {
            options = o;
            written = ReadFileBytes(pathOfFileUrl(url));
            return std::string("<b>x</b>");
        };
        std::unique_ptr<TNode> made = RunGenerator(c.Element ? "ElementFromHTMLDialog2" : "DocumentFromHTMLDialog2",
                                                   std::string("BaseURL=\"") + dir.Path() + "/\"; " + c.Params,
                                                   wizard.get(), ui);
        ASSERT_NE(made, nullptr) << c.Params;
        EXPECT_EQ(options, c.Options) << c.Params;
        // Without "<html>" the form gets only its base, which keeps its
        // relative references pointing beside it.
        EXPECT_EQ(written, "<base href=\"" + FileUrl(dir.Path() + "/index.htm") + "\"><p>form</p>\r\n");
        if (c.Element) {
            EXPECT_EQ(as<TElementNode>(made)->Source().Text(), "<b>x</b>\r\n");
            // ElementFromHTMLDialog2 keeps the wizard's title on the element it makes.
            EXPECT_EQ(as<TElementNode>(made)->Title(), "Wizard");
        }
    }
}

TEST(RunWizard, WindowFormsFillTheScratchNode)
{
    TTempDir dir;
    // BaseURL names a file. The form's docpath must still come out as its folder.
    const std::string caller = "BaseURL=\"" + dir.Path() + "/index.htm\"";
    TRecordingUI ui;
    std::string written;
    int width = 0, height = 0;
    // The window dialog receives a scratch page whose title and source become the made node's. For
    // an element wizard it starts with no source, width 640 by default and height 99 from the
    // InParams.
    ui.OnWindow = [&](const std::string& file, TPageNode& node) {
        EXPECT_EQ(FileNamePart(file), "~PVtemp.htm");
        written = ReadFileBytes(file);
        EXPECT_TRUE(node.Source().Empty());
        width = node.Width();
        height = node.Height();
        node.SetTitle("Chosen");
        node.Source().SetText("<i>filled</i>");
        return true;
    };
    auto element = elementWizard("ElementFromHTMLDialog", "<html><body>form</body></html>");
    element->SetInParams("Height=99");
    std::unique_ptr<TNode> made = RunWizard(*element, caller, ui);
    auto* e = as<TElementNode>(made);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Title(), "Chosen");
    EXPECT_EQ(e->Source().Text(), "<i>filled</i>\r\n");
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 99);
    // Element forms get no style sheet.
    EXPECT_EQ(written.find("<LINK"), std::string::npos);
    EXPECT_NE(written.find("var docpath=\"" + dir.Path() + "/\";"), std::string::npos);

    auto page = pageWizard("DocumentFromHTMLDialog", "<html><body>form</body></html>");
    page->SetWidth(500);
    // For a page wizard the scratch node starts titled "Page" with the wizard's width.
    ui.OnWindow = [&](const std::string&, TPageNode& node) {
        EXPECT_EQ(node.Title(), "Page");
        EXPECT_EQ(node.Width(), 500);
        node.Source().SetText("<p>page</p>");
        return true;
    };
    made = RunWizard(*page, caller, ui);
    ASSERT_NE(as<TPageNode>(made), nullptr);
    EXPECT_EQ(as<TPageNode>(made)->Source().Text(), "<p>page</p>\r\n");

    // A window closed without a result makes nothing. Across all three runs no file is left in the
    // caller's folder.
    ui.OnWindow = nullptr;
    EXPECT_EQ(RunWizard(*page, caller, ui), nullptr);
    EXPECT_EQ(pavilo::testing::DirEntries(dir.Path()), std::set<std::string>{});
}

TEST(RunWizard, FormFileGoesAlsoWhenTheDialogThrows)
{
    TTempDir dir;
    TRecordingUI ui;
    TSeenForm seen;
    // The dialog throws after the form file has been captured. The exception must reach the
    // caller, and the file and its folder must be gone all the same.
    ui.OnModal = [&](const std::string& url, const std::string&) -> std::string {
        seen.See(pathOfFileUrl(url));
        throw Exception("broken dialog");
    };
    auto wizard = elementWizard("ElementFromHTMLDialog2", "<p>form</p>");
    EXPECT_THROW(RunWizard(*wizard, "BaseURL=\"" + dir.Path() + "/\"", ui), Exception);
    EXPECT_EQ(seen.Text, "<base href=\"" + FileUrl(dir.Path() + "/index.htm") + "\"><p>form</p>\r\n");
    EXPECT_FALSE(std::filesystem::exists(seen.Folder()));
    EXPECT_TRUE(pavilo::testing::DirEntries(dir.Path()).empty());
}

// The form file goes to a folder made for the run; whatever lies in the
// form folder, a link planted under the file's name included, is left
// alone, and a folder that cannot be written to does not matter.
TEST(RunWizard, FormFileNeverTouchesTheFormFolder)
{
    // pLink plants a symbolic link to an outside file under the form's name, pFile plants a
    // foreign page, and pReadOnly makes the form folder unwritable.
    enum TPlanted { pNothing, pLink, pFile, pReadOnly };
    for (TPlanted planted : {pNothing, pLink, pFile, pReadOnly}) {
        TTempDir dir;
        const std::string formDir = dir / "forms";
        std::filesystem::create_directory(formDir);
        const std::string name = formDir + "/~PVtemp.htm";
        WriteFileBytes(dir / "target.txt", "keep me");
        if (planted == pLink)
            std::filesystem::create_symlink(dir / "target.txt", name);
        if (planted == pFile)
            WriteFileBytes(name, "someone's page");
        if (planted == pReadOnly)
            std::filesystem::permissions(formDir, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
        const std::set<std::string> before = pavilo::testing::DirEntries(formDir);

        // Both the modal and the window form path must behave the same against each planted case.
        for (const char* funcName : {"ElementFromHTMLDialog2", "ElementFromHTMLDialog"}) {
            TRecordingUI ui;
            TSeenForm seen;
            ui.OnModal = [&](const std::string& url, const std::string&) {
                seen.See(pathOfFileUrl(url));
                return std::string("<b>made</b>");
            };
            ui.OnWindow = [&](const std::string& file, TPageNode& node) {
                seen.See(file);
                node.Source().SetText("<b>made</b>");
                return true;
            };
            auto wizard = elementWizard(funcName, "<html><img src=\"pic.gif\"></html>");
            std::unique_ptr<TNode> made = RunWizard(*wizard, "BaseURL=\"" + formDir + "/\"", ui);
            ASSERT_NE(as<TElementNode>(made), nullptr) << planted << funcName;
            EXPECT_EQ(as<TElementNode>(made)->Source().Text(), "<b>made</b>\r\n");
            EXPECT_EQ(FileNamePart(seen.Path), "~PVtemp.htm");
            EXPECT_NE(seen.Folder(), formDir);
            // The run's own folder is private to the owner (0700), and the form file is owner
            // read-write (0600) and a plain file.
            EXPECT_EQ(seen.FolderMode, 0700u);
            EXPECT_EQ(seen.FileMode, 0600u);
            EXPECT_FALSE(seen.Link);
            // The base keeps the form's picture coming from the form folder.
            EXPECT_NE(seen.Text.find("<base href=\"" + FileUrl(formDir + "/index.htm") + "\">"), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(seen.Folder())) << planted << funcName;
        }
        // The form folder's listing is unchanged, and neither the link's target nor the planted
        // page was written.
        EXPECT_EQ(pavilo::testing::DirEntries(formDir), before) << planted;
        EXPECT_EQ(ReadFileBytes(dir / "target.txt"), "keep me") << planted;
        if (planted == pFile)
            EXPECT_EQ(ReadFileBytes(name), "someone's page");
        if (planted == pLink)
            EXPECT_TRUE(std::filesystem::is_symlink(name));
        // Gives the owner full rights again, undoing pReadOnly before the next round.
        std::filesystem::permissions(formDir, std::filesystem::perms::owner_all);
    }
}

// A form without "<html>" gets its base ahead of everything but a byte
// order mark and a document type.
TEST(RunWizard, BaseOfAFormWithoutHtmlTag)
{
    struct TCase {
        const char* Form;
        const char* Before;
        const char* After;
    };
    // The base follows a byte order mark, leading spaces and a document type. "<HTML lang=en>" is
    // not the bare "<html>" tag, so the base goes before it.
    const TCase cases[] = {
        {"<p>x</p>", "", "<p>x</p>"},
        {"<!DOCTYPE html>\r\n<p>x</p>", "<!DOCTYPE html>", "\r\n<p>x</p>"},
        {"\xEF\xBB\xBF  <!doctype html><HTML lang=en><p>x</p>", "\xEF\xBB\xBF  <!doctype html>",
         "<HTML lang=en><p>x</p>"},
        {"\xEF\xBB\xBF<p>x</p>", "\xEF\xBB\xBF", "<p>x</p>"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        TRecordingUI ui;
        std::string written;
        ui.OnModal = [&](const std::string& url, const std::string&) {
            written = ReadFileBytes(pathOfFileUrl(url));
            return std::string("x");
        };
        auto wizard = elementWizard("ElementFromHTMLDialog2");
        wizard->Source().SetText(c.Form);
        ASSERT_NE(RunWizard(*wizard, "BaseURL=\"" + dir.Path() + "/\"", ui), nullptr);
        EXPECT_EQ(written, std::string(c.Before) + "<base href=\"" + FileUrl(dir.Path() + "/index.htm") + "\">" +
                               c.After + "\r\n")
            << c.Form;
    }
}

// A dialog may run an event loop in which the wizard is deleted: every
// generator has taken what it needs of it before the first question.
TEST(RunWizard, WizardGoneWhileAsking)
{
    struct TCase {
        const char* FuncName;
        bool Element;
        const char* Source;   // of the node made
        const char* Title;
    };
    // Each generator must have copied what it needs from the wizard before the first question.
    // NewApplication leaves the placeholder in the copied source unreplaced. The titles come from
    // the file stem, a fixed default or the wizard's "Wizard".
    const TCase cases[] = {
        {"FileOpenDialog", false, "<img src=\"a.gif\">", "a"},
        {"NewApplication", false, "<img src=\"%%wizard-input%%\">", "a"},
        {"DocumentFromHTMLDialog", false, "<b>made</b>", "Page"},
        {"DocumentFromHTMLDialog2", false, "<b>made</b>", "Page"},
        {"ElementWithFileOpen", true, "<img src=\"a.gif\">", ""},
        {"ElementFromHTMLDialog", true, "<b>made</b>", "Element"},
        {"ElementFromHTMLDialog2", true, "<b>made</b>", "Wizard"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        std::unique_ptr<TNode> wizard;
        if (c.Element)
            wizard = elementWizard(c.FuncName, "<img src=\"%%wizard-input%%\">");
        else
            wizard = pageWizard(c.FuncName, "<img src=\"%%wizard-input%%\">");
        if (auto* page = dynamic_cast<TPageNode*>(wizard.get()))
            page->SetBaseUrl(dir.Path() + "/");
        auto* pv = dynamic_cast<TPVNode*>(wizard.get());
        pv->SetWidth(320);
        pv->SetHeight(200);
        TRecordingUI ui;
        ui.Files.push_back(dir / "a.gif");
        ui.OnModal = [](const std::string&, const std::string&) { return std::string("<b>made</b>"); };
        ui.OnWindow = [](const std::string&, TPageNode& node) {
            node.Source().SetText("<b>made</b>");
            return true;
        };
        // Keeps the raw pointer, because the run is handed the wizard that OnAsk destroys.
        TNode* running = wizard.get();
        // At the first question the callback changes the wizard's title, width and source, then
        // deletes it. The made node must still show the values from before.
        ui.OnAsk = [&] {
            pv->SetTitle("Changed");
            pv->SetWidth(1);
            sourceOf(*running).SetText("changed");
            wizard.reset();
        };
        const std::string caller = "BaseURL=\"" + dir.Path() + "/\"; DocPath=\"" + dir.Path() + "/\"";
        // The parameters are merged before the run, while the wizard still exists.
        std::unique_ptr<TNode> made = RunGenerator(c.FuncName, WizardParams(*running, caller), running, ui);
        // Proves a question was actually put, so the deletion happened during the run.
        ASSERT_EQ(wizard, nullptr) << c.FuncName;
        auto* pvMade = dynamic_cast<TPVNode*>(made.get());
        ASSERT_NE(pvMade, nullptr) << c.FuncName;
        EXPECT_EQ(sourceOf(*made).Text(), std::string(c.Source) + "\r\n") << c.FuncName;
        EXPECT_EQ(pvMade->Title(), c.Title) << c.FuncName;
        if (!c.Element)
            EXPECT_EQ(pvMade->Width(), 320) << c.FuncName;
    }
}

// ImportDocument reads only a regular file of at most 64 MiB; anything else
// is a file error, and a named pipe does not hold it.
TEST(RunWizard, ImportRefusesWhatIsNoPage)
{
    TTempDir dir;
    const std::string fifo = dir / "pipe.htm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir / "huge.htm";
    WriteFileBytes(huge, "");
    // One byte over kMaxImportedFileSize must be refused by size, not read.
    ASSERT_EQ(::truncate(huge.c_str(), kMaxImportedFileSize + 1), 0); // sparse: nothing is written
    const std::string limit = dir / "limit.htm";
    WriteFileBytes(limit, "");
    // A file of exactly 1024 bytes stands in for a size well under the limit.
    ASSERT_EQ(::truncate(limit.c_str(), 1024), 0);
    std::filesystem::create_directory(dir / "folder.htm");

    struct TCase {
        std::string Path;
        const char* Reason;
    };
    // Each reason is the system's error text: a pipe gives "Invalid argument", the oversized file
    // "File too large", a folder and a missing path their usual texts.
    const TCase cases[] = {
        {fifo, "Invalid argument"},
        {huge, "File too large"},
        {dir / "folder.htm", "Is a directory"},
        {dir / "missing.htm", "No such file or directory"},
    };
    for (const TCase& c : cases) {
        TRecordingUI ui;
        ui.Files.push_back(c.Path);
        try {
            RunGenerator("ImportDocument", "", nullptr, ui);
            ADD_FAILURE() << "no file error for " << c.Path;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Cannot open file \"" + c.Path + "\". " + c.Reason);
        }
    }
    TRecordingUI ui;
    ui.Files.push_back(limit);
    std::unique_ptr<TNode> page = RunGenerator("ImportDocument", "", nullptr, ui);
    ASSERT_NE(as<TPageNode>(page), nullptr);
    // The 1024 zero bytes come through, plus the CRLF appended after the last line.
    EXPECT_EQ(as<TPageNode>(page)->Source().Text().size(), 1024u + 2);
}

TEST(RunWizard, HtmlDialogOptions)
{
    struct TCase {
        const char* Text;
        int Width, Height;
        bool Center;
    };
    // Option names and "PX" match without case, and "px" is optional. Unreadable or negative sizes
    // give 0. Only "yes" centres, and a missing option leaves its default of 0 or false.
    const TCase cases[] = {
        {"dialogWidth:506px; dialogHeight:328px; center:yes", 506, 328, true},
        {"DIALOGWIDTH:10PX;dialogHeight:20", 10, 20, false},
        {"dialogWidth:abc; dialogHeight:-5px; center:no", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const TCase& c : cases) {
        THtmlDialogOptions o = ParseHtmlDialogOptions(c.Text);
        EXPECT_EQ(o.Width, c.Width) << c.Text;
        EXPECT_EQ(o.Height, c.Height) << c.Text;
        EXPECT_EQ(o.Center, c.Center) << c.Text;
    }
    // FileUrl percent-encodes a space, '#' and '%', the escapes pathOfFileUrl decodes.
    EXPECT_EQ(FileUrl("/a b/#x%.htm"), "file:///a%20b/%23x%25.htm");
}
