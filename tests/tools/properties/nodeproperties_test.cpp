/*
 * Checks the node-property helpers against documents built with TTestDocument. It covers which
 * files count as toolboxes, which property tabs each node kind shows and which one opens first,
 * and the formatted id, file name and version texts. It also covers how WriteProperties sends one
 * TPropertyValues bundle to a page, presentation root or tool-tab root depending on the document.
 * The table-driven tests build their nodes first and then loop over cases, streaming a label into
 * each expectation so a failing row can be found.
 */
#include <gtest/gtest.h>

#include "support/TestDocument.h"
#include "tools/properties/NodeProperties.h"

using namespace pavilo;
using namespace pavilo::testing;

TEST(NodeProperties, ToolboxDetection)
{
    struct TCase {
        const char* FileName;
        int Roots;
        bool Toolbox;
    };
    // A name counts by its ".pvt" extension in any letter case, including "?"-prefixed untitled
    // names, while a .pvp file counts only once it has a second root; an empty name or "pvt"
    // without a dot does not count.
    const TCase cases[] = {
        {"/t/Tools.pvt", 1, true},   {"/t/TOOLS.PVT", 1, true},  {"?Untitled.pvt", 1, true},
        {"?Untitled.pvp", 1, false}, {"/t/Show.pvp", 1, false}, {"/t/Show.pvp", 2, true},
        {"", 1, false},              {"/t/pvt", 1, false},
    };
    for (const TCase& c : cases) {
        TTestDocument doc(c.FileName);
        // The document already has one root, so Roots minus one extra roots are added; for
        // example, Roots 2 adds a single TRootNode under the file node.
        for (int i = 1; i < c.Roots; ++i)
            doc.Add<TRootNode>(doc.File.get());
        EXPECT_EQ(IsToolbox(doc.File.get()), c.Toolbox) << c.FileName << " " << c.Roots;
    }
    // A null file must give false rather than fault.
    EXPECT_FALSE(IsToolbox(nullptr));
}

TEST(NodeProperties, TabsPerNodeKind)
{
    TTestDocument show("/docs/Tour.pvp");
    TTestDocument tools("?Untitled.pvt");
    TNode* page = show.AddPage("<p>x</p>");
    TNode* element = show.Add<TElementNode>(page);
    TNode* url = show.Add<TURLNode>();
    TNode* app = show.Add<TApplicationNode>();
    TNode* pageWizard = tools.Add<TPageWizardNode>();
    TNode* elementWizard = tools.Add<TElementWizardNode>();
    // Not attached to any document, so the expectations below show it gets the General tab but no
    // Presentation tab.
    TPageNode loose;

    struct TCase {
        const char* What;
        TNode* Node;
        const char* Caption;
        bool General, Presentation, ToolTab;
        TPropertyTab Active;
    };
    // Every node shows the File tab; when General is hidden, the active tab moves to the one that
    // is visible, while the file node, with neither visible, still reports ptGeneral.
    const TCase cases[] = {
        {"page", page, "Module", true, true, false, ptGeneral},
        {"element", element, "Element", true, true, false, ptGeneral},
        {"url", url, "Module", true, true, false, ptGeneral},
        {"launcher", app, "Module", true, true, false, ptGeneral},
        {"presentation root", show.Root, "General", false, true, false, ptPresentation},
        {"tool tab root", tools.Root, "General", false, false, true, ptToolTab},
        {"page wizard", pageWizard, "Wizard", true, false, true, ptGeneral},
        {"element wizard", elementWizard, "Wizard", true, false, true, ptGeneral},
        {"file node", show.File.get(), "General", false, false, false, ptGeneral},
        {"page outside a document", &loose, "Module", true, false, false, ptGeneral},
    };
    for (const TCase& c : cases) {
        TNodeProperties p = DescribeNode(c.Node);
        EXPECT_EQ(GeneralTabCaption(c.Node), c.Caption) << c.What;
        EXPECT_TRUE(TabVisible(p, ptFile)) << c.What;
        EXPECT_EQ(TabVisible(p, ptGeneral), c.General) << c.What;
        EXPECT_EQ(TabVisible(p, ptPresentation), c.Presentation) << c.What;
        EXPECT_EQ(TabVisible(p, ptToolTab), c.ToolTab) << c.What;
        EXPECT_EQ(ActiveTab(p), c.Active) << c.What;
    }
}

