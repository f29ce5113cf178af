// Documents of every format version, written by the fixture writer from the
// stored layouts, read by the program's loader.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "model/PVPObjModel.h"
#include "support/FixtureWriter.h"
#include "model/stream/StrmPers.h"

using namespace pavilo;
using namespace pavilo::testing;
using K = TFixtureKind;

namespace {

// Every load uses the same path, so later checks can look for it: the file name on the loaded file
// node and the file name inside read-error messages.
TLoadedDocument load(const std::string& bytes)
{
    return LoadDocumentFromBytes(bytes, "/docs/Old.pvp");
}

// The node reached by child indexes from the top, as the class asked for.
template <class T>
T* at(TNode* top, std::initializer_list<int> path)
{
    // Each index picks a child of the node reached so far, so {0, 1} is the second child of the
    // first child of top; an empty path returns top itself.
    TNode* n = top;
    for (int i : path)
        n = n->Items(i);
    // dynamic_cast gives null when the node has another class, so callers ASSERT_NE on the result
    // to check the class read from the bytes as well as the position.
    return dynamic_cast<T*>(n);
}

// Takes the title by value so that both literals and built strings such as "e" plus a tab name can
// be passed; the copy is then moved into the node.
TFixtureNode titled(K kind, std::string title)
{
    TFixtureNode n = FixtureNode(kind);
    n.Title = std::move(title);
    return n;
}

// The top record of files before version 8: a root, or a tool tab.
TFixtureNode oldRoot(std::vector<TFixtureNode> children)
{
    // Every old root is titled Old, which the V1, V5 and sample cases expect back after loading.
    TFixtureNode root = titled(K::Root, "Old");
    root.Children = std::move(children);
    return root;
}

// After a load only the top node may carry the modified flag. Each child's subtree is walked with
// ForEachNode, and any flagged node is reported by its class name.
void expectNoModifiedBelowTop(TNode* top)
{
    for (TNode* child : top->Children())
        child->ForEachNode([](TNode* n) { EXPECT_FALSE(n->Modified()) << n->ClassName(); });
}

} // namespace

// ---- the sample-like presentation in every version

class SampleLikeInEveryVersion : public ::testing::TestWithParam<int> {};

