/*
 * Tests the scripting bridge that a shown page uses to reach the presentation, and how node ids
 * are parsed from script values. The fixture links the external object's node link to a window
 * view link, so the external object's current node is whatever that view points at. Calls go
 * either straight to TExternal or through TScriptHost, which hands out numeric handles for nodes
 * and answers member reads, writes and calls by name. The tests also cover trust: writes from a
 * page to a restricted document are refused, while reading and moving through the show still work.
 */
#include <gtest/gtest.h>

#include "web/PvpMon.h"
#include "web/WBExternalInterface.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// Each test starts the document protocol and builds an example show with a page node with id 26
// under C. The view starts on A, and the external object follows the view. TearDown stops the
// protocol again.
class ExternalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartDocumentProtocol();
        show.File->SetTrusted(true); // made here
        target = AddNode(show.C, "Target", 26);
        target->Source().SetText(std::string_view("<html>\r\n<body>target</body>\r\n"));
        view.SetTarget(&show.A->NodeLink());
        external->NodeLink().SetTarget(&view);
    }
    void TearDown() override { StopDocumentProtocol(); }

    // Both flags must be set, so a node that is only selected or only focused does not count as
    // marked.
    static bool marked(TNode* n) { return (n->ViewFlags() & (vfSelected | vfFocused)) == (vfSelected | vfFocused); }

    TExampleShow show;
    TPageNode* target = nullptr;
    TNodeLink view{TLinkOwnerKind::lokWindow};
    std::shared_ptr<TExternal> external = std::make_shared<TExternal>();
};

// Returns the message of a thrown Exception, or an empty string when nothing was thrown. EXPECT_NE
// against "" therefore asserts that some error occurred. Exceptions of other types are not caught
// and fail the test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

} // namespace

