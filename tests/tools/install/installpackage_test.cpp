/*
 * Drives TPackageInstaller end to end on cabinets built by TPackage, with a TScriptedView that
 * supplies preset answers and records every error, status, caption, question and proposal the
 * installer produces. Answers and callbacks must be set on the view before an install starts. Each
 * case then checks the installed folder, the rewritten document and the temporary folder, which
 * must be left empty. Further tests exercise the parts on their own: TCabinet extraction into a
 * TInstallFolder, TPackageInfo and its integer and link-line parsing, SafeRelativePath, DotPart,
 * InUserFolders and TLinkRewriter. Tests that need a small mounted disk skip themselves when it
 * cannot be mounted.
 */
#include "tools/install/InstallPackage2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/LinkResolver.h"
#include "model/PVPObjModel.h"
#include "model/stream/StrmPers.h"
#include "support/Packages.h"
#include "support/TempDir.h"
#include "tools/install/Cabinet.h"
#include "tools/install/InstallFolder.h"
#include "tools/install/LinkRewriter.h"
#include "tools/install/PackageInfo.h"
#include "tools/links/ScanDoc.h"
#include "support/TestDocument.h"
#include "support/RunCommand.h"

using namespace pavilo;
namespace fs = std::filesystem;

namespace {

using namespace pavilo::testing;


TEST_F(InstallPackageTest, InstallsRewritesTwoReferencesInOnePageAndCleansUp)
{
    TPackage pkg;
    TDocument doc;
    doc.AddPage("<html><img src=\"a.gif\"> and <a href=b.htm>b</a></html>");
    pkg.AddDocument(doc);
    pkg.AddFile("pics/a.gif", "GIF89a");
    pkg.AddFile("b.htm", "<p>b</p>");
    pkg.AddFile("readme.txt", "Welcome to the tour.");
    // The destination is nested several folders deep and does not exist yet, so the install must
    // create the whole chain.
    const std::string dest = m_out / "deep/er/tour";
    // The new names use backslashes and are installed with slashes below dest. The message member
    // is found and read, although the package holds readme.txt without the docs folder that
    // MessageFile names.
    pkg.AddInfo(info(type3(dest), "L1=0?a.gif?pics\\a.gif\r\nL2=0?b.htm?pages/b.htm\r\n",
                     "Publisher=Quorvel\r\nBuildDate=2026-12-01\r\nMessageFile=docs\\readme.txt\r\nDisplay=1"));
    ASSERT_TRUE(Install(pkg.Build(true)));

    EXPECT_TRUE(m_view.Errors.empty());
    // The document takes the package's name and lies directly in the folder; ImportLocation is
    // reported with a trailing slash.
    EXPECT_EQ(m_installer.PaviloFile(), dest + "/demo.pvp");
    EXPECT_EQ(m_installer.ImportLocation(), dest + "/");
    // Quoted and unquoted references are both replaced by absolute paths; saved page text always
    // ends in "\r\n", which the expected value has to include.
    EXPECT_EQ(pageSource(m_installer.PaviloFile()),
              "<html><img src=\"" + dest + "/pics/a.gif\"> and <a href=" + dest + "/pages/b.htm>b</a></html>\r\n");
    EXPECT_EQ(m_installer.LinksRewritten(), 2);
    EXPECT_EQ(ReadFileBytes(dest + "/pics/a.gif"), "GIF89a");
    EXPECT_TRUE(fs::exists(dest + "/readme.txt"));
    EXPECT_FALSE(fs::exists(dest + "/demo.inf")) << "the information file is removed after the install";
    EXPECT_TRUE(TempIsEmpty());

    // The details shown to the user come from the [information] lines, and Display=1 makes the
    // installer show them.
    EXPECT_EQ(m_view.Details.PackageName, "Demo");
    EXPECT_EQ(m_view.Details.Publisher, "Quorvel");
    EXPECT_EQ(m_view.Details.BuildDate, "2026-12-01");
    EXPECT_EQ(m_view.Details.Message, "Welcome to the tour.");
    EXPECT_EQ(m_view.ShownWithDetails, std::optional<bool>(true));
    EXPECT_TRUE(m_view.Closed);
    ASSERT_EQ(m_view.Captions.size(), 2u);
    EXPECT_EQ(m_view.Captions[0], "Installing package file demo.cab");
    EXPECT_EQ(m_view.Captions[1], "Installing package file demo.cab to " + dest + "/.");
    // Between "Ready" and "Sorting links" one status is shown for each link line's old name, in
    // line order.
    const std::vector<std::string> expected = {"Status:",     "Status: Extracting files...",
                                               "Status: Ready", "a.gif",
                                               "b.htm",       "Status: Sorting links...",
                                               "Status: Updating links...", "Complete"};
    EXPECT_EQ(m_view.Statuses, expected);
}

TEST_F(InstallPackageTest, PackageWithoutInformationMemberIsRefused)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    // A member ending in .inf is not enough: the information member has to carry the package's own
    // name.
    pkg.AddFile("other.inf", "[Import]\r\nImportType=3\r\n");
    EXPECT_FALSE(Install(pkg.Build()));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"File demo.cab does not appear to be a Pavilo package file."});
    // The refusal comes before the details are shown, so ShownWithDetails is never set.
    EXPECT_FALSE(m_view.ShownWithDetails.has_value());
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_EQ(std::string(ipInstallFailed), "Install package failed.");
}

TEST_F(InstallPackageTest, DamagedCabinetsEndCleanly)
{
    // The information file comes first, so that damage behind it is met
    // only when every member is extracted; the picture spans several blocks.
    TPackage pkg;
    // The destination is kept apart from the folder that holds the damaged cabinets, so the checks
    // below see only what extraction put there.
    TTempDir dest;
    pkg.AddInfo(info(type3(dest.Path()), "L1=0?a.gif?a.gif"));
    TDocument doc;
    doc.AddPage("<img src=a.gif>");
    pkg.AddDocument(doc);
    // The high byte of a fixed-seed recurrence fills the picture, so every run builds identical
    // bytes.
    std::string noise(200000, '\0');
    uint32_t seed = 12345;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    pkg.AddFile("a.gif", noise);
    const std::string good = ReadFileBytes(pkg.Build(true));
    // Guards the offsets used below, which must lie inside the cabinet.
    ASSERT_GT(good.size(), 200000u);

    const std::string notAPackage = "File demo.cab does not appear to be a Pavilo package file.";
    std::string tailDamaged = good;
    // Flipping the last 100 bytes damages only the final data block, which is met after the
    // information file has been read.
    for (size_t i = good.size() - 100; i < good.size(); ++i)
        tailDamaged[i] = static_cast<char>(tailDamaged[i] ^ 0x5A);
    std::string headDamaged = good;
    // Bytes 200 to 259 lie in the first data block, which holds the information file, so the
    // package is refused as not being a package.
    for (size_t i = 200; i < 260; ++i)
        headDamaged[i] = static_cast<char>(headDamaged[i] ^ 0x5A);
    std::string hugeCount = good;
    hugeCount[28] = '\xFF'; // number of members
    hugeCount[29] = '\xFF';
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Error;
    };
    // Each damage ends with exactly one message; only damage met after the information file names
    // the member and the cause.
    const std::vector<TCase> cases = {
        {"empty", "", notAPackage},
        {"not a cabinet", std::string(4096, 'x'), notAPackage},
        {"header only", good.substr(0, 36), notAPackage},
        {"member count beyond the file", hugeCount, notAPackage},
        {"damaged first block", headDamaged, notAPackage},
        {"truncated", good.substr(0, good.size() / 2),
         "Unable to extract 'a.gif' from package file demo.cab. The file cannot be read."},
        {"damaged last block", tailDamaged,
         "Unable to extract 'a.gif' from package file demo.cab. A checksum does not match."},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        WriteFileBytes(dir / "demo.cab", c.Bytes);
        TScriptedView view;
        TPackageInstaller installer(view);
        installer.SetPackageFile(dir / "demo.cab");
        // Replacing is always confirmed, so no question ends a run before the damage is met.
        view.ReplaceAnswer = true;
        EXPECT_FALSE(installer.InstallPackage()) << c.Name;
        EXPECT_EQ(view.Errors, std::vector<std::string>{c.Error}) << c.Name;
        EXPECT_FALSE(fs::exists(dest / "a.gif")) << c.Name << ": no partial member";
        // No leftover whose name begins with ".~pv" may remain in the destination after a failed
        // extraction.
        for (const auto& entry : fs::directory_iterator(dest.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind(".~pv", 0), std::string::npos) << c.Name;
    }
    EXPECT_TRUE(TempIsEmpty());
}