TEST_P(SampleLikeInEveryVersion, LoadsWithTheFieldsOfItsVersion)
{
    const int v = GetParam();
    // The writer emits only the fields that version v stores, so each expectation below of the
    // form v >= n marks a field first stored in version n; below n the loader's default is
    // expected.
    TLoadedDocument doc = load(SampleLikeDocument(v));
    EXPECT_EQ(doc.Version, v);
    // The loader returns a file node on top for every version here, including those whose top
    // record was a root; this cast checks that.
    auto* file = dynamic_cast<TFileNode*>(doc.Node.get());
    ASSERT_NE(file, nullptr);
    // The file name comes from the path handed to the loader, not from the bytes.
    EXPECT_EQ(file->FileName(), "/docs/Old.pvp");
    EXPECT_EQ(file->Title(), "Old");
    // Older files had a root on top; the converted document opens as modified.
    EXPECT_EQ(file->Modified(), v <= 7);
    // A conversion leaves exactly one modified node, the file node it creates; from version 8 the
    // file node is read from the bytes and nothing is modified. ModifiedCountsHold checks the
    // counters agree with the flags.
    EXPECT_EQ(file->ModifiedNodeCount(), v <= 7 ? 1 : 0);
    EXPECT_TRUE(ModifiedCountsHold(file));
    // The file node's ID and product name are only read from version 8; a file node created during
    // conversion keeps 0 and an empty string.
    EXPECT_EQ(file->ID(), v >= 8 ? 1 : 0);
    EXPECT_EQ(file->ProductName(), v >= 8 ? "Pavilo" : "");
    expectNoModifiedBelowTop(file);
    ASSERT_EQ(file->Count(), 1);

    auto* root = at<TRootNode>(file, {0});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Title(), "Tour");
    // IDs are stored from version 5 on; earlier versions leave 0, as the V5 case and
    // idsReadFromZero also expect.
    EXPECT_EQ(root->ID(), v >= 5 ? 2 : 0);
    EXPECT_EQ(root->Author(), v >= 6 ? "Ann" : "");
    // The three colors are stored in every version and come back unchanged, including values with
    // the high bit set.
    EXPECT_EQ(root->BgColor(), 0x8000000Fu);
    EXPECT_EQ(root->FontColor(), 0x00112233u);
    EXPECT_EQ(root->SelectionColor(), 0x8000000Du);
    EXPECT_EQ(root->ExtraText().Text(), v >= 6 ? "extra\r\n" : "");
    EXPECT_EQ(root->CustomerName(), v >= 7 ? "Customer" : "");
    EXPECT_EQ(root->Participants(), v >= 7 ? "All" : "");
    // Notes are compared as a UTF-16 string, so the stored text is widened on load.
    EXPECT_EQ(root->Notes(), v >= 7 ? u"Notes \u00E4" : u"");
    if (v >= 7) {
        // The date is only compared from version 7; for older files no value is asserted.
        EXPECT_EQ(root->Date(), 45000.0);
    }
    // The default view is not stored before version 8 and reads as 1; version 8 and 9 files store
    // it, here as 2.
    EXPECT_EQ(root->DefaultView(), v >= 8 ? 2 : 1);
    EXPECT_EQ(root->CollapsedGlyph().ImageClass(), "TBitmap");
    EXPECT_EQ(root->ExpandedGlyph().ImageBytes(), "BM-expanded");
    ASSERT_EQ(root->Count(), 3);

    auto* page = at<TPageNode>(root, {0});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(page->ID(), v >= 5 ? 3 : 0);
    EXPECT_EQ(page->Title(), "Welcome");
    EXPECT_EQ(page->Width(), 640);
    EXPECT_EQ(page->Height(), 480);
    EXPECT_FALSE(page->Scrollbars());
    EXPECT_EQ(page->IconFilename(), "icon.ico");
    EXPECT_TRUE(page->HasMenu());
    // The panel color is stored from version 3; before that it reads as 0.
    EXPECT_EQ(page->PanelColor(), v >= 3 ? 0x00FF00u : 0u);
    EXPECT_EQ(page->Icon().ImageBytes(), "BM-icon");
    EXPECT_EQ(page->OutlineText().Lines(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(page->CSSFileName(), "style.css");
    // The base URL is stored from version 2; before that it reads as empty.
    EXPECT_EQ(page->BaseUrl(), v >= 2 ? "/docs/" : "");
    EXPECT_EQ(page->Source().Text(), "<html>\r\n<body>Hi</body>\r\n</html>\r\n");
    // ReservedSetting reads 1 when it is not stored (before version 6); from version 6 the stored
    // 3 comes back.
    EXPECT_EQ(page->ReservedSetting(), v >= 6 ? 3 : 1);
    ASSERT_EQ(page->Count(), 2);

    auto* url = at<TURLNode>(page, {0});
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->Url(), "http://example.org/");
    // HideBrowser is stored from version 6; before that it reads false.
    EXPECT_EQ(url->HideBrowser(), v >= 6);

    auto* app = at<TApplicationNode>(page, {1});
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->FileName(), "/usr/bin/true");
    EXPECT_TRUE(app->CloseApplication());
    EXPECT_FALSE(app->AllowChange());
    EXPECT_EQ(app->Source().Text(), "<p>run</p>\r\n");

    auto* wizard = at<TPageWizardNode>(root, {1});
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->DLLFileName(), "wiz.dll");
    EXPECT_EQ(wizard->FuncName(), "NewEmptyDocument");
    EXPECT_EQ(wizard->InParams(), "a=1");
    // Before version 4 only the nested wizard's settings are stored.
    EXPECT_EQ(wizard->Title(), v >= 4 ? "Made" : "TPageWizardNode");
    // The wizard ID is read only from version 5, like every other ID.
    EXPECT_EQ(wizard->ID(), v >= 5 ? 6 : 0);

    auto* element = at<TElementNode>(root, {2});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Source().Text(), "<b>x</b>\r\n");
    // The element wizard is a child of the element, so its Source and the element's Source must
    // stay distinct after loading.
    auto* elementWizard = at<TElementWizardNode>(element, {0});
    ASSERT_NE(elementWizard, nullptr);
    EXPECT_EQ(elementWizard->Source().Text(), "<i>y</i>\r\n");
    EXPECT_EQ(elementWizard->FuncName(), "Table");
    EXPECT_EQ(elementWizard->InParams(), "rows=2");
}

// Range is half-open, so versions 1 through 9 run, named V1 to V9.
INSTANTIATE_TEST_SUITE_P(Versions, SampleLikeInEveryVersion, ::testing::Range(1, 10),
                         [](const auto& info) { return "V" + std::to_string(info.param); });

// ---- particular fields, defaults and conversions

struct OldCase {
    // Used both as the gtest test name and by operator<< in failure output.
    const char* Name;
    // The version the loader must report for these bytes.
    int Version;
    // Builds the document bytes lazily, when the test runs rather than when the case list is
    // built.
    std::function<std::string()> Bytes;
    // Runs after the shared checks in the Loads test, on the file node returned by the loader.
    std::function<void(TFileNode* file)> Check;
};

