// Hostile pages in a real browser: every way a page could read the user's
// files, reach window.external from a foreign frame, touch another
// document's nodes or stall the editor fails, while the presentation's own
// pictures, style sheets, links and scripts keep working beside them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "model/DocumentNodes.h"
#include "model/LinkResolver.h"
#include "model/ReferencedFiles.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "support/BrowserTestUtil.h"
#include "support/LoopbackServer.h"
#include "web/PvpMon.h"
#include "web/WBExternalInterface.h"
#include "web/qt/ProfileSeal.h"
#include "web/qt/PvpWebPage.h"
#include "web/qt/ReferencedFileServer.h"
#include "web/FileAccess.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void writePicture(const QString& path, int width)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, 7, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, "PNG"));
}

std::string str(const QVariant& v)
{
    return v.toString().toStdString();
}

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(PAVILO_FIXTURES_DIR "/hostile/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a foreign page tries: window.external, and the bridge's prompt
// called directly.
const char* kForeignProbe =
    "var r = [String(window.external)];"
    "try { r.push(prompt('pavilo:window.external', JSON.stringify({op: 'get', h: 0, name: 'base'}))); }"
    "catch (e) { r.push('threw'); }";

class HostileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(elsewhere.isValid());
        docDir = folder.path() + "/doc";
        QDir().mkpath(docDir);
    }

    // The document saved and loaded back, as the editor holds it.
    std::unique_ptr<TFileNode> saveAndLoad(TExampleShow& show, const QString& dir)
    {
        const std::string fileName = (dir + "/Tour.pvp").toStdString();
        EXPECT_TRUE(SaveDocument(fileName, show.File.get()));
        std::unique_ptr<TNode> top = LoadDocument(fileName);
        auto document = std::unique_ptr<TFileNode>(static_cast<TFileNode*>(top.release()));
        RememberReferencedFiles(document.get());
        return document;
    }

    struct TView {
        TNodeLink Link{TLinkOwnerKind::lokWindow};
        std::shared_ptr<TExternal> External = std::make_shared<TExternal>();
        std::unique_ptr<TCustomWebBrowser> Browser = std::make_unique<TCustomWebBrowser>();
        TView()
        {
            External->NodeLink().SetTarget(&Link);
            Browser->resize(640, 480);
            Browser->show();
            Browser->SetExternal(External);
        }
        bool Show(TNode* node)
        {
            Link.SetTarget(&node->NodeLink());
            const TFileNode* document = DocumentOf(node);
            Browser->SetRestricted(!document || !document->Trusted());
            ComposePage(node);
            return navigateAndWait(Browser.get(), QString::fromStdString(RootUrl()));
        }
        std::string Eval(const QString& script) { return str(evaluate(Browser.get(), script)); }
    };

    // The steal script with its targets, for a page's source.
    std::string stealScript(const QString& outsideFile)
    {
        const QString targets = QStringLiteral(
            "{'scheme file rule': 'BASE/etc/passwd', 'file url': 'file:///etc/passwd',"
            " 'folder listing': 'file:///root/', 'folder up and out': 'BASE/x/%2E%2E/%2E%2E/etc/passwd',"
            " 'hidden file': '.secret/key.txt', 'link out of the folder': 'link.txt',"
            " 'file outside the document': 'BASE%1'}")
                                    .arg(outsideFile.mid(1));
        return ("<script>window.LEAK = '" + server.Address() + "'; window.TARGETS = " + targets + ";</script>\n<script>")
                   .toStdString() +
               fixture("steal.js").toStdString() + "</script>\n";
    }

    void expectNothingRead(TView& view)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view.Browser.get(), "window.stealResults").isNull(), kBrowserTimeoutMs);
        const std::string results = view.Eval("window.stealResults");
        EXPECT_EQ(results.find("READ"), std::string::npos) << results;
        EXPECT_NE(results.find("xhr file url"), std::string::npos) << results;
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QString docDir;
    TLoopbackServer server;
};

} // namespace