TEST(NodeProperties, ShownTexts)
{
    // Ids show as eight uppercase hex digits; -1 appears as its 32-bit pattern FFFFFFFF.
    EXPECT_EQ(IdText(255), "000000FF");
    EXPECT_EQ(IdText(0), "00000000");
    EXPECT_EQ(IdText(-1), "FFFFFFFF");
    TTestDocument untitled("?Untitled.pvp");
    // The leading "?" and any directory part are dropped from the shown name.
    EXPECT_EQ(ShownFileName(untitled.File.get()), "Untitled.pvp");
    TTestDocument saved("/docs/Tour.pvp");
    EXPECT_EQ(ShownFileName(saved.File.get()), "Tour.pvp");
    saved.File->SetProvenance(4, "1.2");
    saved.File->SetProvenance(5, "1.2.0.7");
    // The values stored under provenance keys 4 and 5 are joined as "first (second)".
    EXPECT_EQ(CreatedWithVersion(saved.File.get()), "1.2 (1.2.0.7)");
}

TEST(NodeProperties, WriteBackFollowsTheDocumentKind)
{
    TPropertyValues values;
    values.Title = "New title";
    values.Author = "Ann";
    values.PresentationAuthor = "Bob";
    values.CustomerName = "ACME";
    values.Participants = "All";
    values.Notes = u"Notes \u00e9";
    values.ToolTabTitle = "Shapes";
    values.ToolTabAuthor = "Cid";

    TTestDocument show("/docs/Tour.pvp");
    show.Root->SetTitle("Tour");
    TPageNode* page = show.AddPage("<p>x</p>");
    // The page takes Title and Author, while the presentation root takes the Presentation,
    // customer, participant and notes fields but keeps its own title "Tour".
    WriteProperties(DescribeNode(page), values);
    EXPECT_EQ(page->Title(), "New title");
    EXPECT_EQ(page->Author(), "Ann");
    EXPECT_EQ(show.Root->Title(), "Tour");
    EXPECT_EQ(show.Root->Author(), "Bob");
    EXPECT_EQ(show.Root->CustomerName(), "ACME");
    EXPECT_EQ(show.Root->Participants(), "All");
    EXPECT_EQ(show.Root->Notes(), u"Notes \u00e9");

    TTestDocument tools("/t/Tools.pvt");
    // In a toolbox the root takes the ToolTab fields instead, and the customer name stays empty.
    WriteProperties(DescribeNode(tools.Root), values);
    EXPECT_EQ(tools.Root->Title(), "Shapes");
    EXPECT_EQ(tools.Root->Author(), "Cid");
    EXPECT_EQ(tools.Root->CustomerName(), "");

    // A locked node keeps its title; the author setter is not gated.
    TPageNode* locked = show.AddPage("<p>y</p>");
    locked->SetTitle("Locked");
    locked->SetAllowChange(false);
    WriteProperties(DescribeNode(locked), values);
    EXPECT_EQ(locked->Title(), "Locked");

    // A description of a null node must be accepted without effect or fault.
    WriteProperties(DescribeNode(nullptr), values);
}

TEST(NodeProperties, PageFieldsFollowTheNodeKind)
{
    TTestDocument show("/docs/Tour.pvp");
    TPageNode* page = show.AddPage("<p>x</p>");
    auto* url = show.Add<TURLNode>();
    auto* app = show.Add<TApplicationNode>();
    auto* element = show.Add<TElementNode>(page);
    struct TCase {
        TNode* Node;
        bool Address, Program, StyleSheet;
    } cases[] = {
        {page, false, false, true},
        {url, true, false, false},
        {app, false, true, true},
        {element, false, false, false},
        {show.Root, false, false, false},
    };
    for (const TCase& c : cases) {
        // Address is offered only for URL nodes, Program only for application nodes, and
        // StyleSheet for pages and application nodes.
        const TPageFields fields = PageFieldsOf(c.Node);
        EXPECT_EQ(fields.Address, c.Address);
        EXPECT_EQ(fields.Program, c.Program);
        EXPECT_EQ(fields.StyleSheet, c.StyleSheet);
    }

    // A locked node keeps its page values too.
    TPropertyValues values;
    // Starts from the node's current values so that only Width and Program differ; Program is
    // written back as the node's FileName.
    values.Page = PageValuesOf(app);
    values.Page.Width = 640;
    values.Page.Program = "/bin/true";
    app->SetAllowChange(false);
    WriteProperties(DescribeNode(app), values);
    EXPECT_EQ(app->Width(), 0);
    EXPECT_EQ(app->FileName(), "");
    app->SetAllowChange(true);
    WriteProperties(DescribeNode(app), values);
    EXPECT_EQ(app->Width(), 640);
    EXPECT_EQ(app->FileName(), "/bin/true");
}