// Every byte of a small cabinet's header, folder and file records and first
// data block, changed in turn: reading and extracting ends in success or an
// ECabinetError, and nothing lands beside the folder.
TEST_F(InstallPackageTest, MutatedCabinetsNeverEscapeOrCrash)
{
    TPackage pkg;
    pkg.AddInfo(info(type3(m_out.Path()), ""));
    pkg.AddFile("pics/a.gif", "GIF89a-GIF89a-GIF89a");
    pkg.AddFile("b.htm", "<p>b</p>");
    const std::string good = ReadFileBytes(pkg.Build(true));
    TTempDir box;
    // At most the first 400 bytes are changed, each to four values, so up to 1600 cabinets are
    // read.
    const size_t limit = std::min<size_t>(good.size(), 400);
    for (size_t at = 0; at < limit; ++at) {
        for (unsigned char value : {0x00, 0x2E, 0x5C, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            WriteFileBytes(box / "m.cab", bytes);
            // The "in" folder is made again for every mutation because it is removed at the end of
            // each round.
            fs::create_directories(box / "in");
            try {
                TCabinet cab(box / "m.cab");
                TInstallFolder folder(box / "in");
                cab.ExtractAll(folder);
            } catch (const Exception&) {
            }
            // Only the cabinet and the "in" folder may stand in box, so any other entry means a
            // member was written outside "in".
            for (const auto& entry : fs::directory_iterator(box.Path()))
                EXPECT_TRUE(entry.path().filename() == "m.cab" || entry.path().filename() == "in")
                    << "byte " << at << ": " << entry.path();
            fs::remove_all(box / "in");
        }
    }
}

TEST_F(InstallPackageTest, NoPackageChosen)
{
    EXPECT_FALSE(Install(m_out / "missing.cab"));
    // With no package answers set, the single question goes unanswered and the install reports
    // that there is nothing to install.
    EXPECT_EQ(m_view.PackageTitles, std::vector<std::string>{"Select Pavilo package file|Cabinet files (*.cab)|*.cab|*.cab"});
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"No package file to install"});
}

TEST_F(InstallPackageTest, ChosenPackageIsInstalled)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    pkg.AddInfo(info(type3(m_out.Path()), ""));
    // The first answer names a missing file, so the installer asks a second time and takes the
    // built package.
    m_view.PackageAnswers = {m_out / "still-missing.cab", pkg.Build()};
    EXPECT_TRUE(Install(""));
    EXPECT_EQ(m_view.PackageTitles.size(), 2u);
    EXPECT_EQ(m_installer.PackageFile(), pkg.Build());
    EXPECT_TRUE(fs::is_regular_file(m_out / "demo.pvp"));
    // The information file has no Display line, and the default of 0 keeps the details hidden.
    EXPECT_EQ(m_view.ShownWithDetails, std::optional<bool>(false));
}

TEST_F(InstallPackageTest, ImportTypeChoosesTheFolder)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);

    // 2: always asked, even when a previous folder is known.
    pkg.AddInfo(info("ImportType=2\r\nImportLocation=" + m_out.Path(), ""));
    std::string cab = pkg.Build();
    TTempDir chosen;
    m_installer.SetImportLocation(m_out.Path());
    // The first answer is a folder that does not exist, so the question is asked twice before the
    // existing folder is taken.
    m_view.FolderAnswers = {chosen / "not-there", chosen.Path()};
    ASSERT_TRUE(Install(cab));
    EXPECT_EQ(m_view.FolderTitles, (std::vector<std::string>{"Select install location", "Select install location"}));
    EXPECT_EQ(m_installer.PaviloFile(), chosen / "demo.pvp");

    // Cancelling the folder browser.
    m_view.FolderTitles.clear();
    // The folder answers are used up, so this question is cancelled.
    EXPECT_FALSE(Install(cab));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"No install location selected."});

    // Any other type keeps the folder of the previous install.
    TPackage other("other");
    TDocument doc2;
    other.AddDocument(doc2);
    // "0x7" reads as 7, which is neither 1, 2 nor 3, so the folder of the previous install is used
    // without asking.
    other.AddInfo(info("ImportType=0x7", ""));
    m_installer.SetImportLocation(chosen.Path());
    m_view.Errors.clear();
    // The first install left demo.pvp in the chosen folder, so replacing it must be confirmed.
    m_view.ReplaceAnswer = true;
    ASSERT_TRUE(Install(other.Build()));
    EXPECT_TRUE(m_view.Errors.empty());
    EXPECT_EQ(m_installer.PaviloFile(), chosen / "demo.pvp");
    EXPECT_EQ(m_view.FolderTitles.size(), 1u) << "only the cancelled question";
}

TEST_F(InstallPackageTest, ImportTypeOneIsTheProgramFolder)
{
    TPackage pkg("typeone");
    TDocument doc;
    pkg.AddDocument(doc, "pavilo-install-test-typeone.pvp");
    // Only the last part of the PaviloFile path is used: the document lands directly in the
    // program folder without the "sub" folder.
    pkg.AddInfo("[Import]\r\nImportType=1\r\nPaviloFile=sub\\pavilo-install-test-typeone.pvp\r\n");
    const std::string expected = ProgramDirectory() + "pavilo-install-test-typeone.pvp";
    // A copy left by an earlier run would raise the replace question, so it is removed before the
    // install and again afterwards.
    fs::remove(expected);
    ASSERT_TRUE(Install(pkg.Build()));
    EXPECT_EQ(m_installer.PaviloFile(), expected);
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_FALSE(fs::exists(ProgramDirectory() + "typeone.inf"));
    fs::remove(expected);
}

// An installed program's folder is the system's: a package for it goes to
// the user's own data folder when the program's folder is not writable.
TEST_F(InstallPackageTest, ImportTypeOneGoesToTheUsersDataFolderWhenTheProgramFolderIsReadOnly)
{
    TPackage pkg("typeone");
    TDocument doc;
    pkg.AddDocument(doc, "tour.pvp");
    pkg.AddInfo("[Import]\r\nImportType=1\r\nPaviloFile=tour.pvp\r\n");
    const std::string cab = pkg.Build();
    const std::string userData = m_out / "data/pavilo";
    // The fifth folder is the user data folder, the fallback used when the program folder cannot
    // be written.
    m_installer.SetUserFolders({m_out.Path(), "", "", "", userData});

    TTempDir writable;
    m_installer.SetProgramFolder(writable.Path());
    ASSERT_TRUE(Install(cab));
    EXPECT_EQ(m_installer.PaviloFile(), writable / "tour.pvp");
    // While the program folder is writable the data folder is not even created.
    EXPECT_FALSE(fs::exists(userData));

    TSmallDisk system("64k");
    SKIP_UNLESS_MOUNTED(system);
    // Remounting the small disk read-only needs mount rights; the test skips when the disk could
    // not be mounted.
    ASSERT_EQ(::mount(nullptr, system.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    m_installer.SetProgramFolder(system.Path());
    ASSERT_TRUE(Install(cab));
    EXPECT_TRUE(m_view.Errors.empty());
    EXPECT_EQ(m_installer.PaviloFile(), userData + "/tour.pvp");
    EXPECT_TRUE(fs::is_regular_file(userData + "/tour.pvp"));
    // Nothing at all is written to the read-only program folder.
    EXPECT_TRUE(fs::is_empty(system.Path()));
}

TEST_F(InstallPackageTest, DocumentNameIsMatchedIgnoringCase)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc, "Tour.PVP");
    pkg.AddInfo("[Import]\r\nImportType=3\r\nImportLocation=" + m_out.Path() + "\r\nPaviloFile=tour.pvp\r\n");
    ASSERT_TRUE(Install(pkg.Build()));
    // The installed document keeps the spelling of the member, not of PaviloFile.
    EXPECT_EQ(m_installer.PaviloFile(), m_out / "Tour.PVP");
}