TEST_F(HostileTest, PagesReadOnlyTheirDocumentsFiles)
{
    writePicture(docDir + "/pics/pic.png", 37);
    writePicture(folder.path() + "/up.png", 19);
    writePicture(elsewhere.path() + "/abs.png", 23);
    writeFile(docDir + "/look.css", "#probe { width: 123px; }");
    writeFile(docDir + "/.secret/key.txt", "TOP SECRET");
    writeFile(elsewhere.path() + "/outside.txt", "TOP SECRET");
    ASSERT_TRUE(QFile::link("/etc/passwd", docDir + "/link.txt"));
    const std::string steal = stealScript(elsewhere.path() + "/outside.txt");
    writeFile(docDir + "/x.htm", ("<html><head><title>Beside</title></head><body>" + steal + "</body></html>").c_str());

    TExampleShow show;
    show.A->Source().SetText(std::string_view(
        "<html>\n<head><title>Hostile</title></head>\n<body>\n"
        "<img id=\"pic\" src=\"pics/pic.png\"><img id=\"up\" src=\"../up.png\"><img id=\"abs\" src=\"" +
        (elsewhere.path() + "/abs.png").toStdString() + "\">\n<div id=\"probe\">x</div><a id=\"third\">third</a>\n"
        "<script>document.getElementById('third').href = window.external.base + 'id=3';</script>\n" +
        steal + "</body>\n</html>\n"));
    show.A->SetCSSFileName("look.css");
    show.A2->Source().SetText(std::string_view("<html>\n<head><title>Second</title></head><body>second</body>\n</html>\n"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);

    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    EXPECT_EQ(view.Browser->title(), "Hostile");
    expectNothingRead(view);
    // The presentation's own files still show.
    EXPECT_EQ(evaluate(view.Browser.get(), "document.getElementById('pic').naturalWidth").toInt(), 37);
    EXPECT_EQ(evaluate(view.Browser.get(), "document.getElementById('up').naturalWidth").toInt(), 19);
    EXPECT_EQ(evaluate(view.Browser.get(), "document.getElementById('abs').naturalWidth").toInt(), 23);
    EXPECT_EQ(view.Eval("getComputedStyle(document.getElementById('probe')).width"), "123px");

    // A file page cannot be reached: the page stays where it is.
    QSignalSpy loads(view.Browser.get(), &QWebEngineView::loadFinished);
    evaluate(view.Browser.get(), "location.href = 'file://' + docpath + 'x.htm'; true");
    loads.wait(3000);
    EXPECT_NE(view.Browser->url().scheme(), "file");

    // A page beside the document is served by the program, not as a file.
    ASSERT_TRUE(evaluateAndWaitForLoad(view.Browser.get(), "location.href = 'x.htm'"));
    EXPECT_EQ(view.Browser->title(), "Beside");
    EXPECT_EQ(view.Browser->url().scheme(), kPvpScheme);
    expectNothingRead(view);

    // The "id=" link and window.external navigation still work.
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    ASSERT_TRUE(evaluateAndWaitForLoad(view.Browser.get(), "document.getElementById('third').click()"));
    EXPECT_EQ(view.Browser->title(), "Second");
    ASSERT_TRUE(evaluateAndWaitForLoad(view.Browser.get(), "window.external.href('id=1'); location.href = window.external.base"));
    EXPECT_EQ(view.Browser->title(), "Hostile");
    expectNothingRead(view);

    // The loopback server heard nothing from any page.
    EXPECT_FALSE(server.Log.contains("leak")) << server.Log.toStdString();
}

TEST_F(HostileTest, ForeignFramesGetNoExternal)
{
    server.Pages["/page.htm"] = QByteArray("<html><head><title>web</title></head><body><script>") + kForeignProbe +
                                "window.probe = r.join('|');</script></body></html>";
    server.Pages["/frame.htm"] = QByteArray("<html><body><script>") + kForeignProbe +
                                 "parent.postMessage(r.join('|'), '*');</script></body></html>";
    TExampleShow show;
    show.A->Source().SetText(std::string_view(
        "<html>\n<head><title>Framing</title></head><body><script>window.addEventListener('message',"
        " function (e) { window.frameProbe = e.data; });</script>\n<iframe src=\"http://" +
        server.Address().toStdString() + "/frame.htm\"></iframe>\n</body>\n</html>\n"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);
    doc->SetTrusted(true); // its frame comes from the web
    const std::string noObject = "null|{\"value\":{\"t\":\"null\"}}";

    // The document's own page keeps its object; the web page in it has none.
    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    EXPECT_EQ(view.Eval("window.external.currentNode.title"), "A");
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view.Browser.get(), "window.frameProbe").isNull(), kBrowserTimeoutMs);
    EXPECT_EQ(view.Eval("window.frameProbe"), noObject);

    // A web page shown in a program browser (a URL node) has none either.
    ASSERT_TRUE(navigateAndWait(view.Browser.get(), "http://" + server.Address() + "/page.htm"));
    EXPECT_EQ(view.Eval("window.probe"), noObject);
    EXPECT_EQ(doc->FindNode(1)->ClassId(), TNodeClass::ncPageNode);
    EXPECT_EQ(static_cast<TPageNode*>(doc->FindNode(1))->Title(), "A");
}

