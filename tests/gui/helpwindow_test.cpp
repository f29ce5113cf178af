/*
 * Tests the help window through the free functions that set the help collection, report its state
 * and show or return the window. The fixture points help at the build's collection before each
 * test, then closes any help window and clears the collection afterwards. One test sends each kind
 * of request and checks the tab and topic shown. Another checks that keywords resolve to the
 * expected topics through the index and through full-text search. The last maps a missing file and
 * an unreadable file to their help states.
 */
#include "gui/HelpWindow.h"

#include <gtest/gtest.h>

#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>

#include "documents/MemorySettingsStore.h"
#include "support/BrowserTestUtil.h"
#include "support/Files.h"
#include "support/TempDir.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetHelpCollectionFile(QStringLiteral(PAVILO_HELP_COLLECTION)); }
    void TearDown() override
    {
        // Windows are closed before the collection is cleared, and the empty name leaves no
        // collection for the next test.
        CloseHelpWindows();
        SetHelpCollectionFile(QString());
    }
    TMemorySettingsStore store;
};

// Keeps only the last path segment, e.g. "/doc/readonly.htm" gives "readonly.htm"; a path ending
// in '/' gives an empty string.
QString topicFile(const QUrl& url)
{
    return url.path().section(QLatin1Char('/'), -1);
}

} // namespace

TEST_F(HelpWindowTest, OpensOnEachTopicTheProgramAsksFor)
{
    ASSERT_EQ(HelpState(), hsReady);
    // The cases run in order on the one window, so the index and search rows still show the
    // "readonly.htm" topic opened by the row before them. An empty Text always passes, because
    // contains("") is true.
    const struct {
        THelpRequest Request;
        const char* Topic;
        int Tab;
        const char* Shown;
        const char* Text;
    } cases[] = {
        {hrContents, "", 0, "index.htm", "Getting started"},
        {hrTopic, "How to run a presentation.htm", 0, "How to run a presentation.htm", "presentation"},
        {hrTopic, "readonly.htm", 0, "readonly.htm", "read-only"},
        {hrIndex, "", 1, "readonly.htm", ""},
        {hrSearch, "", 2, "readonly.htm", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        ShowHelp(store, c.Request, QString::fromLatin1(c.Topic));
        THelpWindow* window = HelpWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->Tabs()->currentIndex(), c.Tab);
        EXPECT_EQ(topicFile(window->CurrentTopic()), c.Shown);
        EXPECT_TRUE(window->Viewer()->toPlainText().contains(QString::fromLatin1(c.Text), Qt::CaseInsensitive));
    }
}

TEST_F(HelpWindowTest, TheIndexAndTheSearchFindTheScriptReference)
{
    ShowHelp(store, hrIndex);
    THelpWindow* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    QHelpEngine& engine = window->Engine();
    QHelpIndexModel* index = engine.indexModel();
    // The index model is built asynchronously: wait up to 20 s until it is finished and non-empty
    // before querying keywords.
    ASSERT_TRUE(waitUntil([&] { return !index->isCreatingIndex() && index->rowCount() > 0; }, 20000));
    const struct {
        const char* Word;
        const char* Topic;
    } cases[] = {{"toolbox", "toolboxes.htm"}, {"window.external", "scripting.htm"}, {"jumpTo", "scripting.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        const QList<QHelpLink> links = engine.documentsForKeyword(QString::fromLatin1(c.Word));
        ASSERT_FALSE(links.isEmpty());
        EXPECT_EQ(topicFile(links.front().url), c.Topic);
        // Typed into the index: the entry is there, and Enter opens it.
        window->FilterIndex(QString::fromLatin1(c.Word));
        ASSERT_GT(index->rowCount(), 0);
        engine.indexWidget()->setCurrentIndex(index->index(0, 0));
        engine.indexWidget()->activateCurrentItem();
        EXPECT_EQ(topicFile(window->CurrentTopic()), c.Topic);
    }

    QHelpSearchEngine* search = engine.searchEngine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        // The spy is created before Search starts, so a searchingFinished emitted quickly is still
        // caught.
        QSignalSpy done(search, &QHelpSearchEngine::searchingFinished);
        window->Search(QString::fromLatin1(c.Word));
        ASSERT_TRUE(done.wait(30000));
        ASSERT_GT(search->searchResultCount(), 0);
        QStringList topics;
        // All results are collected because the expected topic only has to be among them, not
        // first.
        for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
            topics << topicFile(r.url());
        EXPECT_TRUE(topics.contains(QString::fromLatin1(c.Topic))) << topics.join(',').toStdString();
    }
}

// Help that cannot be shown says why: no collection is page 4, one the
// help engine cannot open is page 1.
TEST_F(HelpWindowTest, MissingOrBrokenHelpIsAnInformationPage)
{
    TTempDir dir;
    // Bytes that are not a help collection give an existing file the engine cannot open.
    WriteFileBytes(dir / "pavedit.qhc", "not a help collection");
    const struct {
        QString File;
        THelpState State;
    } cases[] = {
        {QString::fromStdString(dir / "missing.qhc"), hsFileMissing},
        {QString::fromStdString(dir / "pavedit.qhc"), hsViewerMissing},
        {QStringLiteral(PAVILO_HELP_COLLECTION), hsReady},
    };
    // The last case sets the real collection again, which also proves the state recovers to
    // hsReady after a failure.
    for (const auto& c : cases) {
        SetHelpCollectionFile(c.File);
        EXPECT_EQ(HelpState(), c.State) << c.File.toStdString();
    }
}
