// Trust follows content, through the editor's own commands: whatever comes
// into the user's trusted presentation from a restricted document (a paste,
// a drop, a toolbox's tool or wizard) makes it restricted, and its preview
// says so, until the user trusts it again with the bar's button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include "documents/MemorySettingsStore.h"
#include "model/DocumentNodes.h"
#include "model/PVPObjModel.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/RestrictedBar.h"
#include "shell/ui/MainForm.h"
#include "tree/ui/NodeDragObject.h"
#include "tree/ui/NodeTreeModel.h"
#include "tree/ui/NodeTreeView.h"
#include "support/DialogAnswerer.h"
#include "support/TempDir.h"
#include "support/TestDocument.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"

namespace pavilo {
namespace {

using testing::TAnswererScope;
using testing::TRecordingAnswerer;
using testing::TTempDir;

// The sample presentation, trusted with its bar's button, and the sample
// toolbox beside it, trusted or not; the first tab of the toolbox shown.
struct TTrustScene {
    TTempDir Dir;
    TMemorySettingsStore Store;
    TRecordingAnswerer Answers;
    TAnswererScope AnswersScope{&Answers};
    std::unique_ptr<TMainForm> Form;
    TFileCollectionItem* Presentation = nullptr;
    TFileCollectionItem* Toolbox = nullptr;
    TNodeTreeView* Tree = nullptr;  // the presentation's
    TNodeTreeView* Tools = nullptr; // the toolbox's first tab ("Pages")
    TBrowserView* Preview = nullptr;