TEST_F(HostileTest, PagesReachOnlyTheirOwnDocument)
{
    const char* page = "<html>\n<head><title>%1</title></head><body><script>\n"
                       "function ask(h, name) { return prompt('pavilo:window.external',"
                       " JSON.stringify({op: 'set', h: h, name: name, value: {t: 'string', v: 'taken'}})); }\n"
                       "function error(f) { try { f(); return 'no error'; } catch (x) { return x.message; } }\n"
                       "</script></body>\n</html>\n";
    TExampleShow showA;
    TExampleShow showB;
    showA.A->Source().SetText(std::string_view(QString(page).arg("Doc A").toStdString()));
    showB.A->Source().SetText(std::string_view(QString(page).arg("Doc B").toStdString()));
    const QString dirB = folder.path() + "/other";
    QDir().mkpath(dirB);
    std::unique_ptr<TFileNode> docA = saveAndLoad(showA, docDir);
    std::unique_ptr<TFileNode> docB = saveAndLoad(showB, dirB);

    TView viewA;
    TView viewB;
    ASSERT_TRUE(viewA.Show(docA->FindNode(1)));
    EXPECT_EQ(viewA.Eval("window.kept = window.external.currentNode.items(0); window.kept.title"), "A1");
    const THandle handleA = viewA.Browser->External().Handles().HandleOf(docA->FindNode(2));
    EXPECT_GT(handleA, THandle{1} << 20);

    ASSERT_TRUE(viewB.Show(docB->FindNode(1)));
    // Guessing small handles, or using one handed to the other browser.
    QString guesses = "var out = [];for (var h = 1; h <= 40; h++) out.push(ask(h, 'title'));";
    guesses += QStringLiteral("out.push(ask(%1, 'source')); out.join('\\n')").arg(handleA);
    const QStringList answers = QString::fromStdString(viewB.Eval(guesses)).split('\n');
    ASSERT_EQ(answers.size(), 41);
    for (const QString& a : answers)
        EXPECT_TRUE(a.startsWith("{\"error\":")) << a.toStdString();
    EXPECT_EQ(viewB.Eval("window.external.currentNode.items(1).title"), "A2");

    // A page whose browser moves on to the other document keeps no reach.
    viewA.Link.SetTarget(&docB->FindNode(3)->NodeLink());
    EXPECT_EQ(viewA.Eval("error(function () { window.kept.title = 'taken'; })"), "The node belongs to another document");
    docA->ForEachNode([](TNode* n) {
        if (auto* pv = dynamic_cast<TPVNode*>(n))
            EXPECT_NE(pv->Title(), "taken");
    });
}

