// The files an untitled presentation's pages refer to: a picture picked
// for a page shows in the editor at once, while nothing else the page
// names is read; the first save refers to the files below the new folder
// from there, in the saved file and the open document alike.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>

#include "MainFormFixture.h"
#include "PageEditorTab.h"
#include "editor/ui/PageEditor.h"
#include "gui/CommandIds.h"
#include "model/stream/StrmPers.h"
#include "notes/ui/NotesEditor.h"
#include "shell/ui/FileCommands.h"
#include "support/BrowserTestUtil.h"
#include "playback/ui/BrowserView.h"
#include "tools/ui/PropertyDialog.h"
#include "tools/ui/SplitterView.h"

namespace pavilo {
namespace {

using testing::CurrentPage;
using testing::evaluate;
using testing::kBrowserTimeoutMs;
using testing::waitUntil;

void WritePicture(const std::string& path, int width)
{
    QImage image(width, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

QString FileAddress(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
}

// The width a page shows the picture named so at, once it has loaded or
// failed: 0 for a picture that did not load, -1 for none there.
int ShownWidth(QWebEngineView* view, const QString& name)
{
    const QString probe = QStringLiteral(
        "(function(n){for (const i of document.images) {var s = i.getAttribute('src');"
        " while (s !== decodeURIComponent(s)) s = decodeURIComponent(s);"
        " if (s.indexOf(n) >= 0) return i.complete ? i.naturalWidth : -2;} return -1;})('%1')").arg(name);
    int width = -2;
    waitUntil([&] { return (width = evaluate(view, probe).toInt()) != -2; });
    return width;
}

int ShownWidth(TPageEditor* editor, const QString& name)
{
    return ShownWidth(editor->Editor(), name);
}

// The page shown in the Preview, once it holds the text given.
QWebEngineView* ShowPreview(TMainForm& form, const QString& holding)
{
    form.PageControl()->setCurrentIndex(fpPreview);
    TBrowserView* preview = form.PresentationView()->Preview();
    preview->NavigationTimerTimer();
    const QString probe = QStringLiteral("document.documentElement.outerHTML.indexOf('%1') >= 0").arg(holding);
    if (!waitUntil([&] { return evaluate(preview->Browser(), probe).toBool(); }))
        return nullptr;
    return preview->Browser();
}

// The source of the page of that id in the document saved at path.
std::string SavedSource(const std::string& path, int32_t id)
{
    const std::unique_ptr<TNode> saved = LoadDocument(path);
    std::string source = "(no such page)";
    if (saved)
        saved->ForEachNode([&](TNode* n) {
            if (auto* p = dynamic_cast<TPageNode*>(n); p && p->ID() == id)
                source = p->Source().Text();
        });
    return source;
}

TEST_F(MainFormTest, AnUntitledPresentationsPicturesShowAtOnceAndItsFirstSaveRefersToThemFromItsFolder)
{
    namespace fs = std::filesystem;
    const std::string show = Dir / "show";
    const std::string pictures = Dir / "pictures";
    fs::create_directories(show);
    fs::create_directories(pictures);
    WritePicture(show + "/in side.png", 37);
    WritePicture(pictures + "/out side.png", 19);
    WritePicture(pictures + "/secret.png", 23);

    TMainForm& form = MakeForm();
    TPageNode* page = NewPresentationPage(form);
    ASSERT_NE(page, nullptr);
    // A picture the page names that nobody picked for it.
    const std::string secret = FileAddress(pictures + "/secret.png").toStdString();
    page->Source().SetText("<html><body><p>Pictures</p><img src=\"" + secret + "\"></body></html>");
    TPageEditor* editor = ShowEditorTab(form);
    ASSERT_NE(editor, nullptr);

    // Both picked in an untitled presentation, so both referred to where they are.
    Answers.Files = {QString::fromStdString(show + "/in side.png"), QString::fromStdString(pictures + "/out side.png")};
    for (int i = 0; i < 2; ++i) {
        form.UpdateActions();
        ASSERT_TRUE(form.Action(cmd::InsertImage)->isEnabled());
        form.Action(cmd::InsertImage)->trigger();
    }
    const QString inside = FileAddress(show + "/in side.png");
    const QString outside = FileAddress(pictures + "/out side.png");
    ASSERT_TRUE(waitUntil([&] {
        const QString text = editor->Editor()->CurrentHTML();
        return text.contains("src=\"" + inside + "\"") && text.contains("src=\"" + outside + "\"");
    }, kBrowserTimeoutMs)) << editor->Editor()->CurrentHTML().toStdString();
    EXPECT_TRUE(Answers.Messages.empty()) << "no question: an untitled presentation has no folder to copy into";
    EXPECT_FALSE(editor->Editor()->CurrentHTML().contains("pvnotes")) << "the page's text keeps its addresses";
    EXPECT_EQ(ShownWidth(editor, "in side.png"), 37);
    EXPECT_EQ(ShownWidth(editor, "out side.png"), 19);
    EXPECT_EQ(ShownWidth(editor, "secret.png"), 0) << "only what the user picked is read";
    // The Preview reads them by the same rule.
    QWebEngineView* preview = ShowPreview(form, "out%20side.png");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(ShownWidth(preview, "in side.png"), 37);
    EXPECT_EQ(ShownWidth(preview, "out side.png"), 19);
    EXPECT_EQ(ShownWidth(preview, "secret.png"), 0);
    form.PageControl()->setCurrentIndex(fpEditor);

    // Saved into the folder that holds the first picture.
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, &form, [&form] {
        if (form.PropertyDialog().isVisible())
            static_cast<QDialog&>(form.PropertyDialog()).accept();
    });
    accept.start(20);
    Answers.Files = {QString::fromStdString(show + "/Lesson")};
    TFileCollectionItem* item = form.NodeTreeView()->FileItem();
    form.FileCommands().SaveAs(item);
    accept.stop();
    ASSERT_TRUE(item->Saved());
    const std::string held = page->Source().Text();
    EXPECT_NE(held.find("src=\"in%20side.png\""), std::string::npos) << held;
    EXPECT_NE(held.find("src=\"" + outside.toStdString() + "\""), std::string::npos) << "kept where it is\n" << held;
    EXPECT_NE(held.find("src=\"" + secret + "\""), std::string::npos);
    EXPECT_EQ(held.find("file://" + show), std::string::npos) << held;
    EXPECT_EQ(SavedSource(show + "/Lesson.pvp", page->ID()), held) << "the open document is what was saved";
    EXPECT_FALSE(item->Modified());

    // The editor follows the page, and both pictures still show.
    ASSERT_TRUE(waitUntil([&] {
        return editor->Editor()->DocumentReady() && editor->Editor()->CurrentHTML().contains("src=\"in%20side.png\"");
    }, kBrowserTimeoutMs)) << editor->Editor()->CurrentHTML().toStdString();
    EXPECT_EQ(ShownWidth(editor, "in side.png"), 37);
    EXPECT_EQ(ShownWidth(editor, "out side.png"), 19);

    preview = ShowPreview(form, "src=\"in%20side.png\"");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(ShownWidth(preview, "in side.png"), 37);
    EXPECT_EQ(ShownWidth(preview, "out side.png"), 19);

    // The rewrite is a step of the page's history: Undo takes it back.
    TNodeTreeView* tree = form.NodeTreeView();
    tree->UpdateActions();
    ASSERT_TRUE(tree->Action(taUndo)->isEnabled());
    tree->Action(taUndo)->trigger();
    EXPECT_NE(page->Source().Text().find("src=\"" + inside.toStdString() + "\""), std::string::npos);
    tree->UpdateActions();
    tree->Action(taRedo)->trigger();
    EXPECT_EQ(page->Source().Text(), held);
}

} // namespace
} // namespace pavilo