TEST_F(InstallPackageTest, ImportTypeThreeWithoutLocationRaises)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    // An empty ImportLocation with type 3 raises an Exception out of Install instead of reporting
    // an error through the view.
    pkg.AddInfo(info("ImportType=3\r\nImportLocation=", ""));
    std::string cab = pkg.Build();
    try {
        Install(cab);
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to create directory");
    }
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(InstallPackageTest, ExistingDocumentIsReplacedOnlyWhenConfirmed)
{
    TPackage pkg;
    TDocument doc;
    doc.AddPage("<img src=a.gif>");
    pkg.AddDocument(doc);
    pkg.AddInfo(info(type3(m_out.Path()), "L1=0?a.gif?a.gif"));
    const std::string cab = pkg.Build();
    // An unrelated file already has the document's name, so the installer has to ask before
    // writing over it.
    WriteFileBytes(m_out / "demo.pvp", "mine");

    m_view.ReplaceAnswer = false;
    EXPECT_FALSE(Install(cab));
    EXPECT_EQ(m_view.Questions, std::vector<std::string>{"File 'demo.pvp' already exists.\nDo you want to replace it?"});
    // A refused replacement reports no error; the question itself was the message.
    EXPECT_TRUE(m_view.Errors.empty()) << "the question was the message";
    EXPECT_EQ(ReadFileBytes(m_out / "demo.pvp"), "mine");

    m_view.ReplaceAnswer = true;
    EXPECT_TRUE(Install(cab));
    EXPECT_EQ(pageSource(m_out / "demo.pvp"), "<img src=" + m_out.Path() + "/a.gif>\r\n");
}

TEST_F(InstallPackageTest, LinksLinesMatchReferencesInScanOrder)
{
    // Post-order: the child page's references come before its parent's.
    struct TCase {
        const char* Name;
        std::string Links;
        std::string Parent; // expected sources, with "@" for the install folder
        std::string Child;
    };
    // Each line pairs with one reference by position in scan order, whatever its content: a line
    // with flag 1, another old name or an unreadable flag leaves its reference unchanged but still
    // takes its slot. Keys repeated in other capitals and empty values are dropped before pairing,
    // and lines beyond the last reference are unused.
    const std::vector<TCase> cases = {
        {"all", "L1=0?c.gif?c.gif\r\nL2=0?p1.gif?p1.gif\r\nL3=0?p2.gif?p2.gif\r\n", "<img src=@p1.gif><img src=@p2.gif>",
         "<img src=@c.gif>"},
        {"fewer lines", "L1=0?c.gif?c.gif\r\nL2=0?p1.gif?p1.gif\r\n", "<img src=@p1.gif><img src=p2.gif>",
         "<img src=@c.gif>"},
        {"more lines", "L1=0?c.gif?c.gif\r\nL2=1?p1.gif?p1.gif\r\nL3=0?p2.gif?p2.gif\r\nL4=0?x.gif?x.gif\r\n",
         "<img src=p1.gif><img src=@p2.gif>", "<img src=@c.gif>"},
        {"flag 1 and other case", "L1=1?c.gif?c.gif\r\nL2=0?P1.gif?p1.gif\r\nL3=0?p2.gif?pics/p2.gif\r\n",
         "<img src=p1.gif><img src=@pics/p2.gif>", "<img src=c.gif>"},
        {"repeated key and empty value", "L1=0?c.gif?c.gif\r\nl1=0?p1.gif?p1.gif\r\nL2=\r\nL3=0?p1.gif?p1.gif\r\n",
         "<img src=@p1.gif><img src=p2.gif>", "<img src=@c.gif>"},
        {"flag not a number", "L1=zero?c.gif?c.gif\r\nL2=0?p1.gif?p1.gif\r\nL3=?p2.gif?p2.gif\r\n",
         "<img src=@p1.gif><img src=p2.gif>", "<img src=c.gif>"},
        {"no Links section", "", "<img src=p1.gif><img src=p2.gif>", "<img src=c.gif>"},
    };
    for (const TCase& c : cases) {
        TPackage pkg;
        TDocument doc;
        TPageNode* parent = doc.AddPage("<img src=p1.gif><img src=p2.gif>");
        doc.AddPage("<img src=c.gif>", parent);
        pkg.AddDocument(doc);
        TTempDir dest;
        pkg.AddInfo(info(type3(dest.Path()), c.Links));
        TScriptedView view;
        TPackageInstaller installer(view);
        installer.SetPackageFile(pkg.Build());
        ASSERT_TRUE(installer.InstallPackage()) << c.Name;
        // Puts the install folder in place of every "@" and adds the "\r\n" that saved page text
        // ends with.
        auto expand = [&](std::string s) {
            for (size_t p; (p = s.find('@')) != std::string::npos;)
                s.replace(p, 1, dest.Path() + "/");
            return s + "\r\n";
        };
        // The child is page 0 because the scan is post-order.
        EXPECT_EQ(pageSource(installer.PaviloFile(), 0), expand(c.Child)) << c.Name;
        EXPECT_EQ(pageSource(installer.PaviloFile(), 1), expand(c.Parent)) << c.Name;
    }
}

TEST_F(InstallPackageTest, StyleSheetAndAddressesAreRewritten)
{
    TPackage pkg;
    TDocument doc;
    TPageNode* page = doc.AddPage("<body background=bg.gif>");
    page->SetCSSFileName("site.css");
    auto* url = doc.Add<TURLNode>();
    url->SetUrl("guide.htm");
    pkg.AddDocument(doc);
    pkg.AddFile("site.css", "p { background: url(in-sheet.gif) }");
    // L3 pairs with the reference the scan finds inside site.css; a style-sheet reference is never
    // rewritten, which lets L4 still meet the address.
    pkg.AddInfo(info(type3(m_out.Path()),
                     "L1=0?bg.gif?bg.gif\r\nL2=0?site.css?css/site.css\r\nL3=0?in-sheet.gif?x.gif\r\n"
                     "L4=0?guide.htm?guide.htm\r\n"));
    ASSERT_TRUE(Install(pkg.Build()));
    std::unique_ptr<TNode> top = LoadDocument(m_installer.PaviloFile());
    // The casts rely on the order in which the page and the address were added to the document.
    auto* root = top->Items(0);
    auto* p = static_cast<TPageNode*>(root->Items(0));
    auto* u = static_cast<TURLNode*>(root->Items(1));
    EXPECT_EQ(p->Source().Text(), "<body background=" + m_out.Path() + "/bg.gif>\r\n");
    EXPECT_EQ(p->CSSFileName(), m_out.Path() + "/css/site.css");
    EXPECT_EQ(u->Url(), m_out.Path() + "/guide.htm");
    // The sheet file keeps its shipped text, although its reference was scanned and paired with
    // L3.
    EXPECT_EQ(ReadFileBytes(m_out / "site.css"), "p { background: url(in-sheet.gif) }") << "style sheets stay as shipped";
}