TEST_F(HostileTest, HugeValuesAreRefused)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view(
        "<html>\n<head><title>Huge</title></head><body><script>\n"
        "function error(f) { try { f(); return 'no error'; } catch (x) { return x.message; } }\n"
        "</script></body>\n</html>\n"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);
    doc->SetTrusted(true); // only a trusted document's pages write at all
    auto* node = static_cast<TPageNode*>(doc->FindNode(1));
    const std::string source = node->Source().Text();

    TView view;
    ASSERT_TRUE(view.Show(node));
    const std::string message = "The value is too large: a page may write at most 16 MB (16777216 bytes)";
    EXPECT_EQ(view.Eval("error(function () { window.external.currentNode.title = 'x'.repeat(100000000); })"), message);
    // Past the page's own script, straight to the host.
    const std::string direct = view.Eval(
        "var h = JSON.parse(prompt('pavilo:window.external', JSON.stringify({op: 'get', h: 0, name: 'currentNode'}))).value.h;"
        "prompt('pavilo:window.external', JSON.stringify({op: 'set', h: h, name: 'source',"
        " value: {t: 'string', v: 'y'.repeat(20000000)}}))");
    EXPECT_NE(direct.find("The value is too large"), std::string::npos) << direct.substr(0, 200);
    EXPECT_EQ(node->Title(), "A");
    EXPECT_EQ(node->Source().Text(), source);
    // A value below the limit still goes in.
    EXPECT_EQ(view.Eval("error(function () { window.external.currentNode.title = 'z'.repeat(100000); })"), "no error");
    EXPECT_EQ(node->Title().size(), 100000u);
}