TEST(NodeIdFromVariant, Forms)
{
    // Each case pairs a script value with the id it must yield. A hex form after "id=" is read as
    // hex, so "id=1a" gives 26. A bare decimal "26" also gives 26. "id=ffffffff" wraps in 32 bits
    // to -1.
    struct Case {
        TScriptValue Value;
        int32_t Id;
    } cases[] = {
        {int32_t(26), 26},
        {std::string("id=1a"), 26},
        {std::string(" ID = 0000001A"), 26},
        {std::string("\tid\t=\t1A"), 26},
        {std::string("id=0000001a"), 26},
        {std::string("26"), 26},
        {std::string(" -3 "), -3},
        {std::string("id=ffffffff"), -1},
        {std::string("id=123456789"), 0x12345678}, // at most 8 digits
        {std::string("id="), 0},
        {TScriptObjectArg{int32_t(26)}, 26},
        {TScriptObjectArg{std::string("26")}, 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeIdFromVariant(c.Value), c.Id) << ScriptToString(c.Value);
}

TEST(NodeIdFromVariant, Failures)
{
    // Each of these alternatives is rejected with the same conversion message. Strings that do not
    // parse and an object without an id fail too, but only the presence of an error is checked for
    // them.
    const TScriptValue bad[] = {26.5, int16_t(26), true, TScriptNull{}, std::monostate{}};
    for (const TScriptValue& v : bad)
        EXPECT_EQ(errorOf([&] { NodeIdFromVariant(v); }), "Invalid variant type conversion");
    EXPECT_NE(errorOf([] { NodeIdFromVariant(std::string("id 26")); }), "");
    EXPECT_NE(errorOf([] { NodeIdFromVariant(std::string("twenty")); }), "");
    EXPECT_NE(errorOf([] { NodeIdFromVariant(TScriptObjectArg{}); }), ""); // an object without id
}

// The current node is read from the view link, not from the tree. Cutting C from its parent leaves
// the external still able to follow later retargets, and the test deletes the cut node itself at
// the end.
TEST_F(ExternalTest, CurrentFollowsTheViewEvenWhenTheShownNodeLeavesTheTree)
{
    EXPECT_EQ(external->CurrentNode(), show.A);
    view.SetTarget(&show.C->NodeLink());
    EXPECT_EQ(external->CurrentNode(), show.C);
    show.C->SetParent(nullptr); // cut: the view keeps its link
    view.SetTarget(&show.B->NodeLink());
    EXPECT_EQ(external->CurrentNode(), show.B);
    delete show.C;
}

TEST_F(ExternalTest, ShowOrderMembers)
{
    // With A2 shown, the next node is B, the previous is A1 and the first is A. This is the show's
    // order through the example tree.
    view.SetTarget(&show.A2->NodeLink());
    EXPECT_EQ(external->NextNode(), show.B);
    EXPECT_EQ(external->PrevNode(), show.A1);
    EXPECT_EQ(external->FirstNode(), show.A);
    // With no view target, the navigation members return null, but Base still answers with the
    // root URL.
    view.SetTarget(nullptr);
    EXPECT_EQ(external->CurrentNode(), nullptr);
    EXPECT_EQ(external->NextNode(), nullptr);
    EXPECT_EQ(external->FirstNode(), nullptr);
    EXPECT_EQ(external->Base(), RootUrl());
}

TEST_F(ExternalTest, JumpToEveryFormSelectsTheSameNode)
{
    // The handle is taken from the node handle registry so that the last form refers to target by
    // script node reference rather than by id.
    const THandle handle = TNodeHandles::Instance().HandleOf(target);
    const TScriptValue forms[] = {int32_t(26),   std::string("id=1a"), std::string(" ID = 1A"),
                                  std::string("id=0000001a"), std::string("26"),
                                  TScriptNodeRef{handle, TScriptInterface::siPageNode}};
    for (const TScriptValue& v : forms) {
        // The marks are reset on each pass so that every form is checked from the same start: A
        // marked and target clear.
        show.A->SetViewFlags(vfSelected | vfFocused);
        target->SetViewFlags(0);
        external->JumpTo(v);
        EXPECT_FALSE(marked(show.A));
        EXPECT_TRUE(marked(target));
    }
}

TEST_F(ExternalTest, JumpToUnknownIdOnlyClearsTheCurrentMarks)
{
    // vfExpanded is set as well, to show that an unknown id clears only the selection and focus
    // flags and leaves other view flags alone.
    show.A->SetViewFlags(vfSelected | vfFocused | vfExpanded);
    external->JumpTo(int32_t(999));
    EXPECT_EQ(show.A->ViewFlags(), vfExpanded);
    // The whole file is walked to prove that no node anywhere was left selected or focused.
    std::vector<TNode*> marked;
    show.File->ForEachNode([&](TNode* n) {
        if (n->ViewFlags() & (vfSelected | vfFocused))
            marked.push_back(n);
    });
    EXPECT_TRUE(marked.empty());
}

TEST_F(ExternalTest, FailuresChangeNothing)
{
    show.A->SetViewFlags(vfSelected | vfFocused);
    // A rejected value type throws before anything is touched, so A keeps both of its marks.
    EXPECT_EQ(errorOf([&] { external->JumpTo(26.5); }), "Invalid variant type conversion");
    EXPECT_EQ(errorOf([&] { external->JumpTo(int16_t(26)); }), "Invalid variant type conversion");
    EXPECT_TRUE(marked(show.A));
    // With no view target, JumpTo and Href fail even for the valid id 26.
    view.SetTarget(nullptr);
    EXPECT_NE(errorOf([&] { external->JumpTo(int32_t(26)); }), "");
    EXPECT_NE(errorOf([&] { external->Href(int32_t(26)); }), "");
}

TEST_F(ExternalTest, HrefComposesWithoutMovingTheSelection)
{
    show.A->SetViewFlags(vfSelected | vfFocused);
    // Href renders the target's page into the page buffer and makes it the current page node. The
    // view, and with it CurrentNode and the marks, stays on A.
    external->Href(std::string("id=1a"));
    EXPECT_NE(PageBuffer()->Bytes.find("<body>target</body>"), std::string::npos);
    EXPECT_EQ(CurrentPageNode(), target);
    EXPECT_EQ(external->CurrentNode(), show.A);
    EXPECT_TRUE(marked(show.A));
    EXPECT_FALSE(marked(target));
    const std::string before = PageBuffer()->Bytes;
    // An unknown id leaves the buffer byte for byte as it was.
    external->Href(int32_t(999)); // nothing
    EXPECT_EQ(PageBuffer()->Bytes, before);
}

TEST_F(ExternalTest, CloseBrowserCallsTheCloseRequest)
{
    // Without an OnCloseRequest handler, CloseBrowser does nothing and does not throw.
    external->CloseBrowser(); // no handler: nothing
    int calls = 0;
    external->OnCloseRequest = [&](TExternal& e) {
        EXPECT_EQ(&e, external.get());
        ++calls;
    };
    // The handler is called exactly once, with the external object itself.
    external->CloseBrowser();
    EXPECT_EQ(calls, 1);
}

TEST_F(ExternalTest, ARestrictedDocumentsPagesChangeNothing)
{
    TScriptHost host;
    host.SetExternal(external);
    // The node reference is obtained while the document is still trusted, so the same handle is
    // then used for both the refused writes and the later trusted write.
    const auto ref = std::get<TScriptNodeRef>(host.Get(0, "currentNode"));
    show.File->SetTrusted(false);
    show.A->SetModified(false);
    const std::string refused = "This presentation is restricted: its pages cannot change it until you trust it";
    // Each writable member gives the same refusal message. Afterwards the title, Modified and
    // ChangedByPage show that nothing was applied.
    for (const char* member : {"title", "source", "tag", "iconfile", "cssfilename", "loop", "width"})
        EXPECT_EQ(errorOf([&] { host.Set(ref.Handle, member, std::string("640")); }), refused) << member;
    EXPECT_EQ(show.A->Title(), "A");
    EXPECT_FALSE(show.A->Modified());
    EXPECT_FALSE(show.File->ChangedByPage());
    // Reading and moving the show stay.
    EXPECT_EQ(std::get<std::string>(host.Get(ref.Handle, "title")), "A");
    // Moving through the show is still allowed in a restricted document, so jumpTo raises no
    // error.
    EXPECT_EQ(errorOf([&] { host.Call(0, "jumpTo", {int32_t(3)}); }), "");
    // Trusted, a page's change is marked as one.
    show.File->SetTrusted(true);
    // Once the document is trusted, a write from a page both applies and sets ChangedByPage.
    host.Set(ref.Handle, "title", std::string("New"));
    EXPECT_TRUE(show.File->ChangedByPage());
}

TEST_F(ExternalTest, NodeMembersAndGatedWrites)
{
    TScriptHost host;
    host.SetExternal(external);
    // Handle 0 addresses the external object, and its currentNode is A, exposed as a page node.
    const auto ref = std::get<TScriptNodeRef>(host.Get(0, "currentNode"));
    EXPECT_EQ(ref.Interface, TScriptInterface::siPageNode);
    EXPECT_EQ(std::get<std::string>(host.Get(ref.Handle, "title")), "A");
    // Member names match regardless of case, as "COUNT" here and "BASE" later show. A has two
    // children and id 1.
    EXPECT_EQ(std::get<int32_t>(host.Get(ref.Handle, "COUNT")), 2);
    EXPECT_EQ(std::get<int32_t>(host.Get(ref.Handle, "id")), 1);
    // items is zero-based, so index 1 is A2.
    const auto child = std::get<TScriptNodeRef>(host.Call(ref.Handle, "items", {int32_t(1)}));
    EXPECT_EQ(std::get<std::string>(host.Get(child.Handle, "title")), "A2");
    EXPECT_EQ(errorOf([&] { host.Call(ref.Handle, "items", {int32_t(2)}); }), "List index out of bounds (2)");
    // The index is reported as an unsigned 32-bit value, so -1 shows as 4294967295.
    EXPECT_EQ(errorOf([&] { host.Call(ref.Handle, "items", {int32_t(-1)}); }), "List index out of bounds (4294967295)");

    show.A->SetModified(false);
    host.Set(ref.Handle, "title", std::string("New"));
    EXPECT_EQ(show.A->Title(), "New");
    EXPECT_TRUE(show.A->Modified());
    // loop takes a bool, and width converts the string "640" to the number 640.
    host.Set(ref.Handle, "loop", true);
    EXPECT_EQ(std::get<bool>(host.Get(ref.Handle, "loop")), true);
    host.Set(ref.Handle, "width", std::string("640"));
    EXPECT_EQ(show.A->Width(), 640);

    // With AllowChange off, writes to title and cssfilename are dropped without an error and
    // without setting Modified.
    show.A->SetAllowChange(false);
    show.A->SetModified(false);
    host.Set(ref.Handle, "title", std::string("Blocked"));
    host.Set(ref.Handle, "cssfilename", std::string("x.css"));
    EXPECT_EQ(show.A->Title(), "New");
    EXPECT_EQ(show.A->CSSFileName(), "");
    EXPECT_FALSE(show.A->Modified());
    // The source is still written. Line ends become CRLF and a final CRLF is added, so
    // "<html>\nnew" is stored as "<html>\r\nnew\r\n".
    host.Set(ref.Handle, "source", std::string("<html>\nnew"));
    EXPECT_EQ(show.A->Source().Text(), "<html>\r\nnew\r\n");

    // tag keeps a double as given. id is read-only, tag rejects a node reference, and an unknown
    // member name throws.
    host.Set(ref.Handle, "tag", 2.5);
    EXPECT_EQ(std::get<double>(host.Get(ref.Handle, "tag")), 2.5);
    EXPECT_NE(errorOf([&] { host.Set(ref.Handle, "id", int32_t(5)); }), "");
    EXPECT_NE(errorOf([&] { host.Set(ref.Handle, "tag", ref); }), "");
    EXPECT_NE(errorOf([&] { host.Get(ref.Handle, "nosuch"); }), "");

    // The root exposes INode only.
    const auto root = std::get<TScriptNodeRef>(host.Get(ref.Handle, "parent"));
    // A's parent is the root, exposed only as siNode, so page members such as title throw on it.
    // The root's own parent is a node whose parent is null.
    EXPECT_EQ(root.Interface, TScriptInterface::siNode);
    EXPECT_NE(errorOf([&] { host.Get(root.Handle, "title"); }), "");
    EXPECT_TRUE(std::holds_alternative<TScriptNull>(host.Get(
        std::get<TScriptNodeRef>(host.Get(root.Handle, "parent")).Handle, "parent")));
}

TEST_F(ExternalTest, StoredWindows1252TextReadsAsUtf8)
{
    // The title is stored as a single-byte encoded string, and reading it through the host must
    // return its UTF-8 form.
    show.A->SetTitle("Caf\xE9");
    TScriptHost host;
    // SetExternalNode makes the node itself the external object in place of a TExternal.
    host.SetExternalNode(show.A);
    const auto ref = std::get<TScriptNodeRef>(host.ExternalObject());
    EXPECT_EQ(std::get<std::string>(host.Get(ref.Handle, "title")), "Caf\xC3\xA9");
}

TEST_F(ExternalTest, HandlesNeverKeepANodeAlive)
{
    TScriptHost host;
    host.SetExternal(external);
    view.SetTarget(&show.C->NodeLink());
    const auto ref = std::get<TScriptNodeRef>(host.Get(0, "currentNode"));
    // Asking twice for the same node returns the same handle.
    EXPECT_EQ(std::get<TScriptNodeRef>(host.Get(0, "currentNode")).Handle, ref.Handle); // one handle per node
    show.C->SetParent(nullptr);
    // A node cut from the tree still answers through its handle, because only its destruction
    // invalidates the handle.
    EXPECT_EQ(std::get<std::string>(host.Get(ref.Handle, "title")), "C"); // removed, not destroyed
    delete show.C;
    // After deletion, a read by handle and a jumpTo with the stale reference both fail with the
    // same message. So does a handle that was never issued.
    EXPECT_EQ(errorOf([&] { host.Get(ref.Handle, "title"); }), "The node no longer exists");
    EXPECT_EQ(errorOf([&] { host.Call(0, "jumpTo", {ref}); }), "The node no longer exists");
    EXPECT_EQ(errorOf([&] { host.Get(12345678, "title"); }), "The node no longer exists");
}

TEST_F(ExternalTest, ExternalObjectOfEachKind)
{
    TScriptHost host;
    EXPECT_FALSE(host.HasExternal());
    EXPECT_TRUE(std::holds_alternative<TScriptNull>(host.ExternalObject()));
    // Without an external object, the external object is null and reads on handle 0 throw.
    EXPECT_NE(errorOf([&] { host.Get(0, "base"); }), "");
    host.SetExternal(external);
    EXPECT_EQ(std::get<TScriptNodeRef>(host.ExternalObject()).Handle, TScriptHost::kExternalHandle);
    // The base names the origin the document's pages live in: a restricted
    // document's is the sealed one.
    for (const bool trusted : {false, true}) {
        show.File->SetTrusted(trusted);
        // The base depends on trust: a restricted document gets the sealed root URL, which differs
        // from the trusted one.
        EXPECT_EQ(std::get<std::string>(host.Get(0, "BASE")), trusted ? RootUrl() : SealedRootUrl());
    }
    EXPECT_NE(SealedRootUrl(), RootUrl());
    EXPECT_EQ(SealedRootUrl().find(MonikerName().substr(7)), std::string::npos);
    host.SetExternalNode(target);
    EXPECT_EQ(std::get<TScriptNodeRef>(host.ExternalObject()).Interface, TScriptInterface::siPageNode);
    // Deleting the node that serves as the external object makes HasExternal false even before
    // ClearExternal is called.
    delete target;
    EXPECT_FALSE(host.HasExternal());
    host.ClearExternal();
    EXPECT_TRUE(std::holds_alternative<TScriptNull>(host.ExternalObject()));
}