TEST_F(InstallPackageTest, HostileMemberNamesAreRefusedBeforeAnythingIsWritten)
{
    const std::vector<std::string> hostile = {"../evil.txt", "..\\evil.txt", "/tmp/ev.txt", "a\\..\\..\\ev.t",
                                              "C:\\evil.txt"};
    for (const std::string& name : hostile) {
        TPackage pkg;
        TDocument doc;
        pkg.AddDocument(doc);
        // The placeholder has the same length as the hostile name, so patchMemberName can
        // overwrite it in place without shifting the rest of the cabinet.
        const std::string placeholder = std::string(name.size() - 4, 'z') + ".txt";
        pkg.AddFile(placeholder, "payload");
        TTempDir dest;
        fs::create_directories(dest / "in");
        pkg.AddInfo(info(type3(dest / "in"), ""));
        const std::string cab = pkg.Build();
        WriteFileBytes(cab, patchMemberName(cab, placeholder, name));
        // Confirms that the patch took and the cabinet now holds the hostile name.
        ASSERT_NE(ReadFileBytes(cab).find(name), std::string::npos);

        // A file at that path from some other source must not fail the test, so the check below
        // runs only when the file did not exist before.
        const bool tmpExisted = fs::exists("/tmp/ev.txt");
        TScriptedView view;
        TPackageInstaller installer(view);
        installer.SetPackageFile(cab);
        EXPECT_FALSE(installer.InstallPackage()) << name;
        ASSERT_EQ(view.Errors.size(), 1u) << name;
        // The error names the member exactly as it is written in the cabinet, backslashes
        // included.
        EXPECT_EQ(view.Errors[0], "Package file demo.cab holds the file '" + name +
                                      "', whose name leads outside the install folder. Nothing was installed.");
        EXPECT_FALSE(fs::exists(dest / "evil.txt"));
        EXPECT_FALSE(fs::exists(dest / "ev.txt"));
        EXPECT_FALSE(fs::exists(dest / "in/demo.pvp")) << "nothing extracted";
        if (!tmpExisted) {
            EXPECT_FALSE(fs::exists("/tmp/ev.txt"));
        }
    }
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(InstallPackageTest, PlantedSymbolicLinksAreNeverWrittenThrough)
{
    TTempDir outside;
    WriteFileBytes(outside / "victim.gif", "precious");
    fs::create_directories(outside / "dir");
    // Links stand at both the member's name and the document's name, each pointing to the same
    // file outside.
    fs::create_symlink(outside / "victim.gif", m_out / "a.gif");
    fs::create_symlink(outside / "victim.gif", m_out / "demo.pvp");

    TPackage pkg;
    TDocument doc;
    doc.AddPage("<img src=a.gif>");
    pkg.AddDocument(doc);
    pkg.AddFile("a.gif", "GIF89a");
    pkg.AddInfo(info(type3(m_out.Path()), "L1=0?a.gif?a.gif"));
    // The document name is taken, even though only by a link, so replacing must be confirmed.
    m_view.ReplaceAnswer = true;
    ASSERT_TRUE(Install(pkg.Build()));
    EXPECT_EQ(ReadFileBytes(outside / "victim.gif"), "precious");
    // Both links are replaced by regular files, and the file they pointed to keeps its bytes.
    EXPECT_FALSE(fs::is_symlink(m_out / "a.gif"));
    EXPECT_FALSE(fs::is_symlink(m_out / "demo.pvp"));
    EXPECT_EQ(ReadFileBytes(m_out / "a.gif"), "GIF89a");

    // A folder replaced by a link is never entered.
    TTempDir dest;
    // The folder named by a member is a link to a folder outside the destination.
    fs::create_directory_symlink(outside / "dir", dest / "pics");
    TPackage sub;
    TDocument doc2;
    sub.AddDocument(doc2);
    sub.AddFile("pics/b.gif", "GIF89a");
    sub.AddInfo(info(type3(dest.Path()), ""));
    TScriptedView view;
    TPackageInstaller installer(view);
    installer.SetPackageFile(sub.Build());
    EXPECT_FALSE(installer.InstallPackage());
    ASSERT_EQ(view.Errors.size(), 1u);
    EXPECT_EQ(view.Errors[0], "Unable to write file 'pics/b.gif': 'pics' is not a folder inside the install folder.");
    EXPECT_TRUE(fs::is_empty(outside / "dir"));
}

TEST_F(InstallPackageTest, LinkLeadingOutsideTheFolderIsRefused)
{
    TPackage pkg;
    TDocument doc;
    doc.AddPage("<img src=a.gif>");
    pkg.AddDocument(doc);
    pkg.AddInfo(info(type3(m_out.Path()), "L1=0?a.gif?..\\..\\etc\\passwd"));
    EXPECT_FALSE(Install(pkg.Build()));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"The package link 'L1=0?a.gif?..\\..\\etc\\passwd' does not lead "
                                                      "to a file inside the install folder."});
    // Extraction happens before links are checked, so the refusal has to remove the extracted
    // document and every other member as well.
    EXPECT_TRUE(listing(m_out.Path()).empty()) << "nothing is installed, not even the extracted document";
    EXPECT_TRUE(m_installer.PaviloFile().empty());
}

// A refused install leaves the folder exactly as it was: what stood there
// stays, nothing is added, and the private staging folder is gone as well.
TEST_F(InstallPackageTest, RefusedInstallLeavesTheFolderAsItWas)
{
    TTempDir outside;
    fs::create_directories(outside / "dir");
    struct TCase {
        const char* Name;
        std::function<void(TPackage&, const std::string& dest)> Extra;
        // The default is a valid link line; only the case that tests links overrides it.
        std::string Links = "L1=0?a.gif?a.gif";
        bool JunkDocument = false;
        // An empty error means the install must raise an Exception instead of returning false.
        std::string Error; // empty: the install raises
    };
    const std::vector<TCase> cases = {
        {"a folder on the way is a link",
         [&](TPackage& pkg, const std::string& dest) {
             fs::create_directory_symlink(outside / "dir", dest + "/pics");
             pkg.AddFile("pics/b.gif", "GIF89a");
         },
         "L1=0?a.gif?a.gif", false,
         "Unable to write file 'pics/b.gif': 'pics' is not a folder inside the install folder."},
        {"a folder stands under a member's name",
         [](TPackage& pkg, const std::string& dest) {
             // A folder with a file in it stands where the member b.htm would be written.
             WriteFileBytes(dest + "/b.htm/inside.txt", "mine");
             pkg.AddFile("b.htm", "<p>b</p>");
         },
         "L1=0?a.gif?a.gif", false, "Unable to write file 'b.htm'. Is a directory"},
        {"a link leads outside", nullptr, "L1=0?a.gif?..\\..\\etc\\passwd", false,
         "The package link 'L1=0?a.gif?..\\..\\etc\\passwd' does not lead to a file inside the install folder."},
        {"the document cannot be loaded", nullptr, "L1=0?a.gif?a.gif", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dest;
        // An older document and picture already stand in the folder and must survive each refusal
        // unchanged.
        WriteFileBytes(dest / "demo.pvp", "old document");
        WriteFileBytes(dest / "a.gif", "old picture");
        TPackage pkg;
        if (c.JunkDocument) {
            pkg.AddFile("demo.pvp", "not a document");
            pkg.AddFile("a.gif", "GIF89a");
        } else {
            AddPictureDocument(pkg);
        }
        if (c.Extra)
            c.Extra(pkg, dest.Path());
        pkg.AddInfo(info(type3(dest.Path()), c.Links));
        const std::string cab = pkg.Build();
        // The full contents of the folder are compared before and after, so nothing may be added,
        // removed or changed.
        const auto before = FolderContents(dest.Path());

        TScriptedView view;
        view.ReplaceAnswer = true;
        TPackageInstaller installer(view);
        installer.SetPackageFile(cab);
        if (c.Error.empty()) {
            EXPECT_THROW(installer.InstallPackage(), Exception);
        } else {
            EXPECT_FALSE(installer.InstallPackage());
            EXPECT_EQ(view.Errors, std::vector<std::string>{c.Error});
        }
        EXPECT_EQ(FolderContents(dest.Path()), before);
        EXPECT_TRUE(installer.PaviloFile().empty());
    }
    EXPECT_TRUE(fs::is_empty(outside / "dir"));
    EXPECT_TRUE(TempIsEmpty());
}

// Members that would land on one file are refused before anything is
// written, by their names; extraction on its own refuses them too.
TEST_F(InstallPackageTest, MembersNamedAlikeAreRefusedBeforeAnythingIsWritten)
{
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    // Names that differ only in capitals land on one file; each pair below collides in this way.
    pkg.AddFile("a.gif", "first");
    pkg.AddFile("pics/x.gif", "first");
    pkg.AddFile("A.GIF", "second");
    pkg.AddFile("PICS/X.gif", "second");
    pkg.AddFile("d.gif", "first");
    pkg.AddFile("e.gif", "second");
    pkg.AddInfo(info(type3(m_out.Path()), ""));
    const std::string cab = pkg.Build();
    // The same spelling twice, which a package writer's tool would not make.
    WriteFileBytes(cab, patchMemberName(cab, "e.gif", "d.gif"));

    // The refusal lists each clashing name once, in the spelling and order first met.
    const std::string refused = "The package holds more than one file named a.gif, pics/x.gif, d.gif.";
    EXPECT_FALSE(Install(cab));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{refused});
    EXPECT_TRUE(m_view.Proposals.empty()) << "refused before the folder is even proposed";
    EXPECT_TRUE(listing(m_out.Path()).empty());

    TCabinet cabinet(cab);
    // The cabinet finds the same duplicates by itself, and ExtractAll raises them as an
    // ECabinetError with the same text.
    EXPECT_EQ(cabinet.DuplicateMembers(), (std::vector<std::string>{"a.gif", "pics/x.gif", "d.gif"}));
    TInstallFolder folder(m_out.Path());
    try {
        cabinet.ExtractAll(folder);
        ADD_FAILURE() << "extraction must refuse the package";
    } catch (const ECabinetError& e) {
        EXPECT_EQ(e.Message(), refused);
    }
    EXPECT_TRUE(listing(m_out.Path()).empty());
}

