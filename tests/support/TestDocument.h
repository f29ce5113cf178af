#pragma once
// Documents built in a test through the model: a file node, its root, and
// the nodes the test adds (under the root unless told otherwise).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "model/stream/ValueStream.h"

namespace pavilo::testing {

// A node of class T with a title and an ID, last child of parent.
template <class T = TPageNode>
T* AddNode(TNode* parent, const std::string& title, int32_t id)
{
    auto* n = new T;
    n->SetTitle(title);
    n->SetID(id);
    n->SetParent(parent);
    return n;
}

struct TTestDocument {
    std::unique_ptr<TFileNode> File = std::make_unique<TFileNode>();
    TRootNode* Root = new TRootNode;

    explicit TTestDocument(const std::string& fileName = {})
    {
        if (!fileName.empty())
            File->SetFileName(fileName);
        Root->SetParent(File.get());
    }
    template <class T>
    T* Add(TNode* parent = nullptr)
    {
        T* node = new T;
        node->SetParent(parent ? parent : Root);
        return node;
    }
    TPageNode* AddPage(const std::string& source, TNode* parent = nullptr)
    {
        auto* page = Add<TPageNode>(parent);
        page->Source().SetText(source);
        return page;
    }
    void Save(const std::string& path) { ASSERT_TRUE(SaveDocument(path, File.get())); }
};

// A presentation whose root is titled rootTitle, with pages "Page 0",
// "Page 1", ... each holding pageText.
inline std::unique_ptr<TFileNode> MakePresentation(const std::string& rootTitle, int pages = 2,
                                                   const std::string& pageText = "<p>hello</p>")
{
    TTestDocument doc;
    doc.Root->SetTitle(rootTitle);
    for (int i = 0; i < pages; ++i)
        doc.AddPage(pageText)->SetTitle("Page " + std::to_string(i));
    return std::move(doc.File);
}

// The titles of a node's children, in order.
inline std::vector<std::string> ChildTitles(const TNode* parent)
{
    std::vector<std::string> out;
    for (const TNode* child : parent->Children())
        out.push_back(static_cast<const TPVNode*>(child)->Title());
    return out;
}

// A node's record as the clipboard and drags carry it.
inline std::string NodeRecord(const TNode* node)
{
    TValueWriter writer;
    WriteNodeToStream(writer, node);
    return writer.Bytes();
}

inline TRootNode* RootOf(TNode* file)
{
    return file && file->Count() > 0 ? dynamic_cast<TRootNode*>(file->Items(0)) : nullptr;
}

// Under the root: A (A1, A2), B with HasMenu (B1, B2), C; ids 1 to 7 in
// that order, the file node 100 and the root 101.
struct TExampleShow : TTestDocument {
    TPageNode *A, *A1, *A2, *B, *B1, *B2, *C;

    explicit TExampleShow(const std::string& fileName = "/docs/Tour.pvp") : TTestDocument(fileName)
    {
        File->SetID(100);
        Root->SetID(101);
        A = AddNode(Root, "A", 1);
        A1 = AddNode(A, "A1", 2);
        A2 = AddNode(A, "A2", 3);
        B = AddNode(Root, "B", 4);
        B->SetHasMenu(true);
        B1 = AddNode(B, "B1", 5);
        B2 = AddNode(B, "B2", 6);
        C = AddNode(Root, "C", 7);
    }
};

} // namespace pavilo::testing