    explicit TTrustScene(bool toolboxTrusted)
    {
        namespace fs = std::filesystem;
        for (const char* sample : {"Tour.pvp", "tour.css", "Toolbox.pvt"})
            fs::copy_file(fs::path(PAVILO_SAMPLES_DIR) / sample, fs::path(Dir.Path()) / sample);
        Form = std::make_unique<TMainForm>(Store);
        Form->show();
        Form->FirstShowing();
        Form->OpenDocument(QString::fromStdString(Dir / "Tour.pvp"));
        Presentation = Form->ActiveFileItem();
        Tree = Form->NodeTreeView();
        Preview = Form->PresentationView()->Preview();
        Form->OpenDocument(QString::fromStdString(Dir / "Toolbox.pvt"));
        Toolbox = Form->ActiveFileItem();
        if (toolboxTrusted)
            Toolbox->Trust();
        TToolboxView2* view = Form->ToolboxViewOf(Toolbox->ID());
        view->SetActiveNodeView(view->NodeViewOf(0));
        Tools = view->NodeViewOf(0)->Tree();

        ShowPreview();
        Tree->MakeNodeCurrent(Tree->RootNode()->Items(0));
        Preview->NavigationTimerTimer();
        // Opened from a folder of its own, the presentation is a stranger
        // until the user trusts it.
        EXPECT_TRUE(Preview->RestrictedBar()->isVisible());
        Preview->RestrictedBar()->TrustButton()->click();
        EXPECT_TRUE(Presentation->Trusted());
    }
    ~TTrustScene()
    {
        Form.reset();
        // The browsers it let go of go now, not at the end of the run.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TNode* ToolNamed(const std::string& title) const
    {
        for (TNode* tool : Tools->RootNode()->Children())
            if (static_cast<TPVNode*>(tool)->Title() == title)
                return tool;
        ADD_FAILURE() << "no tool " << title;
        return nullptr;
    }
    void ShowToolbox() { Form->PageControl()->setCurrentIndex(Form->PageOfDocument(Toolbox->ID())); }
    void ShowPreview() { Form->PageControl()->setCurrentIndex(fpPreview); }
    // The tree takes the focus, and with it the edit commands.
    void Focus(TNodeTreeView* tree)
    {
        QApplication::setActiveWindow(Form.get());
        tree->Tree()->setFocus();
        QApplication::processEvents();
        Form->UpdateActions();
    }
    void Run(cmd::TCommandId id)
    {
        Form->UpdateActions();
        ASSERT_TRUE(Form->Action(id)->isEnabled());
        Form->Action(id)->trigger();
    }
    void DoubleClick(TNode* tool)
    {
        const QRect item = Tools->Tree()->visualRect(Tools->Model()->IndexOf(tool));
        QTest::mouseDClick(Tools->Tree()->viewport(), Qt::LeftButton, {}, {item.left() + 26, item.center().y()});
    }
};

TEST(ContentTrust, WhatComesFromARestrictedDocumentRestrictsThePresentation)
{
    enum TRoute { rtPaste, rtPasteWithoutMark, rtDrop, rtDoubleClick, rtWizard };
    struct TCase {
        const char* What;
        TRoute Route;
        bool ToolboxTrusted;
        bool TrustedAfter;
    };
    const TCase cases[] = {
        {"paste from a restricted toolbox", rtPaste, false, false},
        {"paste from a trusted toolbox", rtPaste, true, true},
        {"paste of a block without a trust mark", rtPasteWithoutMark, true, false},
        {"drop from a restricted toolbox", rtDrop, false, false},
        {"double-click on a tool of a restricted toolbox", rtDoubleClick, false, false},
        {"double-click on a tool of a trusted toolbox", rtDoubleClick, true, true},
        {"a wizard of a restricted toolbox", rtWizard, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTrustScene scene(c.ToolboxTrusted);
        TNode* root = scene.Tree->RootNode();
        const int pages = root->Count();
        TNode* tool = scene.ToolNamed(c.Route == rtWizard ? "New page wizard" : "Title and subtitle");
        scene.ShowToolbox();
        switch (c.Route) {
        case rtPaste:
            scene.Tools->MakeNodeCurrent(tool);
            scene.Focus(scene.Tools);
            scene.Run(cmd::EditCopy);
            scene.ShowPreview();
            scene.Focus(scene.Tree);
            scene.Run(cmd::EditPaste);
            break;
        case rtPasteWithoutMark: {
            // A record as another program (or an older copy) leaves it.
            auto* data = new QMimeData;
            data->setData(NodeMimeFormat(), QByteArray::fromStdString(testing::NodeRecord(tool)));
            QGuiApplication::clipboard()->setMimeData(data);
            scene.ShowPreview();
            scene.Focus(scene.Tree);
            scene.Run(cmd::EditPaste);
            break;
        }
        case rtDrop: {
            TNodeDragObject drag(tool, scene.Tools);
            scene.ShowPreview();
            const QPoint end(40, scene.Tree->Tree()->viewport()->height() - 4);
            scene.Tree->DragEnter(&drag);
            ASSERT_TRUE(scene.Tree->DragOver(&drag, end));
            ASSERT_NE(scene.Tree->Drop(&drag, end), nullptr);
            break;
        }
        case rtDoubleClick:
        case rtWizard:
            scene.DoubleClick(tool);
            scene.ShowPreview();
            break;
        }
        ASSERT_EQ(root->Count(), pages + 1);
        TNode* arrived = scene.Tree->CurrentNodeLink().GetNode();
        ASSERT_NE(arrived, nullptr);
        EXPECT_EQ(arrived->Parent(), root);
        EXPECT_EQ(scene.Presentation->Trusted(), c.TrustedAfter);
        EXPECT_EQ(scene.Toolbox->Trusted(), c.ToolboxTrusted) << "the source keeps its trust";

        // The preview of what arrived says so, and the user's click trusts
        // the presentation again.
        scene.Preview->NavigationTimerTimer();
        EXPECT_EQ(scene.Preview->Node(), arrived);
        EXPECT_EQ(scene.Preview->RestrictedBar()->isVisible(), !c.TrustedAfter);
        if (!c.TrustedAfter) {
            scene.Preview->RestrictedBar()->TrustButton()->click();
            EXPECT_TRUE(scene.Presentation->Trusted());
            EXPECT_FALSE(scene.Preview->RestrictedBar()->isVisible());
        }
    }
}

} // namespace
} // namespace pavilo