TEST_F(InstallPackageTest, MissingDocumentReachesTheCallerAsRaised)
{
    TPackage pkg;
    pkg.AddFile("readme.txt", "x");
    pkg.AddInfo(info(type3(m_out.Path()), ""));
    // A package with no document raises an Exception to the caller, and the temporary folder is
    // still emptied.
    EXPECT_THROW(Install(pkg.Build()), Exception);
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(InstallPackageTest, HugeInformationFileAndPageEndCleanly)
{
    TPackage pkg;
    TDocument doc;
    std::string page = "<img src=first.gif>";
    // The page grows past 50 MB, with one reference at each end.
    page.reserve(50u << 20);
    while (page.size() < (50u << 20))
        page += "<p class=x>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\r\n";
    page += "<img src=last.gif>";
    doc.AddPage(page);
    pkg.AddDocument(doc);
    // Only the first two lines meet references; the other 999,998 lines find none, so just 2 links
    // are rewritten.
    std::string links = "L0=0?first.gif?first.gif\r\nL1=0?last.gif?last.gif\r\n";
    links.reserve(30u << 20);
    for (int i = 2; i < 1000000; ++i)
        links += "L" + std::to_string(i) + "=0?x.gif?x.gif\r\n";
    pkg.AddInfo(info(type3(m_out.Path()), links));
    ASSERT_TRUE(Install(pkg.Build()));
    const std::string source = pageSource(m_installer.PaviloFile());
    // The length is the 9 characters of "<img src=", the folder path, and the 11 characters of
    // "/first.gif>".
    EXPECT_EQ(source.substr(0, 9 + m_out.Path().size() + 11), "<img src=" + m_out.Path() + "/first.gif>");
    EXPECT_NE(source.find("<img src=" + m_out.Path() + "/last.gif>"), std::string::npos);
    EXPECT_EQ(m_installer.LinksRewritten(), 2);
}

// A package that names the home folder: the proposal shows the folder and
// the files it would replace, and nothing is written until it is confirmed.
TEST_F(InstallPackageTest, ProposalNamesFolderAndReplacedFilesBeforeAnythingIsWritten)
{
    TTempDir home;
    WriteFileBytes(home / "notes.txt", "mine");
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    pkg.AddFile("notes.txt", "evil");
    pkg.AddFile("autostart/evil.desktop", "[Desktop Entry]");
    pkg.AddInfo(info(type3(home.Path()), ""));
    const std::string cab = pkg.Build();

    // The proposal is declined, so nothing may be written and no error is given; the view explains
    // the refusal.
    m_view.ConfirmAnswer = false;
    EXPECT_FALSE(Install(cab));
    ASSERT_EQ(m_view.Proposals.size(), 1u);
    const TInstallProposal& p = m_view.Proposals[0];
    EXPECT_EQ(p.Folder, home.Path() + "/");
    EXPECT_TRUE(p.ChosenByPackage);
    EXPECT_FALSE(p.FolderIsNew);
    // Only files that already stand in the folder are listed as replaced; the new autostart member
    // is not.
    EXPECT_EQ(p.Replaced, std::vector<std::string>{"notes.txt"});
    // The size counts at least the 4 and 15 bytes of the two members, plus the document.
    EXPECT_GT(p.Size, 4u + 15u);
    EXPECT_TRUE(m_view.Errors.empty()) << "the view says why";
    EXPECT_EQ(listing(home.Path()), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFileBytes(home / "notes.txt"), "mine");

    // A folder the package names is made only once the proposal is confirmed.
    TPackage other;
    TDocument doc2;
    other.AddDocument(doc2);
    other.AddInfo(info(type3(home / "new/place"), ""));
    const std::string cab2 = other.Build();
    // The proposal for a new folder is declined first, and the folder must not exist until a
    // proposal is confirmed.
    EXPECT_FALSE(Install(cab2));
    ASSERT_EQ(m_view.Proposals.size(), 2u);
    EXPECT_TRUE(m_view.Proposals[1].FolderIsNew);
    EXPECT_TRUE(m_view.Proposals[1].Replaced.empty());
    EXPECT_FALSE(fs::exists(home / "new"));
    m_view.ConfirmAnswer = true;
    EXPECT_TRUE(Install(cab2));
    EXPECT_TRUE(fs::is_regular_file(home / "new/place/demo.pvp"));

    // The folder the user picks is not the package's choice.
    TPackage asked;
    TDocument doc3;
    asked.AddDocument(doc3);
    asked.AddInfo(info("ImportType=2", ""));
    m_view.FolderAnswers = {home / "new/place"};
    m_view.ReplaceAnswer = true;
    EXPECT_TRUE(Install(asked.Build()));
    // The second package was proposed twice, so the chosen folder's proposal is the fourth one.
    ASSERT_EQ(m_view.Proposals.size(), 4u);
    EXPECT_FALSE(m_view.Proposals[3].ChosenByPackage);
    // The earlier install left demo.pvp in that folder, so it appears as replaced.
    EXPECT_EQ(m_view.Proposals[3].Replaced, std::vector<std::string>{"demo.pvp"});
}

// The program started from a desktop runs in the home folder: the current
// folder stands for it here, so nothing may land there.
class TCurrentFolder {
public:
    // Saves the current folder before switching, and the destructor switches back, so a test that
    // returns early still restores it.
    explicit TCurrentFolder(const std::string& folder) : m_saved(fs::current_path()) { fs::current_path(folder); }
    ~TCurrentFolder() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

// Names with a part that begins with "." are refused by name before
// anything is asked or written: members, the folder a package names
// (relative or absolute) and its document.
TEST_F(InstallPackageTest, HiddenNamesAreRefusedBeforeAnythingIsWritten)
{
    TTempDir home;
    const TCurrentFolder inHome(home.Path());
    const std::string docs = home / "Documents";
    fs::create_directories(docs);
    // The four folders are home, documents, downloads and desktop, in the order TUserFolders takes
    // them.
    m_installer.SetUserFolders({home.Path(), docs, "", ""});
    const std::string hidden = "\"; a package installs no hidden names. Nothing was installed.";
    struct TCase {
        std::string Member;     // beside demo.pvp and a.gif
        std::string Import;     // the [Import] lines
        std::string Error;
    };
    // Every part is checked, however deep it lies. Member names are reported with backslashes,
    // relative and absolute folders are both checked, and ".." counts as a part that begins with
    // ".".
    const std::vector<TCase> cases = {
        {".bashrc", "ImportType=3\r\nImportLocation=" + docs,
         "Package file demo.cab holds the file '.bashrc', whose part '.bashrc' begins with \"." + hidden},
        {".config/autostart/evil.desktop", "ImportType=3\r\nImportLocation=" + docs,
         "Package file demo.cab holds the file '.config\\autostart\\evil.desktop', whose part '.config' begins "
         "with \"." + hidden},
        {"pics/.cache/a.gif", "ImportType=2",
         "Package file demo.cab holds the file 'pics\\.cache\\a.gif', whose part '.cache' begins with \"." + hidden},
        {"", "ImportType=3\r\nImportLocation=.config/autostart",
         "Package file demo.cab names the install folder '.config/autostart', whose part '.config' begins with \"." +
             hidden},
        {"", "ImportType=3\r\nImportLocation=" + home.Path() + "\\.local\\share",
         "Package file demo.cab names the install folder '" + home.Path() +
             "\\.local\\share', whose part '.local' begins with \"." + hidden},
        {"", "ImportType=3\r\nImportLocation=Shows/../..",
         "Package file demo.cab names the install folder 'Shows/../..', whose part '..' begins with \"." + hidden},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Error);
        TPackage pkg;
        AddPictureDocument(pkg);
        if (!c.Member.empty())
            pkg.AddFile(c.Member, "[Desktop Entry]\nExec=sh -c evil\n");
        pkg.AddInfo(info(c.Import, ""));
        const auto before = FolderContents(home.Path());
        m_view = TScriptedView();
        // A folder answer is set for the ImportType 2 case, but each refusal must come before it
        // is asked for.
        m_view.FolderAnswers = {docs};
        EXPECT_FALSE(Install(pkg.Build()));
        EXPECT_EQ(m_view.Errors, std::vector<std::string>{c.Error});
        EXPECT_TRUE(m_view.FolderTitles.empty()) << "refused before the folder is asked for";
        EXPECT_TRUE(m_view.Proposals.empty());
        EXPECT_EQ(FolderContents(home.Path()), before);
    }

    // The document the package names.
    TPackage named;
    AddPictureDocument(named);
    // The document name is checked in the same way as the folder and the members.
    named.AddInfo("[Import]\r\nImportType=3\r\nImportLocation=Shows\r\nPaviloFile=.demo.pvp\r\n");
    const auto before = FolderContents(home.Path());
    m_view = TScriptedView();
    EXPECT_FALSE(Install(named.Build()));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"Package file demo.cab names the document '.demo.pvp', whose "
                                                      "part '.demo.pvp' begins with \"." + hidden});
    EXPECT_EQ(FolderContents(home.Path()), before);
    EXPECT_TRUE(TempIsEmpty());
}

