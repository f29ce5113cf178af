// pavilo-samplegen OUTDIR: writes the shipped sample presentation and
// toolbox through the model, so the samples are the program's own and can be
// made again at any time.

#include <cstdio>
#include <string>

#include "model/PVPObjModel.h"
#include "model/PresentationStyle.h"
#include "model/stream/StrmPers.h"

using namespace pavilo;

namespace {

// Every node and file built here takes the next id by pre-increment, so the first is 1001. main
// builds the presentation before the toolbox, so the ids follow the same order in every run.
int32_t g_nextId = 1000;
constexpr TDateTime kSampleTime = 46000.5; // a fixed moment, so the bytes stay the same

// The title is set only when T derives from TPVNode; for any other T the call is not compiled at
// all.
template <class T>
T* add(TNode* parent, const std::string& title)
{
    auto* node = new T;
    node->SetID(++g_nextId);
    node->SetTimes(kSampleTime, kSampleTime);
    node->SetAuthor("Pavilo samples");
    if constexpr (std::is_base_of_v<TPVNode, T>)
        node->SetTitle(title);
    node->SetParent(parent);
    return node;
}

// A 16x16 24-bit bitmap: a filled square with a darker border.
std::string iconBitmap(uint8_t r, uint8_t g, uint8_t b)
{
    // Each row is 48 bytes, a multiple of 4, so BMP rows need no padding. The pixel data is 48 ×
    // 16 = 768 bytes, and the total size is 54 + 768 = 822, where 54 is the 14-byte file header
    // plus the 40-byte info header.
    const int w = 16, h = 16, row = w * 3;
    const uint32_t pixels = static_cast<uint32_t>(row * h), size = 54 + pixels;
    std::string bmp;
    // Both helpers append little-endian, as the BMP headers require.
    auto u16 = [&](uint32_t v) { bmp.push_back(char(v & 0xFF)); bmp.push_back(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    bmp += "BM";
    // The file header: total size, two reserved 16-bit fields written as one zero, and the offset
    // 54 to the pixels.
    u32(size); u32(0); u32(54);
    // A positive height stores the rows bottom-up. The header gives 1 plane, 24 bits per pixel, no
    // compression, 2835 pixels per metre both ways, and no palette.
    u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(pixels); u32(2835); u32(2835); u32(0); u32(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A 24-bit bitmap stores each pixel as blue, green, red. A border pixel halves each
            // channel, so (0x40, 0x80, 0x40) becomes (0x20, 0x40, 0x20) on the edge.
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            bmp.push_back(char(edge ? b / 2 : b));
            bmp.push_back(char(edge ? g / 2 : g));
            bmp.push_back(char(edge ? r / 2 : r));
        }
    return bmp;
}

std::string page(const std::string& heading, const std::string& body)
{
    // The heading serves as both the document title and the h1, and lines end in CRLF. Neither
    // heading nor body is escaped, so both must already be valid markup.
    return "<html>\r\n<head><title>" + heading + "</title></head>\r\n<body>\r\n<h1>" + heading +
           "</h1>\r\n" + body + "\r\n</body>\r\n</html>\r\n";
}

TPageNode* addPage(TNode* parent, const std::string& title, const std::string& body, const std::string& notes = {})
{
    // An empty body is allowed here because setBody later replaces the whole source.
    auto* p = add<TPageNode>(parent, title);
    p->Source().SetText(page(title, body));
    // Notes go into the outline text only when given. They are wrapped in a paragraph but not
    // escaped, so the "<b>" in the notes page stays bold.
    if (!notes.empty())
        p->OutlineText().SetText("<p>" + notes + "</p>");
    return p;
}

// A link that moves the show to node, as the page editor's Jump writes it:
// by id, so that a retitled node keeps its links.
std::string jump(const TNode* node, const std::string& text)
{
    char id[16];
    // The id is written in lowercase hex without leading zeros, so id 1004 (the menu) gives
    // "id=3ec". The 16 bytes hold "id=", up to eight hex digits and the terminator.
    std::snprintf(id, sizeof id, "id=%x", static_cast<uint32_t>(node->ID()));
    // The link text is inserted unescaped.
    return "<a href=\"javascript:window.external.jumpTo('" + std::string(id) + "')\">" + text + "</a>";
}

// The way on from a chapter's page and the way back to the menu.
std::string onward(const TNode* next, const std::string& nextText, const TNode* menu)
{
    return "<p>" + jump(next, nextText) + " &middot; " + jump(menu, "Back to the menu") + "</p>";
}

// A page's text once the nodes it links to exist.
void setBody(TPageNode* p, const std::string& body)
{
    // The heading comes from the page's current Title, and the old source is discarded, not
    // appended to.
    p->Source().SetText(page(p->Title(), body));
}

TRootNode* newRoot(TFileNode* file, const std::string& title, uint8_t defaultView)
{
    auto* root = add<TRootNode>(file, title);
    // SetTitle is called again here, so the root carries its title whether or not add set one.
    root->SetTitle(title);
    root->SetBgColor(0x8000000F);
    root->SetSelectionColor(0x8000000D);
    root->SetFontColor(0);
    root->SetDefaultView(defaultView);
    // The date is the whole-number part of kSampleTime.
    root->SetDate(46000.0);
    // The collapsed glyph has green as its strongest channel, the expanded glyph blue.
    root->CollapsedGlyph().SetBitmap(iconBitmap(0x40, 0x80, 0x40));
    root->ExpandedGlyph().SetBitmap(iconBitmap(0x40, 0x40, 0x80));
    return root;
}

// The nodes are created before any body is written because jump needs the id of its target. Ids
// run in creation order: file 1001, root 1002, welcome 1003, menu 1004, up to thanks at 1016.
std::unique_ptr<TFileNode> presentation()
{
    auto file = std::make_unique<TFileNode>();
    file->SetID(++g_nextId);
    file->SetTimes(kSampleTime, kSampleTime);
    TRootNode* root = newRoot(file.get(), "Guided Tour", 0);
    root->SetCustomerName("Sample customer");
    root->SetParticipants("Everyone");
    root->SetNotes(u"Notes of the whole presentation: one sample of every kind of node.");

    // The nodes first, so that every page can link to any of them.
    auto* welcome = addPage(root, "Welcome", {}, "Greet the audience and say what the tour covers.");
    welcome->Icon().SetBitmap(iconBitmap(0xE0, 0xA0, 0x20));
    auto* menu = addPage(root, "Main menu", {}, "The show comes back here after each chapter.");
    menu->SetHasMenu(true);

    auto* basics = addPage(menu, "Basics", {}, "Keep it short.");
    auto* pages = addPage(basics, "Pages", {});
    auto* styles = addPage(basics, "Styles", {});
    styles->SetCSSFileName("tour.css");
    auto* sized = addPage(basics, "Fixed size", {});
    sized->SetWidth(640);
    sized->SetHeight(480);
    sized->SetScrollbars(false); // as a fixed-size page always reads back

    auto* details = addPage(menu, "Details", {});
    auto* notes = addPage(details, "Notes", {}, "Notes are <b>HTML</b> too.");
    auto* scripts = addPage(details, "Scripts", {});

    auto* outside = addPage(menu, "Outside", {});
    // Both outside nodes hang under the "Outside" chapter. Outside's onward link leads to url.
    auto* url = add<TURLNode>(outside, "Project site");
    url->SetUrl("http://localhost/");
    auto* launcher = add<TApplicationNode>(outside, "Text editor");
    launcher->SetFileName("/usr/bin/xdg-open");

    auto* questions = addPage(root, "Questions", {});
    auto* thanks = addPage(root, "Thank you", {}, "Close the show with Esc.");

    setBody(welcome,
        "<p>This tour shows what a presentation can hold: pages, a menu with chapters, a web address and a "
        "program.</p>\r\n"
        "<p>Space, Enter or the right arrow move the show on, the left arrow goes back, Home comes back here; "
        "the links on the pages jump. Rest the pointer at the left edge for the list of every page. Esc ends "
        "the show.</p>\r\n"
        "<p><a href=\"javascript:window.external.jumpTo(window.external.nextNode)\">Start</a></p>");
    // Each chapter is listed with a jump link, and the way on to the questions comes last.
    setBody(menu,
        "<p>Choose a chapter; each one ends back here.</p>\r\n<ul>\r\n"
        "<li>" + jump(basics, "Basics") + ": pages, style sheets and sizes</li>\r\n"
        "<li>" + jump(details, "Details") + ": notes and scripts</li>\r\n"
        "<li>" + jump(outside, "Outside") + ": a web address and a program</li>\r\n</ul>\r\n"
        "<p>Done with the chapters? " + jump(questions, "On to the questions") + "</p>");
    // Each chapter page links to the next in reading order and back to the menu. Sized leads into
    // details and scripts into outside, which chains the three chapters.
    setBody(basics, "<p>The first chapter: what a page is.</p>\r\n" + onward(pages, "Next: Pages", menu));
    setBody(pages, "<p>Every page is HTML composed in memory.</p>\r\n" + onward(styles, "Next: Styles", menu));
    setBody(styles, "<p>Pages may share a style sheet.</p>\r\n" + onward(sized, "Next: Fixed size", menu));
    setBody(sized, "<p>A page of 640 by 480 pixels.</p>\r\n" + onward(details, "Next chapter: Details", menu));
    setBody(details, "<p>The second chapter: what goes with a page.</p>\r\n" + onward(notes, "Next: Notes", menu));
    setBody(notes, "<p>Each page carries notes for the speaker.</p>\r\n" + onward(scripts, "Next: Scripts", menu));
    setBody(scripts,
        "<p>Pages steer the show through window.external: every link of this tour is such a script.</p>\r\n" +
            onward(outside, "Next chapter: Outside", menu));
    setBody(outside,
        "<p>The third chapter: what lies outside the presentation. The show moves on to a web address, then "
        "to a program.</p>\r\n" + onward(url, "Next: Project site", menu));
    // launcher is not a TPageNode, so setBody cannot be used. Its source is built with page() and
    // a literal title, which must be kept equal to the node's title by hand.
    launcher->Source().SetText(page("Text editor",
        "<p>The launcher starts a program beside the show.</p>\r\n" +
            onward(questions, "On to the questions", menu)));
    // Neither closing page has an onward link, and no page here links to thanks by id.
    setBody(questions, "<p>Questions?</p>\r\n<p>" + jump(menu, "Back to the menu") + "</p>");
    setBody(thanks, "<p>Thank you for watching.</p>\r\n<p>" + jump(welcome, "Back to the start") + "</p>");
    return file;
}

// The toolbox has two roots, both with default view 4. Its ids continue from the presentation's
// counter, starting at 1017.
std::unique_ptr<TFileNode> toolbox()
{
    auto file = std::make_unique<TFileNode>();
    file->SetID(++g_nextId);
    file->SetTimes(kSampleTime, kSampleTime);

    TRootNode* pages = newRoot(file.get(), "Pages", 4);
    // The empty page still gets an empty paragraph as its body.
    addPage(pages, "Empty page", "<p></p>");
    // Starting pages in the presentation's style: plain markup, so that
    // the page editor edits them as text.
    const std::string style(kPresentationStyleReference);
    // Unlike page(), this adds no h1 of its own; the body markup brings its heading. The class
    // attribute appears only when bodyClass is not empty, so "Title and bullets" gets a plain body
    // tag.
    auto styled = [&](const std::string& title, const std::string& bodyClass, const std::string& body) {
        auto* p = add<TPageNode>(pages, title);
        p->Source().SetText("<html>\r\n<head><title>" + title + "</title></head>\r\n<body" +
                            (bodyClass.empty() ? "" : " class=\"" + bodyClass + "\"") + ">\r\n" + body +
                            "\r\n</body>\r\n</html>\r\n");
        p->SetCSSFileName(style);
        return p;
    };
    styled("Title and subtitle", "title-page",
           "<h1>Title of the presentation</h1>\r\n<p class=\"subtitle\">Subtitle, speaker and date</p>");
    styled("Title and bullets", "",
           "<h1>Title</h1>\r\n<ul>\r\n<li>First point</li>\r\n<li>Second point</li>\r\n<li>Third point</li>\r\n</ul>");
    styled("Two columns", "",
           "<h1>Title</h1>\r\n<div class=\"columns\">\r\n<div>\r\n<h2>Left</h2>\r\n<p>Text of the left column.</p>\r\n"
           "</div>\r\n<div>\r\n<h2>Right</h2>\r\n<p>Text of the right column.</p>\r\n</div>\r\n</div>");
    styled("Section divider", "section", "<h1>Section</h1>\r\n<p>What this part is about</p>");
    // This wizard and the picture element wizard are the only nodes given a DLL file name. The
    // other wizards set only a function name, and some also set parameters.
    auto* pageWizard = add<TPageWizardNode>(pages, "New page wizard");
    pageWizard->SetDLLFileName("<apppath>/wizards/pages.htm");
    pageWizard->SetFuncName("NewEmptyDocument");
    pageWizard->SetInParams("title=Untitled");
    // The wizards that ask: an HTML file to import, a link, a picture.
    add<TPageWizardNode>(pages, "Page from an HTML file")->SetFuncName("ImportDocument");
    add<TPageWizardNode>(pages, "Link")->SetFuncName("NewUrlLink");
    auto* picturePage = add<TPageWizardNode>(pages, "Picture page");
    picturePage->SetFuncName("FileOpenDialog");
    picturePage->SetInParams(
        "Preview=Yes; Filter=\"Pictures (*.png;*.jpg;*.gif)|*.png;*.jpg;*.gif|All files (*.*)|*.*\"");
    picturePage->Source().SetText(page("Picture", "<img src=\"%%wizard-input%%\" alt=\"\">"));
    auto* captioned = add<TPageWizardNode>(pages, "Picture with caption");
    captioned->SetFuncName("FileOpenDialog");
    // The captioned wizard copies the picture page's parameters, so changing the filter once
    // changes both wizards.
    captioned->SetInParams(picturePage->InParams());
    captioned->SetCSSFileName(style);
    // This source is written out in full rather than through page() or styled. That lets its head
    // title ("Picture") differ from its h1 ("Title") and its body hold a figure.
    captioned->Source().SetText(
        "<html>\r\n<head><title>Picture</title></head>\r\n<body>\r\n<h1>Title</h1>\r\n<figure>\r\n"
        "<img src=\"%%wizard-input%%\" alt=\"\">\r\n<figcaption>Caption of the picture</figcaption>\r\n</figure>\r\n"
        "</body>\r\n</html>\r\n");

    TRootNode* elements = newRoot(file.get(), "Elements", 4);
    add<TElementNode>(elements, "Horizontal rule")->Source().SetText("<hr>");
    add<TElementNode>(elements, "Next button")->Source().SetText(
        "<button onclick=\"window.external.jumpTo(window.external.nextNode)\">Next</button>");
    auto* elementWizard = add<TElementWizardNode>(elements, "Picture wizard");
    elementWizard->SetDLLFileName("<apppath>/wizards/picture.htm");
    elementWizard->SetFuncName("CreateImageElement");
    elementWizard->SetInParams("X=20; Y=20");
    add<TElementWizardNode>(elements, "Link wizard")->SetFuncName("CreateUrlElement");
    return file;
}

bool save(TFileNode& file, const std::string& path)
{
    // The file name is set before StampProvenance and SaveDocument run. Neither this function nor
    // main creates OUTDIR, so it must already exist.
    file.SetFileName(path);
    file.StampProvenance();
    if (!SaveDocument(path, &file)) {
        std::fprintf(stderr, "Failed to save file %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 for a failed save or any std::exception, 0 only when both
    // files are saved.
    if (argc != 2) {
        std::fprintf(stderr, "usage: pavilo-samplegen OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    try {
        // Both documents are built before anything is saved, so an exception while building means
        // save is never called.
        auto tour = presentation();
        auto tools = toolbox();
        // The && stops after a failed Tour.pvp save, so Toolbox.pvt is then not attempted.
        return save(*tour, dir + "/Tour.pvp") && save(*tools, dir + "/Toolbox.pvt") ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