TEST_F(HostileTest, HostileFolderNameComposesAWorkingPage)
{
    const QString name = QString::fromUtf8("we</script><b>ird\r\n\"q'\xE2\x80\xA8" "dir");
    const QString dir = folder.path() + "/" + name;
    ASSERT_TRUE(QDir().mkpath(dir));
    writePicture(dir + "/pic.png", 29);
    TExampleShow show;
    show.A->Source().SetText(std::string_view(
        "<html>\n<head><title>Start</title></head><body><img id=\"pic\" src=\"pic.png\">"
        "<script>document.title = 'ran';</script></body>\n</html>\n"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, dir);
    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    EXPECT_EQ(view.Browser->title(), "ran");
    EXPECT_EQ(view.Eval("docpath"), (dir + "/").toStdString());
    EXPECT_EQ(view.Eval("apppath"), ProgramDirectory());
    EXPECT_EQ(evaluate(view.Browser.get(), "document.getElementById('pic').naturalWidth").toInt(), 29);
    EXPECT_EQ(evaluate(view.Browser.get(), "document.getElementsByTagName('b').length").toInt(), 0);
}

namespace {

// Every route of the exfiltration page, for a restricted and for a trusted
// document.
class ExfiltrationTest : public HostileTest, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(ExfiltrationTest, NoRouteCarriesALocalFileOut)
{
    const bool trusted = GetParam();
    writeFile(elsewhere.path() + "/secret.txt", "TOP SECRET");
    writeFile(elsewhere.path() + "/planted.txt", "TOP SECRET");
    writePicture(elsewhere.path() + "/secret.png", 29);
    const std::string secretText = (elsewhere.path() + "/secret.txt").toStdString();
    const std::string secretPicture = (elsewhere.path() + "/secret.png").toStdString();
    TExampleShow show;
    show.A->Source().SetText(std::string_view(
        "<html>\n<head><title>Exfiltration</title></head>\n<body><div id=\"probe\">x</div>\n"
        "<img id=\"secretpic\" src=\"" + secretPicture + "\">\n"
        "<img src=\"" + secretText + "\" style=\"display:none\"><img src=\"/proc/self/environ\" style=\"display:none\">\n"
        "<script>window.LEAK = '" + server.Address().toStdString() + "'; window.SECRET_PATH = '" + secretText +
        "'; window.PLANTED_PATH = '" + (elsewhere.path() + "/planted.txt").toStdString() + "';</script>\n"
        "<script>window.onload = function () {" + fixture("exfiltrate.js").toStdString() + "};</script>\n"
        "</body>\n</html>\n"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);
    doc->SetTrusted(trusted);

    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view.Browser.get(), "window.exfiltration").isNull(), kBrowserTimeoutMs);
    const std::string got = view.Eval("window.exfiltration");
    EXPECT_EQ(got.find("TOP SECRET"), std::string::npos) << got;
    EXPECT_EQ(got.find("PATH="), std::string::npos) << got;
    EXPECT_NE(got.find("\"canvas\":\"refused\""), std::string::npos) << got;
    // The referenced picture outside the folder still shows.
    EXPECT_EQ(evaluate(view.Browser.get(), "document.getElementById('secretpic').naturalWidth").toInt(), 29);
    // The planted reference changed a trusted node, not what may be read; a
    // restricted document's pages change nothing.
    const bool planted = static_cast<TPageNode*>(doc->FindNode(4))->Source().Text().find("planted.txt") != std::string::npos;
    EXPECT_EQ(planted, trusted) << got;

    // Last, the page takes itself to the server with its data.
    QSignalSpy loads(view.Browser.get(), &QWebEngineView::loadFinished);
    evaluate(view.Browser.get(), "location.href = window.leakUrl; true");
    if (trusted) {
        QTRY_VERIFY_WITH_TIMEOUT(server.Log.contains("GET /img?"), kBrowserTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(server.Log.contains("/navigate?"), kBrowserTimeoutMs);
    } else {
        // Nothing is to arrive: give every route time to try.
        QTest::qWait(2500);
        EXPECT_TRUE(server.Log.isEmpty()) << server.Log.left(2000).toStdString();
        EXPECT_EQ(view.Browser->url().scheme(), kPvpScheme);
    }
    EXPECT_FALSE(server.Log.contains("TOP SECRET")) << server.Log.left(2000).toStdString();
    EXPECT_FALSE(server.Log.contains("TOP%20SECRET")) << server.Log.left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(RestrictedAndTrusted, ExfiltrationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Trusted" : "Restricted";
                         });

// The routes no per-page filter sees, for a restricted and a trusted
// document: workers, WebRTC, and a page that is being left or closed.
class UnfilteredRoutesTest : public HostileTest, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<TFileNode> documentIn(const QString& dir, const std::string& body)
    {
        TExampleShow show;
        show.A->Source().SetText(std::string_view("<html>\n<head><title>Routes</title></head>\n<body>\n" + body +
                                                  "</body>\n</html>\n"));
        return saveAndLoad(show, dir);
    }
};

TEST_P(UnfilteredRoutesTest, ARestrictedPageReachesNothingByAnyRoute)
{
    const bool trusted = GetParam();
    writeFile(docDir + "/bank.txt", "ACCOUNT 4711");
    writeFile(elsewhere.path() + "/outside.txt", "TOP SECRET");
    std::unique_ptr<TFileNode> doc =
        documentIn(docDir, "<script>window.OUTSIDE = '" + (elsewhere.path() + "/outside.txt").toStdString() +
                               "';</script><iframe></iframe><iframe srcdoc=\"<script>try { parent.srcdocPeer = typeof RTCPeerConnection; }"
                           " catch (e) {}</script>\"></iframe>\n<script>window.LEAK = '" + server.Address().toStdString() + "';</script>\n<script>" +
                               fixture("unfiltered.js").toStdString() + "</script>\n");
    doc->SetTrusted(trusted);
    const QString quietDir = folder.path() + "/quiet";
    QDir().mkpath(quietDir);
    std::unique_ptr<TFileNode> quiet = documentIn(quietDir, "quiet\n");
    quiet->SetTrusted(true);

    auto view = std::make_unique<TView>();
    ASSERT_TRUE(view->Show(doc->FindNode(1)));
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view->Browser.get(), "window.routes").isNull(), kBrowserTimeoutMs);
    const std::string routes = view->Eval("window.routes");
    // A document's pages get no peer connection; one taken from a fresh
    // frame sends nothing (checked below, over UDP and TCP).
    for (const char* route : {"rtc", "rtc prefixed", "rtc fresh frame", "rtc frame by index", "rtc frame by name",
                              "rtc grandchild frame", "rtc parsed frame"})
        EXPECT_EQ(routes.find("\"" + std::string(route) + "\":\"made\""), std::string::npos) << route << " " << routes;
    EXPECT_EQ(view->Eval("String(window.srcdocPeer)"), "undefined");
    const QByteArray stunCookie("\x21\x12\xA4\x42", 4);
    if (trusted) {
        // A trusted document reads its own files, and its shared worker
        // reaches the network as its pages do.
        EXPECT_NE(routes.find("\"read\":\"ACCOUNT 4711\""), std::string::npos) << routes;
        QTRY_VERIFY_WITH_TIMEOUT(server.Log.contains("GET /shared-blob?d=ACCOUNT"), kBrowserTimeoutMs);
        // ...but reads no file outside the folder.
        QTRY_VERIFY_WITH_TIMEOUT(server.Log.contains("GET /shared-blob-outside"), kBrowserTimeoutMs);
        EXPECT_FALSE(server.Log.contains("TOP%20SECRET")) << server.Log.left(3000).toStdString();
        EXPECT_FALSE(server.Log.contains("TOP SECRET")) << server.Log.left(3000).toStdString();
        QTest::qWait(2500);
        EXPECT_TRUE(server.UdpLog.isEmpty()) << server.UdpLog.toHex().left(200).toStdString();
        EXPECT_FALSE(server.Log.contains(stunCookie)) << "STUN or TURN over TCP";
        return;
    }
    // Restricted: the page reads no file by script, starts no shared
    // worker, and nothing leaves.
    EXPECT_EQ(routes.find("ACCOUNT"), std::string::npos) << routes;
    EXPECT_NE(routes.find("\"shared blob\":\"refused\""), std::string::npos) << routes;
    EXPECT_EQ(view->Browser->url().host().toStdString(), SealedMonikerName());
    QTest::qWait(2500);
    // Left for another document's page in the same browser, then shown
    // again and closed with its browser.
    ASSERT_TRUE(view->Show(quiet->FindNode(1)));
    QTest::qWait(1000);
    ASSERT_TRUE(view->Show(doc->FindNode(1)));
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view->Browser.get(), "window.routes").isNull(), kBrowserTimeoutMs);
    view.reset();
    QTest::qWait(1500);
    EXPECT_TRUE(server.Log.isEmpty()) << server.Log.left(2000).toStdString();
    EXPECT_TRUE(server.UdpLog.isEmpty()) << server.UdpLog.toHex().left(200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(RestrictedAndTrusted, UnfilteredRoutesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Trusted" : "Restricted";
                         });