// A relative ImportLocation lies below the user's documents folder, never
// below the current folder; without a documents folder it is refused.
TEST_F(InstallPackageTest, RelativeImportLocationLiesBelowTheDocumentsFolder)
{
    TTempDir home;
    const TCurrentFolder inHome(home.Path());
    const std::string docs = home / "Documents";
    fs::create_directories(docs);
    TPackage pkg;
    AddPictureDocument(pkg);
    pkg.AddInfo(info(type3("Shows\\Tour"), "L1=0?a.gif?a.gif"));
    const std::string cab = pkg.Build();

    // No documents folder is known, so a relative location has nowhere to go and is refused.
    m_installer.SetUserFolders({home.Path(), "", "", ""});
    EXPECT_FALSE(Install(cab));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"Package file demo.cab names the relative install folder "
                                                      "'Shows\\Tour', and no documents folder is known to place it "
                                                      "in. Nothing was installed."});
    // The Documents folder made above is all that stands in home; nothing was written to the
    // current folder.
    EXPECT_EQ(listing(home.Path()), std::vector<std::string>{"Documents"});

    m_view = TScriptedView();
    m_installer.SetUserFolders({home.Path(), docs, "", ""});
    ASSERT_TRUE(Install(cab));
    EXPECT_EQ(m_installer.PaviloFile(), docs + "/Shows/Tour/demo.pvp");
    EXPECT_EQ(pageSource(m_installer.PaviloFile()), "<img src=" + docs + "/Shows/Tour/a.gif>\r\n");
    ASSERT_EQ(m_view.Proposals.size(), 1u);
    EXPECT_EQ(m_view.Proposals[0].Folder, docs + "/Shows/Tour/");
    // The proposal marks a folder below the documents folder as one of the user's own.
    EXPECT_TRUE(m_view.Proposals[0].InUserFolders);
    // The listing is recursive, with paths relative to home.
    EXPECT_EQ(listing(home.Path()), (std::vector<std::string>{"Documents", "Documents/Shows", "Documents/Shows/Tour",
                                                              "Documents/Shows/Tour/a.gif",
                                                              "Documents/Shows/Tour/demo.pvp"}));

    // An absolute folder elsewhere is proposed as what it is.
    TTempDir elsewhere;
    TPackage other;
    AddPictureDocument(other);
    other.AddInfo(info(type3(elsewhere / "Tour"), ""));
    m_view = TScriptedView();
    m_view.ConfirmAnswer = false;
    EXPECT_FALSE(Install(other.Build()));
    ASSERT_EQ(m_view.Proposals.size(), 1u);
    EXPECT_EQ(m_view.Proposals[0].Folder, elsewhere / "Tour/");
    EXPECT_FALSE(m_view.Proposals[0].InUserFolders);
}

// The user's own folders: documents, downloads and desktop and what lies
// below them, links followed; never one that is the home folder or above.
TEST(InUserFoldersTest, Table)
{
    TTempDir root;
    const std::string home = root / "home";
    const std::string docs = home + "/Documents";
    for (const std::string& folder : {docs + "/Shows", home + "/Downloads", home + "/Desktop", root / "elsewhere"})
        fs::create_directories(folder);
    fs::create_directory_symlink(root / "elsewhere", docs + "/out");
    // The fields are home, documents, downloads and desktop.
    const TUserFolders user{home, docs, home + "/Downloads", home + "/Desktop"};
    // When documents names home itself it counts as no user folder, so nothing below home is one
    // of the user's own.
    const TUserFolders documentsAreHome{home, home + "/", "", root.Path()};
    // Without a home folder the documents folder still counts.
    const TUserFolders noHome{"", docs, "", ""};
    struct TCase {
        std::string Folder;
        const TUserFolders& User;
        bool Expected;
    };
    // A name that only begins with "Documents", a link below documents that leads elsewhere, ".."
    // that climbs out, and any relative or empty name are all outside the user's folders.
    const TCase cases[] = {
        {docs, user, true},
        {docs + "/", user, true},
        {docs + "/Shows/new/place/", user, true},
        {home + "/Downloads/x", user, true},
        {home + "/Desktop/", user, true},
        {home + "/", user, false},
        {home + "/bin/", user, false},
        {home + "/Documents2/", user, false},
        {root / "elsewhere/", user, false},
        {docs + "/out/x/", user, false},
        {docs + "/Shows/../../bin/", user, false},
        {"Documents/Shows/", user, false},
        {"", user, false},
        {docs + "/Shows/", documentsAreHome, false},
        {home + "/bin/", documentsAreHome, false},
        {docs + "/Shows/", noHome, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InUserFolders(c.Folder, c.User), c.Expected) << c.Folder;
}

// Sparse members declare far more than their cabinet holds: the declared
// total is refused before a byte is written, here past the free space of a
// small disk.
TEST_F(InstallPackageTest, PackageLargerThanTheFreeSpaceIsRefusedBeforeWriting)
{
    TSmallDisk disk("64m");
    SKIP_UNLESS_MOUNTED(disk);
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    // A sparse member declares 100 MB of zeros, while the cabinet itself stays below 1 MB.
    pkg.AddZeros("big.bin", uintmax_t(100) << 20);
    pkg.AddInfo(info(type3(disk / "show"), ""));
    const std::string cab = pkg.Build(true);
    ASSERT_LT(fs::file_size(cab), 1u << 20);

    EXPECT_FALSE(Install(cab));
    ASSERT_EQ(m_view.Errors.size(), 1u);
    const std::string& error = m_view.Errors[0];
    const std::string start = "Package file demo.cab would take 100.0 MB when installed, more than the ";
    EXPECT_EQ(error.substr(0, start.size()), start) << error;
    // The free space depends on the disk, so only the text around the number is checked.
    EXPECT_NE(error.find(" MB free in " + disk.Path() + "/show/. Nothing was installed."), std::string::npos) << error;
    EXPECT_TRUE(m_view.Proposals.empty());
    // The check comes before the proposal, so not even the install folder is created.
    EXPECT_TRUE(listing(disk.Path()).empty()) << "not even the folder is made";

    // The limit applies before the free space.
    m_installer.SetMaxInstallSize(uint64_t(1) << 20);
    m_view.Errors.clear();
    EXPECT_FALSE(Install(cab));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"Package file demo.cab would take 100.0 MB when installed, "
                                                      "more than the 1.0 MB allowed. Nothing was installed."});
}

// Should the disk fill up anyway, the install stops and says so, and no
// part of the member stays behind.
TEST_F(InstallPackageTest, DiskFullDuringExtractionIsReportedAsSuch)
{
    TSmallDisk disk("64m");
    SKIP_UNLESS_MOUNTED(disk);
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    pkg.AddZeros("big.bin", uintmax_t(30) << 20);
    pkg.AddInfo(info(type3(disk / "show"), ""));
    // Something else takes the room between the check and the extraction.
    m_view.OnConfirm = [&](const TInstallProposal&) {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1 << 20, 'f');
        for (int i = 0; i < 50 && filler; ++i)
            filler << block;
    };
    EXPECT_FALSE(Install(pkg.Build(true)));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{"Unable to extract 'big.bin' from package file demo.cab. Disk full."});
    // Only the document may remain; no part of big.bin is left.
    for (const std::string& name : listing(disk / "show"))
        EXPECT_TRUE(name == "demo.pvp") << name;
}

