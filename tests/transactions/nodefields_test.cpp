#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/PVPObjModel.h"
#include "transactions/NodeFields.h"
#include "transactions/TM.h"

using namespace pavilo;

namespace {

// A presentation of two pages editing through one manager.
struct Presentation {
    TTransactionManager tm;
    std::unique_ptr<TFileNode> file = std::make_unique<TFileNode>();
    TRootNode* root = new TRootNode;
    TPageNode* page = new TPageNode;
    TPageNode* other = new TPageNode;

    Presentation()
    {
        root->SetParent(file.get());
        root->SetTransactionManager(&tm);
        for (TPageNode* p : {page, other}) {
            p->SetParent(root);
            p->SetTransactionManager(&tm);
        }
        page->SetTitle("Welcome");
        page->Source().SetText("<p>old</p>");
    }
    ~Presentation() { file.reset(); }
};

bool setSource(TPageNode* page, const char* html)
{
    return ChangeNodeFields(page, [html](TNode& n) {
        static_cast<TPageNode&>(n).Source().SetText(html);
        return true;
    });
}

} // namespace

// A page's new source is one step: undo takes it back, redo brings it again;
// its view state is today's either way.
TEST(NodeFields, APagesSourceChangeUndoesAndRedoes)
{
    Presentation p;
    ASSERT_TRUE(setSource(p.page, "<p>new</p>"));
    EXPECT_EQ(p.page->Source().Text(), "<p>new</p>\r\n");
    ASSERT_TRUE(p.tm.CanUndo());

    p.page->SetViewFlags(vfSelected | vfFocused);
    p.tm.EndTransaction(false);
    EXPECT_EQ(p.page->Source().Text(), "<p>old</p>\r\n");
    EXPECT_EQ(p.page->Title(), "Welcome");
    EXPECT_EQ(p.page->ViewFlags() & (vfSelected | vfFocused), vfSelected | vfFocused);
    p.tm.EndTransaction(true);
    EXPECT_EQ(p.page->Source().Text(), "<p>new</p>\r\n");
}

// Storing what is there already, or an edit that says it changed nothing,
// leaves no step behind.
TEST(NodeFields, NoChangeLeavesNoStep)
{
    Presentation p;
    EXPECT_FALSE(setSource(p.page, "<p>old</p>"));
    EXPECT_FALSE(ChangeNodeFields(p.page, [](TNode&) { return false; }));
    EXPECT_FALSE(p.tm.CanUndo());
}

// A property change of a page and its root is undone as one step; the
// step goes when its node goes, and a node without a manager just changes.
TEST(NodeFields, SeveralNodesAreOneStepThatLeavesWithItsNode)
{
    Presentation p;
    const std::string title = p.other->Title();
    ASSERT_TRUE(ChangeNodeFields({p.other, p.root}, [&] {
        p.other->SetTitle("Second");
        p.root->SetCustomerName("School");
        return true;
    }));
    p.tm.EndTransaction(false);
    EXPECT_EQ(p.other->Title(), title);
    EXPECT_EQ(p.root->CustomerName(), "");
    p.tm.EndTransaction(true);
    EXPECT_EQ(p.root->CustomerName(), "School");

    delete p.other;
    EXPECT_FALSE(p.tm.CanUndo());
    EXPECT_FALSE(p.tm.CanRedo());

    TPageNode loose;
    EXPECT_TRUE(setSource(&loose, "<p>x</p>"));
    EXPECT_EQ(loose.Source().Text(), "<p>x</p>\r\n");
}