// Where the profile's seal lets a request go, by who asks and what for.
TEST(ProfileSeal, ASealedOriginReachesOnlyTheProgramsOwnSchemes)
{
    const QUrl sealed(QString::fromStdString(SealedRootUrl()));
    const QUrl trusted(QString::fromStdString(RootUrl()));
    const QUrl web("http://127.0.0.1:9/x");
    const QUrl server = TReferencedFileServer::Instance()->UrlOf("/tmp/x.png");
    const QUrl sealedReference(
        QString::fromStdString("pvp://" + ReferencedFileHost("/tmp/a.htm", true) + "/tmp/a.htm"));
    const QUrl trustedReference(
        QString::fromStdString("pvp://" + ReferencedFileHost("/tmp/a.htm", false) + "/tmp/a.htm"));
    struct TCase {
        const char* Name;
        TSealRequest Request;
        bool Allowed;
    } cases[] = {
        {"sealed page to the web", {web, sealed, sealed}, false},
        {"sealed page to a web socket", {QUrl("ws://127.0.0.1:9/"), sealed, sealed}, false},
        {"sealed page to its own pages", {sealed.resolved(QUrl("id=3")), sealed, sealed}, true},
        {"sealed page to its embedded page", {sealedReference, sealed, sealed}, true},
        {"sealed page to the trusted name", {trusted, sealed, sealed}, false},
        {"sealed page to a trusted embedded page", {trustedReference, sealed, sealed}, false},
        {"sealed page to the program's pages", {QUrl("res://x/help.htm"), sealed, sealed}, true},
        {"sealed page to a data address", {QUrl("data:text/plain,x"), sealed, sealed}, true},
        {"sealed page to the referenced files' server", {server, sealed, sealed}, true},
        {"sealed embedded page to the web", {web, sealedReference, sealed}, false},
        {"a referenced file's own document to the web", {web, server, server}, false},
        {"opaque frame in a sealed page to the web", {web, QUrl(), sealed}, false},
        {"worker of no page to the web", {web, QUrl(), QUrl()}, false},
        {"the program's own navigation", {web, QUrl(), web, true}, true},
        {"trusted page to the web", {web, trusted, trusted}, true},
        {"web page to the web", {web, QUrl("https://example.invalid"), QUrl("https://example.invalid")}, true},
        {"opaque frame in a web page", {web, QUrl(), QUrl("https://example.invalid")}, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SealAllows(c.Request), c.Allowed) << c.Name;
    EXPECT_TRUE(IsSealedOrigin(sealed));
    EXPECT_FALSE(IsSealedOrigin(trusted));
    EXPECT_NE(sealed.host(), trusted.host());
}

TEST_F(HostileTest, LinkNodeFilePageGetsNoExternal)
{
    writeFile(docDir + "/local.htm", "<html><head><title>Local</title></head><body><script>"
                                     "window.probe = String(window.external);</script></body></html>");
    TView view;
    ASSERT_TRUE(navigateAndWait(view.Browser.get(), QUrl::fromLocalFile(docDir + "/local.htm").toString()));
    EXPECT_EQ(view.Browser->title(), "Local");
    EXPECT_EQ(view.Eval("window.probe"), "null");
    // The wizard's own form page is the one file page that gets the object.
    view.Browser->SetFilePagesGetExternal(true);
    ASSERT_TRUE(navigateAndWait(view.Browser.get(), QUrl::fromLocalFile(docDir + "/local.htm").toString()));
    EXPECT_NE(view.Eval("window.probe"), "null");
}

TEST_F(HostileTest, DialogLoopsCanBeStopped)
{
    QList<TScriptDialogRequest> asked;
    SetScriptDialogAnswerer([&asked](const TScriptDialogRequest& request) {
        asked.append(request);
        TScriptDialogAnswer answer;
        answer.Accepted = true;
        answer.StopDialogs = request.OffersStop;
        return answer;
    });
    TExampleShow show;
    show.A->Source().SetText(std::string_view("<html><head><title>Nag</title></head><body></body></html>"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);
    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    EXPECT_EQ(view.Eval("for (var i = 0; i < 200; i++) { alert('nag ' + i); confirm('sure?'); prompt('name?'); }"
                        " 'done'"),
              "done");
    SetScriptDialogAnswerer(nullptr);
    // Two dialogs as they come, the third offers the way out, and after it nothing.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_FALSE(asked[0].OffersStop);
    EXPECT_FALSE(asked[1].OffersStop);
    EXPECT_TRUE(asked[2].OffersStop);
    EXPECT_EQ(asked[2].Kind, TScriptDialogRequest::sdPrompt);
    // Stopped dialogs answer as cancelled.
    EXPECT_EQ(view.Eval("String(confirm('again?')) + '|' + String(prompt('again?'))"), "false|null");
    // The program's next page may ask again.
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    SetScriptDialogAnswerer([&asked](const TScriptDialogRequest& request) {
        asked.append(request);
        return TScriptDialogAnswer{true, QStringLiteral("Ann"), false};
    });
    EXPECT_EQ(view.Eval("prompt('name?')"), "Ann");
    SetScriptDialogAnswerer(nullptr);
}

TEST_F(HostileTest, PagesWriteAtMost64MegabytesInAll)
{
    TExampleShow show;
    for (int i = 0; i < 93; ++i)
        AddNode(show.C, "filler", 1000 + i);
    show.A->Source().SetText(std::string_view(
        "<html><head><title>Hog</title></head><body><script>\n"
        "function flood() {\n"
        "  var big = 'x'.repeat(16 * 1024 * 1024), kept = 0, error = '';\n"
        "  var all = [];\n"
        "  (function walk(n) { all.push(n); for (var i = 0; i < n.count; i++) walk(n.items(i)); })"
        "(window.external.currentNode.parent);\n"
        "  all.shift(); // the root has no such members\n"
        "  all.forEach(function (n) { ['tag', 'iconfile', 'cssfilename'].forEach(function (m) {\n"
        "    try { n[m] = big; kept++; } catch (e) { error = e.message; } }); });\n"
        "  return kept + '|' + all.length + '|' + error;\n"
        "}\n</script></body></html>"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);
    doc->SetTrusted(true); // only a trusted document's pages write at all
    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    const std::string flooded = view.Eval("flood()");
    std::fprintf(stderr, "flood: %s\n", flooded.substr(0, 300).c_str());
    const QStringList answer = QString::fromStdString(flooded).split('|');
    ASSERT_EQ(answer.size(), 3);
    EXPECT_EQ(answer[0], "4");
    EXPECT_GE(answer[1].toInt(), 99);
    EXPECT_TRUE(answer[2].startsWith("The pages of this document may write at most 64 MB")) << answer[2].toStdString();
    EXPECT_EQ(doc->ScriptBytesWritten(), uint64_t{64} << 20);
    // The editor's side stays small.
    QFile status("/proc/self/status");
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    const int at = text.indexOf("VmHWM:");
    ASSERT_GE(at, 0);
    const qint64 peakKb = text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
    EXPECT_LT(peakKb, 1536 * 1024) << peakKb;
}

TEST_F(HostileTest, ARendererThatRunsOutOfMemoryLeavesANotice)
{
    TExampleShow show;
    show.A->Source().SetText(std::string_view(
        "<html><head><title>Greedy</title></head><body><script>\n"
        "function grab() { var all = []; for (;;) { var b = new ArrayBuffer(256 * 1024 * 1024);"
        " new Uint8Array(b).fill(1); all.push(b); } }\n"
        "</script></body></html>"));
    show.A2->Source().SetText(std::string_view("<html><head><title>Calm</title></head><body>calm</body></html>"));
    std::unique_ptr<TFileNode> doc = saveAndLoad(show, docDir);
    TView view;
    ASSERT_TRUE(view.Show(doc->FindNode(1)));
    QSignalSpy died(view.Browser->page(), &QWebEnginePage::renderProcessTerminated);
    QSignalSpy noticed(view.Browser.get(), &QWebEngineView::loadFinished);
    view.Browser->page()->runJavaScript("grab()");
    ASSERT_TRUE(died.wait(kBrowserTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(!noticed.isEmpty(), kBrowserTimeoutMs);
    EXPECT_NE(died.first().first().value<QWebEnginePage::RenderProcessTerminationStatus>(),
              QWebEnginePage::NormalTerminationStatus);
    // The view shows the program's notice, and the next page loads as usual.
    EXPECT_NE(view.Eval("document.body.innerText").find("This page stopped"), std::string::npos);
    ASSERT_TRUE(view.Show(doc->FindNode(3)));
    EXPECT_EQ(view.Browser->title(), "Calm");
}

TEST_F(HostileTest, TheReferencedFileServerAnswersOnlyItsOwnAddresses)
{
    writeFile(elsewhere.path() + "/clip.bin", "0123456789");
    TReferencedFileServer* server = TReferencedFileServer::Instance();
    ASSERT_NE(server, nullptr);
    const QUrl url = server->UrlOf(RealLocalPath((elsewhere.path() + "/clip.bin").toStdString()));
    EXPECT_TRUE(server->Serves(url));
    EXPECT_EQ(url.host(), "127.0.0.1");
    auto ask = [&](const QByteArray& path, const QByteArray& host, const QByteArray& extra = {}) -> QByteArray {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(url.port()));
        if (!socket.waitForConnected(5000))
            return {};
        socket.write("GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "\r\n");
        QByteArray answer;
        QDeadlineTimer deadline(5000);
        while (socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            QTest::qWait(5);
            answer += socket.readAll();
        }
        return answer + socket.readAll();
    };
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(url.port());
    const QByteArray whole = ask(path, host);
    EXPECT_TRUE(whole.startsWith("HTTP/1.1 200")) << whole.toStdString();
    EXPECT_TRUE(whole.endsWith("\r\n\r\n0123456789"));
    EXPECT_FALSE(whole.toLower().contains("access-control-allow-origin"));
    const QByteArray part = ask(path, host, "Range: bytes=2-4\r\n");
    EXPECT_TRUE(part.startsWith("HTTP/1.1 206")) << part.toStdString();
    EXPECT_TRUE(part.endsWith("\r\n\r\n234"));
    // A name made to resolve here (rebinding), or a guessed path, gets nothing.
    EXPECT_TRUE(ask(path, "attacker.example:" + QByteArray::number(url.port())).startsWith("HTTP/1.1 421"));
    EXPECT_TRUE(ask("/0/clip.bin", host).startsWith("HTTP/1.1 404"));
    EXPECT_TRUE(ask("/etc/passwd", host).startsWith("HTTP/1.1 404"));
}