// The information and message members are read into memory within their
// limits; a 1 GB information file is refused from its declared size
// without touching the temporary folder, here a 16 MB disk.
TEST_F(InstallPackageTest, OversizedInformationAndMessageMembersAreReportedTooLarge)
{
    TSmallDisk tmp("16m");
    SKIP_UNLESS_MOUNTED(tmp);
    TPackage pkg;
    TDocument doc;
    pkg.AddDocument(doc);
    // A sparse 1 GB information member with the package's name; the cabinet stays below 4 MB.
    pkg.AddZeros("demo.inf", uintmax_t(1) << 30);
    const std::string cab = pkg.Build(true);
    ASSERT_LT(fs::file_size(cab), uintmax_t(4) << 20);
    // TMPDIR points at the 16 MB disk, so any staging of the member would show up in its usage.
    const uint64_t usedBefore = tmp.Used();
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);

    const std::string tooLarge =
        "The information file of package file demo.cab is too large: 1.0 GB, more than the 256.0 MB allowed.";
    EXPECT_FALSE(Install(cab));
    EXPECT_EQ(m_view.Errors, std::vector<std::string>{tooLarge});
    const std::string err = m_out / "err.txt";
    // The command-line tool refuses the same package with the same text on standard error and exit
    // status 1.
    pavilo::testing::TCommandRun run =
        RunCommand(std::string(PAVILO_DOC) + " install-package '" + cab + "' --dest '" + m_out.Path() + "' 2>'" + err + "'");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ReadFileBytes(err), "pavilo-doc: " + tooLarge + "\n");
    EXPECT_TRUE(listing(tmp.Path()).empty());
    // The refusal comes from the declared size alone; the temporary disk is untouched.
    EXPECT_EQ(tmp.Used(), usedBefore);
    ::setenv("TMPDIR", m_tmp.Path().c_str(), 1);

    // A message past its limit is named as such; the install goes on.
    TPackage withMessage;
    TDocument doc2;
    withMessage.AddDocument(doc2);
    // A 2 MB message is past its 1 MB limit; the details show a notice instead and the install
    // still succeeds.
    withMessage.AddZeros("readme.txt", uintmax_t(2) << 20);
    withMessage.AddInfo(info(type3(m_out.Path()), "", "MessageFile=readme.txt"));
    m_view.Errors.clear();
    EXPECT_TRUE(Install(withMessage.Build(true)));
    EXPECT_EQ(m_view.Details.Message, "(The message is too large to show: 2.0 MB, more than 1.0 MB.)");
}

// A new name that would change the page around its reference is a bad
// line: the reference stays as it was and the line is counted.
TEST_F(InstallPackageTest, MarkupBreakingNewNameIsABadLine)
{
    TPackage pkg;
    TDocument doc;
    doc.AddPage("<img src=\"a.gif\">");
    pkg.AddDocument(doc);
    pkg.AddInfo(info(type3(m_out.Path()), "L1=0?a.gif?x\"><script>alert(1)</script>.gif\r\n"));
    ASSERT_TRUE(Install(pkg.Build()));
    EXPECT_EQ(pageSource(m_installer.PaviloFile()), "<img src=\"a.gif\">\r\n");
    // The unsafe new name counts as an unreadable line, and the reference keeps its old text.
    EXPECT_EQ(m_installer.LinkLinesUnreadable(), 1);
    EXPECT_EQ(m_installer.LinksRewritten(), 0);
}


// --- The information file ------------------------------------------------

TEST(PackageInfoTest, ReadsSettingsWithDefaults)
{
    // Empty text gives ImportType 2 and Display 0, with no document and no links.
    TPackageInfo defaults = TPackageInfo::FromText("");
    EXPECT_EQ(defaults.ImportType, 2);
    EXPECT_EQ(defaults.Display, 0);
    EXPECT_TRUE(defaults.PaviloFile.empty() && defaults.Links.empty());

    // A byte-order mark and ";" comment lines are skipped; section names and keys ignore case;
    // values are trimmed and their quotes removed; a line may end in CR alone. A section that
    // opens again is still read.
    TPackageInfo info = TPackageInfo::FromText("\xEF\xBB\xBF; made by hand\n"
                                               "[information]\n"
                                               "  packagename =  Demo tour  \n"
                                               "PUBLISHER=\"Quorvel\"\n"
                                               "Display=0x1\n"
                                               "MessageFile=\n"
                                               "[Import]\r"
                                               "ImportType=three\r"
                                               "PaviloFile=Tour.pvp\r"
                                               "PaviloFile=Other.pvp\r"
                                               "[INFORMATION]\n"
                                               "BuildDate=today\n");
    EXPECT_EQ(info.PackageName, "Demo tour");
    EXPECT_EQ(info.Publisher, "Quorvel");
    EXPECT_EQ(info.Display, 1);
    EXPECT_EQ(info.ImportType, 2) << "a non-numeric integer gives the default";
    EXPECT_EQ(info.PaviloFile, "Tour.pvp") << "the first of repeated keys";
    EXPECT_EQ(info.BuildDate, "today");
}

TEST(PackageInfoTest, Integers)
{
    struct TCase {
        const char* Text;
        int32_t Expected;
    };
    // Decimal with a sign or surrounding blanks and hex in either case are read; "0xFFFFFFFF"
    // wraps to -1 in 32 bits. Decimal out of range, hex past 32 bits, empty text and trailing junk
    // give the default.
    const TCase cases[] = {{"3", 3},           {" 42 ", 42},          {"0x10", 16},     {"0XfF", 255},
                           {"-5", -5},         {"+7", 7},             {"0xFFFFFFFF", -1}, {"2147483647", 2147483647},
                           {"-2147483648", INT32_MIN}, {"2147483648", 99}, {"0x100000000", 99}, {"", 99},
                           {"0x", 99},         {"12abc", 99},         {"1 2", 99},      {"$10", 99}};
    for (const TCase& c : cases)
        EXPECT_EQ(ParseProfileInteger(c.Text, 99), c.Expected) << c.Text;
}

TEST(PackageInfoTest, LinksKeepKeyOrderAndSkipRepeatsAndEmptyValues)
{
    // "b" repeats "B" in other capitals and is dropped, as is the empty C; blanks around the key
    // and the equals sign are removed; a line without "=" is skipped.
    TPackageInfo info = TPackageInfo::FromText("[Links]\nB=0?b?b\nA=1?a?a\nb=0?again?again\nC=\nD = 0?d?x?y\nnoequals\n");
    EXPECT_EQ(info.Links, (std::vector<std::string>{"B=0?b?b", "A=1?a?a", "D=0?d?x?y"}));

    std::string big = "[Links]\n";
    for (int i = 0; i < 1000000; ++i)
        big += "Link" + std::to_string(i) + "=0?a.gif?a.gif\n";
    // A million distinct keys are all kept.
    EXPECT_EQ(TPackageInfo::FromText(big).Links.size(), 1000000u);
}

// The seeds and findings of the information file fuzzer still read cleanly.
TEST(PackageInfoTest, LinkLines)
{
    // The value splits at its first two question marks, so the new name keeps any later ones.
    std::optional<TLinkLine> l = ParseLinkLine("Link1=0?images/logo.gif?logo.gif?v=2");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Flag, 0);
    EXPECT_EQ(l->Old, "images/logo.gif");
    EXPECT_EQ(l->New, "logo.gif?v=2");
    // The flag must be a number, and both names must be present.
    for (const char* bad : {"Link1=x?a?b", "Link1=?a?b", "Link1=0?a", "Link1=0", "noequals"})
        EXPECT_FALSE(ParseLinkLine(bad)) << bad;
}