// Without this, gtest would print a failing OldCase, which holds std::function members, as raw
// bytes instead of its name.
std::ostream& operator<<(std::ostream& os, const OldCase& c)
{
    return os << c.Name;
}

std::vector<OldCase> oldCases()
{
    std::vector<OldCase> cases;

    // The checks after the discarded integer (width, colors, picture) show the loader reads past
    // that integer and keeps the later fields aligned. The root's title is expected to be the
    // content title, Old.
    cases.push_back({"V1OldRootTakesTheContentTitle", 1,
                     [] {
                         TFixtureNode root = oldRoot({});
                         root.DiscardedInteger = 99;
                         root.Width = 300;
                         root.AllowChange = false; // of the scratch content node only
                         root.BgColor = 5;
                         root.FontColor = 6;
                         root.SelectionColor = 7;
                         root.Picture = FixtureBitmap("BM-root");
                         return FixtureDocument(1, root, std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* root = at<TRootNode>(file, {0});
                         ASSERT_NE(root, nullptr);
                         EXPECT_EQ(root->Title(), "Old");
                         // Expected true even though the fixture wrote false; a version 1 root
                         // never takes that flag.
                         EXPECT_TRUE(root->AllowChange());
                         EXPECT_EQ(root->BgColor(), 5u);
                         EXPECT_EQ(root->FontColor(), 6u);
                         EXPECT_EQ(root->SelectionColor(), 7u);
                         EXPECT_EQ(root->Picture().ImageBytes(), "BM-root");
                         // Neither a default view nor an ID exists in version 1, so both show the
                         // loader's defaults.
                         EXPECT_EQ(root->DefaultView(), 1);
                         EXPECT_EQ(root->ID(), 0);
                     }});

    cases.push_back({"V1PageHasNoBaseUrlNorScrollbars", 1,
                     [] {
                         TFixtureNode page = titled(K::Page, "P");
                         page.DiscardedInteger = 42;
                         page.Width = 10;
                         page.AllowChange = false;
                         page.Scrollbars = false; // not stored before version 3
                         page.CSSFileName = "a.css";
                         page.BaseUrl = "not stored";
                         page.Source = "x\r\n";
                         return FixtureDocument(1, oldRoot({page}), std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* page = at<TPageNode>(file, {0, 0});
                         ASSERT_NE(page, nullptr);
                         EXPECT_EQ(page->Title(), "P");
                         EXPECT_EQ(page->Width(), 10);
                         EXPECT_FALSE(page->AllowChange());
                         // Version 1 stores no scrollbar flag, so the loader's default of true
                         // appears although the fixture held false.
                         EXPECT_TRUE(page->Scrollbars());
                         EXPECT_EQ(page->CSSFileName(), "a.css");
                         // The writer leaves the base URL out before version 2, so the fixture's
                         // value is lost and the field reads empty.
                         EXPECT_EQ(page->BaseUrl(), "");
                         EXPECT_EQ(page->Source().Text(), "x\r\n");
                         // ReservedSetting is not stored before version 6 and reads as its default
                         // of 1.
                         EXPECT_EQ(page->ReservedSetting(), 1);
                         // Default values filled in for absent fields do not mark the page
                         // modified.
                         EXPECT_FALSE(page->Modified());
                     }});

    cases.push_back({"V2AddsBaseUrl", 2,
                     [] {
                         TFixtureNode page = titled(K::Page, "P");
                         page.BaseUrl = "/b/";
                         page.Source = "y\r\n";
                         return FixtureDocument(2, oldRoot({page}), std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* page = at<TPageNode>(file, {0, 0});
                         ASSERT_NE(page, nullptr);
                         EXPECT_EQ(page->BaseUrl(), "/b/");
                         // Reading Source right after BaseUrl confirms the version 2 field did not
                         // shift the rest of the record.
                         EXPECT_EQ(page->Source().Text(), "y\r\n");
                     }});

    // A node with both width and height set loads with scrollbars off, even though the file says
    // on. The second node has only a width and scrollbars already off; it shows the flag stays off
    // and the width is kept.
    cases.push_back({"V3FixedSizeClearsScrollbars", 3,
                     [] {
                         TFixtureNode fixed = titled(K::PVNode, "fixed");
                         fixed.Width = 640;
                         fixed.Height = 480;
                         fixed.Scrollbars = true;
                         fixed.PanelColor = 0x123456;
                         TFixtureNode free = titled(K::PVNode, "free");
                         free.Width = 640;
                         free.Scrollbars = false;
                         return FixtureDocument(3, oldRoot({fixed, free}), std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* fixed = at<TPVNode>(file, {0, 0});
                         auto* free = at<TPVNode>(file, {0, 1});
                         ASSERT_TRUE(fixed && free);
                         EXPECT_FALSE(fixed->Scrollbars());
                         EXPECT_EQ(fixed->PanelColor(), 0x123456u);
                         EXPECT_FALSE(free->Scrollbars());
                         EXPECT_EQ(free->Width(), 640);
                     }});

    // A version 2 toolbox has a tool node on top with one root per tab. The loader drops the tool
    // node and puts each tab root directly under a new file node, keeping their order and
    // children.
    cases.push_back({"V2ToolboxLosesItsToolNode", 2,
                     [] {
                         TFixtureNode tool = titled(K::Tool, "Tools");
                         for (const char* tab : {"A", "B", "C"}) {
                             TFixtureNode root = titled(K::Root, tab);
                             root.Children.push_back(titled(K::Element, std::string("e") + tab));
                             tool.Children.push_back(root);
                         }
                         return FixtureDocument(2, tool, std::nullopt);
                     },
                     [](TFileNode* file) {
                         ASSERT_EQ(file->Count(), 3);
                         const char* titles[] = {"A", "B", "C"};
                         for (int i = 0; i < 3; ++i) {
                             auto* root = at<TRootNode>(file, {i});
                             ASSERT_NE(root, nullptr);
                             EXPECT_EQ(root->Title(), titles[i]);
                             EXPECT_EQ(root->DefaultView(), 1);
                             auto* element = at<TElementNode>(root, {0});
                             ASSERT_NE(element, nullptr);
                             EXPECT_EQ(element->Title(), std::string("e") + titles[i]);
                         }
                         // No node anywhere in the tree may keep the tool node class.
                         file->ForEachNode(
                             [](TNode* n) { EXPECT_NE(n->ClassId(), TNodeClass::ncToolNode2); });
                         // Dropping the tool node and adding a file node is a change, so the file
                         // opens modified.
                         EXPECT_TRUE(file->Modified());
                     }});

    for (int v = 1; v <= 3; ++v) {
        // Each version gets its own name because gtest takes the test name from Name and names
        // must be unique.
        cases.push_back({v == 1 ? "V1PageWizardBody" : v == 2 ? "V2PageWizardBody" : "V3PageWizardBody", v,
                         [v] {
                             TFixtureNode body = FixtureNode(K::Wizard);
                             body.Title = "body";
                             body.DLLFileName = "w.dll";
                             body.FuncName = "NewEmptyDocument";
                             body.InParams = "p=1";
                             // This child of the body is expected to vanish: the Count of 1 below
                             // leaves only the wizard's own child.
                             body.Children.push_back(titled(K::Page, "dropped"));
                             // Before version 4 the wizard's own title and CSS file are not
                             // written, so these values must not come back.
                             TFixtureNode wizard = titled(K::PageWizard, "not stored");
                             wizard.CSSFileName = "not stored";
                             wizard.Body.push_back(body);
                             wizard.Children.push_back(titled(K::Page, "own child"));
                             return FixtureDocument(v, oldRoot({wizard}), std::nullopt);
                         },
                         [](TFileNode* file) {
                             auto* wizard = at<TPageWizardNode>(file, {0, 0});
                             ASSERT_NE(wizard, nullptr);
                             EXPECT_EQ(wizard->DLLFileName(), "w.dll");
                             EXPECT_EQ(wizard->FuncName(), "NewEmptyDocument");
                             EXPECT_EQ(wizard->InParams(), "p=1");
                             // With no stored title, the title falls back to the class name.
                             EXPECT_EQ(wizard->Title(), "TPageWizardNode");
                             EXPECT_EQ(wizard->CSSFileName(), "");
                             // Source, ReservedSetting and ID are not stored for these versions
                             // and read as their defaults.
                             EXPECT_EQ(wizard->Source().Text(), "");
                             EXPECT_EQ(wizard->ReservedSetting(), 1);
                             EXPECT_EQ(wizard->ID(), 0);
                             EXPECT_FALSE(wizard->Modified());
                             ASSERT_EQ(wizard->Count(), 1);
                             EXPECT_EQ(at<TPageNode>(wizard, {0})->Title(), "own child");
                         }});
    }

    // When the body record is a page rather than a wizard, no DLL settings are taken, and the body
    // does not become a child of the wizard.
    cases.push_back({"V3PageWizardBodyOfAnotherKindGivesNoSettings", 3,
                     [] {
                         TFixtureNode body = titled(K::Page, "body");
                         TFixtureNode wizard = FixtureNode(K::PageWizard);
                         wizard.Body.push_back(body);
                         return FixtureDocument(3, oldRoot({wizard}), std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* wizard = at<TPageWizardNode>(file, {0, 0});
                         ASSERT_NE(wizard, nullptr);
                         EXPECT_EQ(wizard->FuncName(), "");
                         EXPECT_EQ(wizard->Count(), 0);
                     }});

    // From version 4 the wizard stores its own title, CSS file, base URL, source and DLL settings
    // directly, with no nested body.
    cases.push_back({"V4FlatPageWizard", 4,
                     [] {
                         TFixtureNode wizard = titled(K::PageWizard, "W4");
                         wizard.CSSFileName = "w.css";
                         wizard.BaseUrl = "/w/";
                         wizard.Source = "<p>w</p>\r\n";
                         wizard.DLLFileName = "w.dll";
                         wizard.FuncName = "F";
                         wizard.InParams = "i";
                         return FixtureDocument(4, oldRoot({wizard}), std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* wizard = at<TPageWizardNode>(file, {0, 0});
                         ASSERT_NE(wizard, nullptr);
                         EXPECT_EQ(wizard->Title(), "W4");
                         EXPECT_EQ(wizard->CSSFileName(), "w.css");
                         EXPECT_EQ(wizard->BaseUrl(), "/w/");
                         EXPECT_EQ(wizard->Source().Text(), "<p>w</p>\r\n");
                         EXPECT_EQ(wizard->DLLFileName(), "w.dll");
                         EXPECT_EQ(wizard->FuncName(), "F");
                         EXPECT_EQ(wizard->InParams(), "i");
                     }});

    // Each of seven node kinds is written under its version 4 class name and must load as the
    // matching class, in the written order.
    cases.push_back({"V4OldNamesOfEveryKind", 4,
                     [] {
                         TFixtureNode url = titled(K::URL, "u");
                         url.Url = "http://x/";
                         TFixtureNode app = titled(K::Application, "a");
                         app.FileName = "/bin/a";
                         app.CloseApplication = true;
                         TFixtureNode element = titled(K::Element, "e");
                         element.Source = "e\r\n";
                         TFixtureNode elementWizard = titled(K::ElementWizard, "ew");
                         elementWizard.FuncName = "EW";
                         TFixtureNode wizard = titled(K::Wizard, "w");
                         wizard.FuncName = "OW";
                         return FixtureDocument(
                             4,
                             oldRoot({url, app, element, elementWizard, wizard, titled(K::PVNode, "pv"),
                                      FixtureNode(K::Node)}),
                             std::nullopt);
                     },
                     [](TFileNode* file) {
                         TNode* root = file->Items(0);
                         ASSERT_EQ(root->Count(), 7);
                         const TNodeClass classes[] = {TNodeClass::ncURLNode,     TNodeClass::ncApplicationNode,
                                                       TNodeClass::ncElementNode, TNodeClass::ncElementWizardNode,
                                                       TNodeClass::ncWizardNode,  TNodeClass::ncPVNode,
                                                       TNodeClass::ncNode};
                         for (int i = 0; i < 7; ++i)
                             EXPECT_EQ(root->Items(i)->ClassId(), classes[i]) << i;
                         EXPECT_EQ(at<TURLNode>(root, {0})->Url(), "http://x/");
                         EXPECT_EQ(at<TApplicationNode>(root, {1})->FileName(), "/bin/a");
                         EXPECT_TRUE(at<TApplicationNode>(root, {1})->CloseApplication());
                         EXPECT_EQ(at<TElementNode>(root, {2})->Source().Text(), "e\r\n");
                         EXPECT_EQ(at<TElementWizardNode>(root, {3})->FuncName(), "EW");
                         EXPECT_EQ(at<TWizardNode>(root, {4})->FuncName(), "OW");
                         EXPECT_EQ(at<TPVNode>(root, {5})->Title(), "pv");
                     }});

    // Version 5 stores IDs, but a stored 0 is kept rather than replaced; a nonzero ID such as 9 is
    // kept as well. AllowChange is read from the bytes, and Author, stored only from version 6,
    // reads empty.
    cases.push_back({"V5KeepsIdZeroAndReadsAllowChange", 5,
                     [] {
                         TFixtureNode page = titled(K::Page, "p");
                         TFixtureNode url = titled(K::URL, "u");
                         url.ID = 9;
                         url.AllowChange = false;
                         url.Url = "http://u/";
                         TFixtureNode root = oldRoot({page, url});
                         root.BgColor = 1;
                         return FixtureDocument(5, root, std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* root = at<TRootNode>(file, {0});
                         ASSERT_NE(root, nullptr);
                         EXPECT_EQ(root->ID(), 0);
                         EXPECT_EQ(root->Title(), "Old");
                         EXPECT_EQ(root->BgColor(), 1u);
                         EXPECT_EQ(root->DefaultView(), 1);
                         EXPECT_EQ(at<TPageNode>(root, {0})->ID(), 0);
                         auto* url = at<TURLNode>(root, {1});
                         EXPECT_EQ(url->ID(), 9);
                         EXPECT_FALSE(url->AllowChange());
                         EXPECT_EQ(url->Url(), "http://u/");
                         EXPECT_EQ(url->Author(), "");
                     }});

    cases.push_back({"V6AddsAuthorTimesHideBrowserExtraTextAndPageTail", 6,
                     [] {
                         TFixtureNode zero = titled(K::Page, "zero");
                         // A page with ID 11 and a zero ReservedSetting, next to the discarded
                         // fields, checks that the fields after them still line up.
                         zero.ID = 11;
                         zero.ReservedSetting = 0;
                         zero.DiscardedBoolean = true;
                         zero.DiscardedInteger = 99;
                         TFixtureNode wide = titled(K::Page, "wide");
                         wide.ID = 12;
                         wide.ReservedSetting = 300; // low 8 bits: 44
                         wide.Author = "Bo";
                         wide.CreationTime = 1.5;
                         wide.ModificationTime = 2.5;
                         wide.HideBrowser = true;
                         TFixtureNode root = oldRoot({zero, wide});
                         root.ID = 10;
                         root.DiscardedInteger = 77;
                         root.ExtraText = "a\nb";
                         return FixtureDocument(6, root, std::nullopt);
                     },
                     [](TFileNode* file) {
                         auto* root = at<TRootNode>(file, {0});
                         ASSERT_NE(root, nullptr);
                         // Line breaks are normalised: the bare LF becomes CR LF and a final CR LF
                         // is added, so "a\nb" reads as a, CR LF, b, CR LF.
                         EXPECT_EQ(root->ExtraText().Text(), "a\r\nb\r\n");
                         EXPECT_EQ(root->DefaultView(), 1);
                         // Customer fields are stored only from version 7 and read empty here.
                         EXPECT_EQ(root->CustomerName(), "");
                         auto* zero = at<TPageNode>(root, {0});
                         auto* wide = at<TPageNode>(root, {1});
                         // A stored 0 is replaced by 1, the same value used when nothing is
                         // stored. The wide page keeps only the low byte of 300, that is 300 − 256
                         // = 44.
                         EXPECT_EQ(zero->ReservedSetting(), 1);
                         EXPECT_EQ(wide->ReservedSetting(), 44);
                         EXPECT_EQ(wide->Author(), "Bo");
                         EXPECT_EQ(wide->CreationTime(), 1.5);
                         EXPECT_EQ(wide->ModificationTime(), 2.5);
                         EXPECT_TRUE(wide->HideBrowser());
                         EXPECT_FALSE(zero->HideBrowser());
                         // Nonzero IDs are kept; only stored zeros are candidates for a new ID in
                         // version 6 and later.
                         EXPECT_EQ(wide->ID(), 12);
                     }});

    // In version 7 a root is still on top. The loader wraps it in a new file node, which is
    // modified, has ID 0 and is a presentation, while the root keeps its ID and the version 7
    // fields. The discarded string between them must be skipped.
    cases.push_back({"V7RootOnTopBecomesOnlyChildOfAFileNode", 7,
                     [] {
                         TFixtureNode root = oldRoot({titled(K::Page, "p")});
                         root.ID = 20;
                         root.DiscardedString = "junk";
                         root.CustomerName = "C";
                         root.Date = 44000.5;
                         root.Participants = "P";
                         root.Notes = "caf\xE9"; // Windows-1252 from the original platform
                         return FixtureDocument(7, root, std::nullopt);
                     },
                     [](TFileNode* file) {
                         ASSERT_EQ(file->Count(), 1);
                         auto* root = at<TRootNode>(file, {0});
                         ASSERT_NE(root, nullptr);
                         EXPECT_EQ(root->ID(), 20);
                         EXPECT_EQ(root->DefaultView(), 1);
                         EXPECT_EQ(root->CustomerName(), "C");
                         EXPECT_EQ(root->Date(), 44000.5);
                         EXPECT_EQ(root->Participants(), "P");
                         // The single-byte character written on the fixture must come back as the
                         // same code point in the UTF-16 notes.
                         EXPECT_EQ(root->Notes(), u"caf\u00E9");
                         EXPECT_TRUE(file->Modified());
                         EXPECT_EQ(file->ID(), 0);
                         EXPECT_EQ(file->FileKind(), fkPresentation);
                     }});

    cases.push_back({"V7DateStoredAsWholeDays", 7,
                     [] {
                         // A date-time slot holding an integer reads as whole days.
                         TFixtureBytes bytes;
                         // The record is spelled out field by field in the order the loader reads
                         // a version 7 root: the signature, the class name, the node fields, then
                         // the root fields, with an integer where the date goes.
                         bytes.Raw(FixtureSignature(7)).Str("TRootNode");
                         bytes.Int(1).Bool(true).Str("").Date(0).Date(0); // TNode
                         bytes.Int(0).Int(0).Int(0).Str("R").Int(0).Str("").Str("").Str("");
                         bytes.Int(40000); // Date as an integer
                         bytes.Str("").Str("");
                         // Three empty object records and an empty list close the record, so it
                         // ends where the loader expects it to.
                         for (int i = 0; i < 3; ++i)
                             bytes.Raw(EmptyObjectRecord());
                         bytes.ListBegin().ListEnd();
                         return bytes.Bytes();
                     },
                     [](TFileNode* file) { EXPECT_EQ(at<TRootNode>(file, {0})->Date(), 40000.0); }});

    cases.push_back({"V8StoresDefaultViewAndTrailer", 8,
                     [] {
                         TFixtureNode root = titled(K::Root, "R");
                         root.ID = 2;
                         // Only the low byte of the stored default view is kept: 0x105 reads as 5.
                         root.DefaultView = 0x105; // low 8 bits: 5
                         TFixtureNode file = FixtureNode(K::File);
                         file.ID = 1;
                         file.Children.push_back(root);
                         TFixtureTrailer trailer;
                         // The six trailer strings are read in order into the three reserved
                         // fields, the product name, the product version and the file version.
                         trailer.Strings = {"r1", "r2", "r3", "Prod", "1.2", "1.2.3.4"};
                         return FixtureDocument(8, file, trailer);
                     },
                     [](TFileNode* file) {
                         EXPECT_EQ(at<TRootNode>(file, {0})->DefaultView(), 5);
                         EXPECT_EQ(file->Reserved1(), "r1");
                         EXPECT_EQ(file->Reserved3(), "r3");
                         EXPECT_EQ(file->ProductName(), "Prod");
                         EXPECT_EQ(file->ProductVersion(), "1.2");
                         EXPECT_EQ(file->FileVersion(), "1.2.3.4");
                         // In version 8 the file node itself is stored, so nothing needs
                         // converting and the file opens unmodified.
                         EXPECT_FALSE(file->Modified());
                     }});

    // An application node with AllowChange false still loads its file name and close flag as
    // stored.
    cases.push_back({"V8LauncherKeepsValuesWhenChangeIsNotAllowed", 8,
                     [] {
                         TFixtureNode app = titled(K::Application, "a");
                         app.ID = 3;
                         app.AllowChange = false;
                         app.FileName = "/opt/tool";
                         app.CloseApplication = true;
                         TFixtureNode root = titled(K::Root, "R");
                         root.ID = 2;
                         root.Children.push_back(app);
                         TFixtureNode file = FixtureNode(K::File);
                         file.ID = 1;
                         file.Children.push_back(root);
                         // No trailer argument is given, so the writer uses its default trailer.
                         return FixtureDocument(8, file);
                     },
                     [](TFileNode* file) {
                         auto* app = at<TApplicationNode>(file, {0, 0});
                         ASSERT_NE(app, nullptr);
                         EXPECT_FALSE(app->AllowChange());
                         EXPECT_EQ(app->FileName(), "/opt/tool");
                         EXPECT_TRUE(app->CloseApplication());
                     }});

    return cases;
}

class OldVersionCase : public ::testing::TestWithParam<OldCase> {};

TEST_P(OldVersionCase, Loads)
{
    const OldCase& c = GetParam();
    // Bytes is called here, so each case's document is built only when its own test runs.
    TLoadedDocument doc = load(c.Bytes());
    EXPECT_EQ(doc.Version, c.Version);
    auto* file = dynamic_cast<TFileNode*>(doc.Node.get());
    ASSERT_NE(file, nullptr);
    // These shared checks run before the case's own Check, for every case.
    expectNoModifiedBelowTop(file);
    c.Check(file);
}

// oldCases() is evaluated once, when the tests are registered, and each case's Name becomes its
// test name.
INSTANTIATE_TEST_SUITE_P(Cases, OldVersionCase, ::testing::ValuesIn(oldCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- stored ids 0

namespace {

// Ids 0 read from documents of the version; NewNodeId may itself give 0, so
// a few loads a few milliseconds apart are looked at.
std::vector<int32_t> idsReadFromZero(int version)
{
    TFixtureNode page = titled(K::Page, "p");
    TFixtureNode root = oldRoot({page});
    std::string bytes = FixtureDocument(version, root, std::nullopt);
    std::vector<int32_t> ids;
    // Each of the four attempts records the root ID and then the page ID, so the vector holds
    // eight values.
    for (int attempt = 0; attempt < 4; ++attempt) {
        TLoadedDocument doc = load(bytes);
        ids.push_back(doc.Node->Items(0)->ID());
        ids.push_back(doc.Node->Items(0)->Items(0)->ID());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return ids;
}

} // namespace

// All eight IDs read from a version 5 document must stay 0.
TEST(OldVersionIds, Version5KeepsZero)
{
    for (int32_t id : idsReadFromZero(5))
        EXPECT_EQ(id, 0);
}

// For versions 6 and 7, at least one of the eight IDs must be nonzero; a single load could happen
// to receive 0.
TEST(OldVersionIds, Versions6To9ReplaceZero)
{
    for (int v : {6, 7}) {
        std::vector<int32_t> ids = idsReadFromZero(v);
        EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [](int32_t id) { return id != 0; })) << v;
    }
    for (int v : {8, 9}) {
        // From version 8 the file node is stored on top, so the document is built with a file node
        // holding a root. All IDs are left at 0.
        TFixtureNode root = titled(K::Root, "R");
        TFixtureNode file = FixtureNode(K::File);
        file.Children.push_back(root);
        std::string bytes = FixtureDocument(v, file);
        bool fresh = false;
        for (int attempt = 0; attempt < 4 && !fresh; ++attempt) {
            TLoadedDocument doc = load(bytes);
            // Either the file node or its root may carry the new ID. The loop stops at the first
            // load that gives a nonzero ID, after at most four loads.
            fresh = doc.Node->ID() != 0 || doc.Node->Items(0)->ID() != 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        EXPECT_TRUE(fresh) << v;
    }
}

// ---- class names outside the version's table

struct NameCase {
    // The format version written in the signature.
    int Version;
    // The class name written in place of the node's own; it must appear in the error message.
    const char* Name;
    bool Nested; // as a child of a valid root rather than on top
};

class UnknownClassName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnknownClassName, FailsToLoad)
{
    // A bare node record has its class name overwritten, so the bytes differ from a valid file
    // only in that name.
    const NameCase& c = GetParam();
    TFixtureNode odd = titled(K::Node, "odd");
    odd.ClassName = c.Name;
    TFixtureNode top = c.Nested ? oldRoot({odd}) : odd;
    // From version 8 a nested case also gets a file node above the root, matching the top record
    // used for those versions elsewhere in these tests.
    if (c.Nested && c.Version >= 8) {
        TFixtureNode file = FixtureNode(K::File);
        file.Children.push_back(top);
        top = file;
    }
    std::string bytes = FixtureDocument(c.Version, top, std::nullopt);
    // Only EReadError is caught: any other exception escapes and fails the test, and a load that
    // returns normally reaches FAIL.
    try {
        load(bytes);
        FAIL() << "loaded a record named " << c.Name;
    } catch (const EReadError& e) {
        // The message must name both the file and the offending class name.
        EXPECT_NE(e.Message().find("Old.pvp"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(c.Name), std::string::npos) << e.Message();
    }
}

// The names look like real class names, or use a lower-case spelling, a trailing space or an empty
// string. Each is tried on top and/or nested, in various versions.
INSTANTIATE_TEST_SUITE_P(Names, UnknownClassName,
                         ::testing::Values(NameCase{5, "TNodeData", false}, NameCase{5, "TNodeData", true},
                                           NameCase{4, "TFileNode", true}, NameCase{4, "TNode", false},
                                           NameCase{1, "TPageNode", true}, NameCase{5, "TToolData", false},
                                           NameCase{7, "TWizardData", true}, NameCase{8, "TToolNode2", true},
                                           NameCase{9, "TWizardNode", true}, NameCase{8, "tpagenode", true},
                                           NameCase{8, "TPageNode ", true}, NameCase{6, "", true}),
                         [](const auto& info) {
                             // Builds a valid and unique test name: for example, NameCase{8,
                             // "TPageNode ", true} at index 10 gives V8_TPageNode__Nested_10. The
                             // empty name at index 11 gives V6__Nested_11.
                             std::string name = "V" + std::to_string(info.param.Version) + "_";
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + (info.param.Nested ? "_Nested" : "_Top") + "_" +
                                    std::to_string(info.index);
                         });