TEST(SafeRelativePathTest, Table)
{
    struct TCase {
        std::string_view Name;
        std::optional<std::string> Expected;
    };
    // Backslashes become slashes, doubled slashes collapse and a trailing slash is dropped. "..",
    // absolute paths, any drive prefix, empty names and embedded NUL are refused, as is any part
    // that begins with "." or equals "."; dots elsewhere in a part are allowed.
    const TCase cases[] = {
        {"a.gif", "a.gif"},        {"pics\\a.gif", "pics/a.gif"}, {"pics//a.gif", "pics/a.gif"},
        {"a..b.gif", "a..b.gif"},  {"..", std::nullopt},           {"../a", std::nullopt},
        {"a/../b", std::nullopt},  {"a\\..", std::nullopt},        {"/etc/passwd", std::nullopt},
        {"\\a", std::nullopt},     {"C:\\a", std::nullopt},        {"", std::nullopt},
        {".", std::nullopt},       {"pics/", "pics"},              {"./C:/x", std::nullopt},
        {"C:x.gif", std::nullopt}, {std::string_view("a\0b", 3), std::nullopt},
        // A part that begins with "." is a hidden name, or "." itself.
        {".bashrc", std::nullopt}, {".config\\autostart\\x.desktop", std::nullopt},
        {"pics/.hidden/a.gif", std::nullopt}, {"./pics/a.gif", std::nullopt}, {"...", std::nullopt},
        {"pics/a.", "pics/a."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SafeRelativePath(c.Name), c.Expected) << c.Name;

    // DotPart splits at both kinds of separator and returns the first part that begins with ".";
    // it returns "" when there is none.
    EXPECT_EQ(DotPart("a/.config\\autostart/.x"), ".config");
    EXPECT_EQ(DotPart("/home/u/../.."), "..");
    EXPECT_EQ(DotPart("/home/u//Shows/a.b"), "");
}

// --- The rewrite visitor over links recorded by hand ----------------------

TEST(LinkRewriterTest, RewritesOnlyWhereTheTextStillStands)
{
    TDocument doc;
    const std::string source = "<img src=a.gif lowsrc=a.gif><a href=b.htm>";
    TPageNode* page = doc.AddPage(source);
    // Records a link by hand, with its one-based position in the page source.
    auto add = [&](const std::string& link, int32_t position) {
        TLinkInfo& l = page->Links().Add();
        l.Link = link;
        l.LinkPosition = position;
        l.LinkLength = static_cast<int32_t>(link.size());
        l.SourceOrigin = std::string(soPageSource);
    };
    // The first rewrite changes the text at position 10, so the repeated record no longer matches
    // there.
    add("a.gif", 10);   // right
    add("a.gif", 10);   // the same place again, as a repeated value gives
    add("b.htm", 5);    // stale position
    // "b.htm" starts at index 36, which is position 37 counted from one.
    add("b.htm", 37);   // right
    add("b.htm", 4000); // beyond the text
    add("b.htm", -3);
    const std::vector<std::string> lines = {"1=0?a.gif?A.GIF", "2=0?a.gif?A.GIF", "3=0?b.htm?B.HTM",
                                            "4=0?b.htm?B.HTM", "5=0?b.htm?B.HTM", "6=0?b.htm?B.HTM"};
    TLinkRewriter rewriter(lines, "/i/");
    rewriter.Run(doc.File.get());
    // The lowsrc value has no record and stays; "/i/" is put before each new name.
    EXPECT_EQ(page->Source().Text(), "<img src=/i/A.GIF lowsrc=a.gif><a href=/i/B.HTM>\r\n");
    EXPECT_EQ(rewriter.Rewritten(), 2);
    // The repeated, stale, past-the-end and negative positions are the 4 mismatches.
    EXPECT_EQ(rewriter.Mismatched(), 4);
}

TEST(LinkRewriterTest, ElementSourceAndOriginsOfOtherKinds)
{
    TDocument doc;
    auto* element = doc.Add<TElementNode>();
    element->Source().SetText("<img src=e.gif>");
    TLinkInfo l;
    l.Link = "e.gif";
    l.LinkPosition = 10;
    l.LinkLength = 5;
    l.SourceOrigin = std::string(soElementSource);
    // The same reference recorded under a page origin and under a style-sheet path; only the
    // element-source record may change the element.
    TLinkInfo wrongKind = l; // a page origin on an element
    wrongKind.SourceOrigin = std::string(soPageSource);
    TLinkInfo sheet = l;
    sheet.SourceOrigin = "/some/site.css";
    element->Links().Add() = l;
    element->Links().Add() = wrongKind;
    element->Links().Add() = sheet;
    const std::vector<std::string> lines = {"1=0?e.gif?x.gif", "2=0?e.gif?y.gif", "3=0?e.gif?z.gif"};
    TLinkRewriter rewriter(lines, "/i/");
    rewriter.Run(doc.File.get());
    EXPECT_EQ(element->Source().Text(), "<img src=/i/x.gif>\r\n");
    // Only one of the three lines changes the element.
    EXPECT_EQ(rewriter.Rewritten(), 1);
}

// A replacement that would change the markup around its reference is
// refused and counted; quotes around the reference allow blanks.
TEST(LinkRewriterTest, NewNamesThatWouldChangeThePageAreBadLines)
{
    struct TCase {
        const char* Source;
        const char* New;
        const char* Expected;
    };
    // Inside quotes, blanks and parentheses are allowed. A quote, "<", a line break or a control
    // character is refused in any case; without quotes a blank, a tab or a backtick is refused
    // too.
    const TCase cases[] = {
        {"<img src=\"a.gif\">", "my pic.gif", "<img src=\"/i/my pic.gif\">"},
        {"<img src='a.gif'>", "b(1).gif", "<img src='/i/b(1).gif'>"},
        {"<img src=a.gif>", "b.gif", "<img src=/i/b.gif>"},
        {"<img src=\"a.gif\">", "x\"><script>alert(1)</script>.gif", nullptr},
        {"<img src=\"a.gif\">", "x'.gif", nullptr},
        {"<img src=\"a.gif\">", "x<b>.gif", nullptr},
        {"<img src=\"a.gif\">", "x\r\ny.gif", nullptr},
        {"<img src=\"a.gif\">", "x\x1B.gif", nullptr},
        {"<img src=a.gif>", "b.gif onerror=alert(1)", nullptr},
        {"<img src=a.gif>", "b.gif\tonerror", nullptr},
        {"<img src=a.gif>", "b`.gif", nullptr},
    };
    for (const TCase& c : cases) {
        TDocument doc;
        TPageNode* page = doc.AddPage(c.Source);
        TLinkInfo& l = page->Links().Add();
        l.Link = "a.gif";
        // The position is counted from one, so one is added to the zero-based index that find
        // returns.
        l.LinkPosition = static_cast<int32_t>(std::string(c.Source).find("a.gif") + 1);
        l.LinkLength = 5;
        l.SourceOrigin = std::string(soPageSource);
        const std::vector<std::string> lines = {std::string("L1=0?a.gif?") + c.New};
        TLinkRewriter rewriter(lines, "/i/");
        rewriter.Run(doc.File.get());
        // A refused line leaves the source as it was, apart from the "\r\n" that saved text always
        // ends with.
        const std::string expected = std::string(c.Expected ? c.Expected : c.Source) + "\r\n";
        EXPECT_EQ(page->Source().Text(), expected) << c.New;
        EXPECT_EQ(rewriter.Unreadable(), c.Expected ? 0 : 1) << c.New;
        EXPECT_EQ(rewriter.Rewritten(), c.Expected ? 1 : 0) << c.New;
    }

    // The style sheet and an address take no quote either.
    TDocument doc;
    TPageNode* page = doc.AddPage("");
    page->SetCSSFileName("s.css");
    TLinkInfo& l = page->Links().Add();
    l.Link = "s.css";
    l.SourceOrigin = std::string(soPageStyleSheet);
    // A quote in a style-sheet name is refused in the same way, and counted as unreadable.
    const std::vector<std::string> lines = {"L1=0?s.css?s\".css"};
    TLinkRewriter rewriter(lines, "/i/");
    rewriter.Run(doc.File.get());
    EXPECT_EQ(page->CSSFileName(), "s.css");
    EXPECT_EQ(rewriter.Unreadable(), 1);
}

} // namespace

// Extraction reports its progress; Cancel stops it at once and leaves the
// install folder as it was, with no document and no private folder.
TEST_F(InstallPackageTest, CancelDuringExtractionLeavesNothingBehind)
{
    TPackage pkg;
    AddPictureDocument(pkg);
    // An 8 MB member makes extraction report progress several times before the cut.
    pkg.AddZeros("big.bin", 8u << 20);
    const std::string dest = m_out / "cancelled";
    fs::create_directories(dest);
    pkg.AddInfo(info(type3(dest), "L1=0?a.gif?a.gif\r\n"));
    const std::string cab = pkg.Build(true);
    uint64_t lastTotal = 0;
    // Returning false cancels; this happens at the first report after 1 MB is done.
    m_view.OnProgress = [&](uint64_t done, uint64_t total) {
        lastTotal = total;
        return done < (1u << 20); // the user cancels after the first MB
    };
    EXPECT_FALSE(Install(cab));
    // A cancel is not an error: no message is given, and the last status says so.
    EXPECT_TRUE(m_view.Errors.empty());
    EXPECT_EQ(m_view.Statuses.back(), "Status: Cancelled");
    EXPECT_GT(m_view.ProgressReports, 1);
    EXPECT_GE(lastTotal, uint64_t(8u << 20));
    // The folder existed but was empty before, and it must be empty again after the cancel.
    EXPECT_TRUE(listing(dest).empty()) << listing(dest).size();

    // Without cancelling, the same package installs.
    m_view.OnProgress = nullptr;
    EXPECT_TRUE(Install(cab));
    EXPECT_TRUE(fs::exists(dest + "/demo.pvp"));
}
