// Document files: the version 8 layout as written, signatures, the trailer,
// and the failures of the reader.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/PVPObjModel.h"
#include "model/stream/ClipStrm.h"
#include "support/FixtureWriter.h"
#include "model/stream/StrmPers.h"
#include "support/Files.h"

using namespace pavilo;
using pavilo::testing::ReadFileBytes;
using namespace pavilo::testing;
using K = TFixtureKind;
namespace fs = std::filesystem;

namespace {

// Parses whitespace-separated hex pairs into raw bytes, so a byte layout can be written readably.
// An empty input gives an empty string, and std::stoi throws on any token that is not hexadecimal.
std::string fromHex(const std::string& hex)
{
    std::string out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<char>(std::stoi(byte, nullptr, 16)));
    return out;
}

// Renders each byte as two uppercase hex digits followed by a space. A failed byte comparison then
// prints a readable layout instead of raw binary. The output ends with a space unless the input is
// empty.
std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// The 193 bytes of the smallest presentation, group by group.
std::string workedExampleBytes()
{
    // These groups are spliced into the layout below at every place they appear, so editing one of
    // them changes each of those places at once.
    const std::string date = "11 00 00 00 00 00 00 00 00 ";
    const std::string emptyPicture = "54 50 46 30 08 54 43 61 72 72 69 65 72 00 00 00 ";
    // The groups must add up to exactly 193 bytes. The first test asserts that size before
    // comparing, so a typo in this table shows up as a size mismatch.
    return fromHex("06 04 50 56 30 38 "                               // signature
                   "06 09 54 46 69 6C 65 4E 6F 64 65 "                // TFileNode
                   "02 01 09 06 00 " + date + date +                  // its TNode fields
                   "01 "                                              // list begin
                   "06 09 54 52 6F 6F 74 4E 6F 64 65 "                // TRootNode
                   "02 02 09 06 00 " + date + date +                  // its TNode fields
                   "04 0F 00 00 80 02 00 04 0D 00 00 80 06 01 54 02 00 06 00 06 00 06 00 " + date +
                   "06 00 06 00 02 00 " +                             // root fields
                   emptyPicture + emptyPicture + emptyPicture +       // three records
                   "01 00 "                                           // the root's child list
                   "00 "                                              // end of the file node's list
                   "06 0B 54 46 69 6C 65 4E 6F 64 65 45 78 02 04 01 " // trailer
                   "06 00 06 00 06 00 06 00 06 00 06 00 00");
}

std::unique_ptr<TFileNode> workedExampleTree()
{
    // Builds in memory the tree that the worked example bytes describe: a file node with ID 1
    // holding a root with ID 2 and title T. Every field left unset here must equal the default
    // those bytes carry, or the byte-for-byte test fails.
    auto file = std::make_unique<TFileNode>();
    file->SetID(1);
    file->SetTimes(0.0, 0.0);
    auto* root = new TRootNode;
    root->SetID(2);
    root->SetTitle("T");
    root->SetBgColor(0x8000000F);
    root->SetSelectionColor(0x8000000D);
    root->SetTimes(0.0, 0.0);
    root->SetDate(0.0);
    // SetParent is what attaches the root under the file node, where Items(0) finds it in the
    // tests.
    root->SetParent(file.get());
    return file;
}

// Every expected message names only 'x.pvp', even for names with a folder, so the reader reports
// the file name without its folder.
TLoadedDocument load(std::string_view bytes, const std::string& name = "/docs/x.pvp")
{
    return LoadDocumentFromBytes(bytes, name);
}

// Returns "(loaded)" when nothing is thrown, so a comparison with an expected message fails
// visibly instead of passing by accident.
std::string messageOf(std::string_view bytes, const std::string& name = "/docs/x.pvp")
{
    try {
        load(bytes, name);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(loaded)";
}

// A folder of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "pavilo-fmt-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the string's own buffer with a unique name and
        // creates that folder.
        m_path = ::mkdtemp(pattern.data());
    }
    // remove_all deletes the folder together with everything the test wrote into it.
    ~TempDir() { fs::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

void writeFile(const std::string& path, std::string_view bytes)
{
    // Binary mode writes the bytes unchanged. Opening also truncates, so the loops that rewrite
    // one path replace the previous cut each time.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Length of signature plus top record of a fixture document: the trailer
// starts there.
size_t treeEnd(int version, const TFixtureNode& top)
{
    // The trailer begins right after the signature and the top record, so their fixture lengths
    // add up to its offset. The tests use that offset as the first cut that must still load.
    return FixtureSignature(version).size() + FixtureRecord(top, version).size();
}

// Where the trailer begins; the end for a document without one.
size_t trailerStart(const std::string& document)
{
    // Searches from the back for the trailer's class name written as a short string: type 06, then
    // length 0x0B for the eleven characters of TFileNodeEx. A document without it yields its full
    // size, so no proper cut of it is expected to load.
    size_t at = document.rfind("\x06\x0BTFileNodeEx");
    return at == std::string::npos ? document.size() : at;
}

} // namespace

// ---- the worked example

TEST(DocumentFile, WorkedExampleIsWrittenByteForByte)
{
    const std::string expected = workedExampleBytes();
    ASSERT_EQ(expected.size(), 193u);
    bool ok = false;
    // Both sides go through toHex, so a mismatch shows where the bytes part. The ok flag reports
    // whether the writer accepted the tree.
    EXPECT_EQ(toHex(DocumentBytes(workedExampleTree().get(), &ok)), toHex(expected));
    EXPECT_TRUE(ok);
}

TEST(DocumentFile, FixtureWriterAgreesWithTheWorkedExample)
{
    // The fixture writer that the other tests rely on must produce the same 193 hand-checked
    // bytes.
    EXPECT_EQ(toHex(FixtureDocument(8, WorkedExampleFixture())), toHex(workedExampleBytes()));
}

TEST(DocumentFile, WorkedExampleLoadsBack)
{
    // The name passed in decides FileName and Title: /docs/Tour.pvp gives the title Tour, and the
    // .pvp ending gives fkPresentation.
    TLoadedDocument doc = load(workedExampleBytes(), "/docs/Tour.pvp");
    EXPECT_EQ(doc.Version, 8);
    auto* file = dynamic_cast<TFileNode*>(doc.Node.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->ID(), 1);
    EXPECT_TRUE(file->AllowChange());
    EXPECT_EQ(file->CreationTime(), 0.0);
    EXPECT_EQ(file->FileName(), "/docs/Tour.pvp");
    EXPECT_EQ(file->Title(), "Tour");
    EXPECT_EQ(file->FileKind(), fkPresentation);
    EXPECT_FALSE(file->Modified());
    for (int i = 0; i < TFileNode::ProvenanceCount; ++i)
        EXPECT_EQ(file->Provenance(i), "");
    ASSERT_EQ(file->Count(), 1);
    auto* root = dynamic_cast<TRootNode*>(file->Items(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ID(), 2);
    EXPECT_EQ(root->Title(), "T");
    EXPECT_EQ(root->BgColor(), 0x8000000Fu);
    EXPECT_EQ(root->FontColor(), 0u);
    EXPECT_EQ(root->SelectionColor(), 0x8000000Du);
    EXPECT_EQ(root->Date(), 0.0);
    EXPECT_EQ(root->ModificationTime(), 0.0);
    EXPECT_EQ(root->DefaultView(), 0);
    EXPECT_TRUE(root->Picture().Empty());
    EXPECT_FALSE(root->HasChildren());
    EXPECT_FALSE(root->Modified());
    EXPECT_EQ(file->ModifiedNodeCount(), 0);
    // Writing the loaded tree again reproduces the input exactly, so no field is lost or defaulted
    // differently on the way through.
    EXPECT_EQ(DocumentBytes(file), workedExampleBytes());
}

TEST(DocumentFile, WorkedExampleFixtureLoadsFromDisk)
{
    const std::string path = std::string(PAVILO_FIXTURES_DIR) + "/worked_example.pvp";
    EXPECT_EQ(ReadFileBytes(path), workedExampleBytes());
    std::unique_ptr<TNode> top = LoadDocument(path);
    ASSERT_NE(top, nullptr);
    // The title comes from the path without its folder or extension.
    EXPECT_EQ(static_cast<TFileNode*>(top.get())->Title(), "worked_example");
    EXPECT_EQ(DocumentBytes(top.get()), workedExampleBytes());
}

// ---- round trips

TEST(DocumentFile, Version8RoundTripsToTheSameBytes)
{
    const std::string bytes = SampleLikeDocument(8);
    TLoadedDocument doc = load(bytes);
    bool ok = false;
    // The sample exercises more node kinds than the worked example, and it too must come back byte
    // for byte.
    EXPECT_EQ(toHex(DocumentBytes(doc.Node.get(), &ok)), toHex(bytes));
    EXPECT_TRUE(ok);
}

TEST(DocumentFile, Version9ReadsLikeVersion8)
{
    TLoadedDocument v8 = load(SampleLikeDocument(8));
    TLoadedDocument v9 = load(SampleLikeDocument(9));
    EXPECT_EQ(v9.Version, 9);
    // Version 9 input reports its own version, yet writes out identically to version 8.
    // DocumentBytes takes no version, so both trees leave in the same layout.
    EXPECT_EQ(DocumentBytes(v9.Node.get()), DocumentBytes(v8.Node.get()));
}

// Notes, icon, icon file and base URL are kept apart from the node and made
// only when set: they round-trip, and a node read without them holds none.
TEST(DocumentFile, SeldomSetPageFieldsRoundTripAndStayUnsetWhenAbsent)
{
    std::unique_ptr<TFileNode> file = workedExampleTree();
    TNode* root = file->Items(0);
    // The three children cover three cases: a page with all four seldom set fields, a page with
    // none of them, and a URL node with only an icon file name.
    auto* rich = new TPageNode;
    rich->SetID(3);
    rich->SetParent(root);
    rich->OutlineText().SetText("first note\nsecond note");
    // The explicit length of 4 keeps the zero bytes, which a plain literal would cut off.
    rich->Icon().SetImage("TIcon", std::string("\0\0\1\0", 4));
    rich->SetIconFilename("page.ico");
    rich->SetBaseUrl("/site/");
    auto* plain = new TPageNode;
    plain->SetID(4);
    plain->SetParent(root);
    auto* link = new TURLNode;
    link->SetID(5);
    link->SetParent(root);
    link->SetIconFilename("link.ico");
    const std::string bytes = DocumentBytes(file.get());

    TLoadedDocument doc = load(bytes);
    const TNode* loadedRoot = doc.Node->Items(0);
    ASSERT_EQ(loadedRoot->Count(), 3);
    // The children come back in the order they were attached.
    const auto& richBack = dynamic_cast<const TPageNode&>(*loadedRoot->Items(0));
    const auto& plainBack = dynamic_cast<const TPageNode&>(*loadedRoot->Items(1));
    const auto& linkBack = dynamic_cast<const TURLNode&>(*loadedRoot->Items(2));
    EXPECT_EQ(richBack.OutlineText().Lines(), (std::vector<std::string>{"first note", "second note"}));
    EXPECT_EQ(richBack.Icon().ImageClass(), "TIcon");
    EXPECT_EQ(richBack.Icon().Data(), std::string("\0\0\1\0", 4));
    EXPECT_EQ(richBack.IconFilename(), "page.ico");
    EXPECT_EQ(richBack.BaseUrl(), "/site/");
    // Filling these fields during the load does not mark the page modified.
    EXPECT_FALSE(richBack.Modified());
    EXPECT_EQ(linkBack.IconFilename(), "link.ico");
    EXPECT_TRUE(linkBack.Icon().Empty());
    EXPECT_TRUE(linkBack.OutlineText().Empty());

    // Unset, the page answers with the same shared empty values as a new one.
    const TPageNode fresh;
    // These comparisons check addresses, not values. The page read without the fields hands out
    // the very objects a new page does, so the load made no storage of its own for them.
    EXPECT_EQ(&plainBack.Icon(), &fresh.Icon());
    EXPECT_EQ(&plainBack.OutlineText(), &fresh.OutlineText());
    EXPECT_EQ(&plainBack.IconFilename(), &fresh.IconFilename());
    EXPECT_EQ(&plainBack.BaseUrl(), &fresh.BaseUrl());
    // The rich page holds its own icon, distinct from the shared empty one.
    EXPECT_NE(&richBack.Icon(), &fresh.Icon());

    // The fields left unset write out as before, so the bytes still match.
    EXPECT_EQ(DocumentBytes(doc.Node.get()), bytes);

    // Notes added later to a page read without any still mark it changed.
    auto* plainEdited = static_cast<TPageNode*>(doc.Node->Items(0)->Items(1));
    // Adding a note to the page read without notes must give it its own storage. The page turns
    // modified, its text becomes the one line ending in CRLF, and a new page's notes stay empty.
    plainEdited->OutlineText().Add("late note");
    EXPECT_TRUE(plainEdited->Modified());
    EXPECT_EQ(plainBack.OutlineText().Text(), "late note\r\n");
    EXPECT_TRUE(fresh.OutlineText().Empty());
}

// A load builds the tree; it edits nothing. Once loaded, the nodes count
// edits again, the document's as well.
TEST(DocumentFile, LoadingIsNoEdit)
{
    TLoadedDocument doc = load(SampleLikeDocument(8));
    auto* file = dynamic_cast<TFileNode*>(doc.Node.get());
    ASSERT_NE(file, nullptr);
    // The load raised the edit generation zero times.
    EXPECT_EQ(file->EditGeneration(), 0u);
    EXPECT_EQ(file->ModifiedNodeCount(), 0);
    // Every node, the file node included, must be neither modified nor still flagged as being
    // read.
    file->ForEachNode([](TNode* n) {
        EXPECT_FALSE(n->Modified()) << n->ClassName();
        EXPECT_FALSE(n->BeingRead()) << n->ClassName();
    });

    TNode* deepest = TNode::LastDescendant(file);
    // The sample must have nodes below the root. That way both the edit and the added child happen
    // deep in the tree and still have to reach the file node's counters.
    ASSERT_NE(deepest, file->Items(0));
    deepest->SetAuthor("changed");
    EXPECT_TRUE(deepest->Modified());
    EXPECT_EQ(file->ModifiedNodeCount(), 1);
    // One edit moves the document's generation from 0 to 1. Attaching a new child below raises it
    // again, by an amount the test leaves open.
    EXPECT_EQ(file->EditGeneration(), 1u);
    auto* added = new TPageNode;
    added->SetParent(deepest);
    EXPECT_GT(file->EditGeneration(), 1u);
    EXPECT_TRUE(ModifiedCountsHold(file));

    // A copy is read the same way: nothing of it is modified or left being read.
    std::unique_ptr<TNode> copy = DuplicateNode(file->Items(0));
    // The duplicate goes through the same reading path, so it too must come out with no node
    // modified or left being read.
    copy->ForEachNode([](TNode* n) { EXPECT_FALSE(n->Modified() || n->BeingRead()) << n->ClassName(); });
    EXPECT_EQ(copy->ModifiedNodeCount(), 0);
}

TEST(DocumentFile, SaveAndLoadThroughTheFileSystem)
{
    TempDir dir;
    const std::string path = dir.File("Saved.pvt");
    TLoadedDocument doc = load(SampleLikeDocument(8));
    // A single edit gives the save a modified flag to clear.
    doc.Node->Items(0)->SetAuthor("changed");
    ASSERT_TRUE(doc.Node->Items(0)->Modified());
    ASSERT_TRUE(SaveDocument(path, doc.Node.get()));
    // A successful save clears the modified flag on every node.
    doc.Node->ForEachNode([](TNode* n) { EXPECT_FALSE(n->Modified()); });
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes(doc.Node.get()));

    std::unique_ptr<TNode> again = LoadDocument(path);
    auto* file = dynamic_cast<TFileNode*>(again.get());
    ASSERT_NE(file, nullptr);
    // FileName keeps the full path, and the .pvt ending gives fkToolbox.
    EXPECT_EQ(file->FileName(), path);
    EXPECT_EQ(file->FileKind(), fkToolbox);
    EXPECT_EQ(file->Items(0)->Author(), "changed");
    EXPECT_EQ(DocumentBytes(file), ReadFileBytes(path));
}

TEST(DocumentFile, SaveIntoAMissingFolderRaises)
{
    TempDir dir;
    auto file = workedExampleTree();
    // A missing parent folder raises Exception. Compare the deep tree test below, where a refused
    // save returns false instead.
    EXPECT_THROW(SaveDocument(dir.File("no/such/folder.pvp"), file.get()), Exception);
}

TEST(DocumentFile, LargeDocumentLoadsFromDiskAsFromBytes)
{
    // Larger than any read buffer, with strings across buffer boundaries.
    TFixtureNode root = SampleLikeRoot();
    // The three pages get 400, 437 and 474 lines of 997 x's plus a counter, and icons of 70000 to
    // 70002 bytes. That pushes the document past the one megabyte asserted below.
    std::string line(997, 'x');
    for (int i = 0; i < 3; ++i) {
        TFixtureNode page = FixtureNode(K::Page);
        page.ID = 100 + i;
        page.Title = "big " + std::to_string(i);
        for (int j = 0; j < 400 + 37 * i; ++j)
            page.Source += line + std::to_string(j) + "\r\n";
        page.Icon = FixtureBitmap(std::string(70000 + i, 'b'));
        root.Children.push_back(page);
    }
    TFixtureNode file = FixtureNode(K::File);
    file.ID = 1;
    file.Children.push_back(root);
    const std::string bytes = FixtureDocument(8, file);
    ASSERT_GT(bytes.size(), 1000000u);

    TempDir dir;
    const std::string path = dir.File("Big.pvp");
    writeFile(path, bytes);
    std::unique_ptr<TNode> fromDisk = LoadDocument(path);
    EXPECT_EQ(DocumentBytes(fromDisk.get()), bytes);

    // Cut inside the last page: the tree is incomplete.
    writeFile(path, std::string_view(bytes).substr(0, bytes.size() - 200000));
    // The last page alone carries well over 200000 bytes of source and icon, so dropping that many
    // bytes from the end leaves its record unfinished.
    EXPECT_THROW(LoadDocument(path), EReadError);
}

// ---- signatures

struct SignatureCase {
    const char* Name;
    std::string Bytes;
    const char* Message; // null: loads
};

class Signature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, IsClassified)
{
    const SignatureCase& c = GetParam();
    // Only the signature varies between cases. The sample's six-byte signature is cut off and the
    // case's bytes are put in front.
    std::string bytes = c.Bytes + SampleLikeDocument(8).substr(6);
    if (c.Message) {
        // The folder in the name never appears: the message names only x.pvp.
        EXPECT_EQ(messageOf(bytes, "/some/folder/x.pvp"), c.Message);
        EXPECT_THROW(load(bytes), EInvalidDocument);
    } else {
        // Each accepted signature, including 09 and the long-string form, loads into a tree that
        // writes back as the version-8 sample.
        EXPECT_EQ(DocumentBytes(load(bytes).Node.get()), SampleLikeDocument(8));
    }
}

namespace {
const char* const kNotADocument = "'x.pvp' is not a Pavilo document";
const char* const kNewer = "'x.pvp' has been saved with a more recent version of Pavilo";
} // namespace

// A string that starts with PV but is not PV08 or PV09 counts as a newer version. This includes
// one that is too short or too long. Any other string, or a value that is not a string, is not a
// document. A long-string signature of type 0C is accepted like the short form, with its length
// spelled out because of the zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Signature,
    ::testing::Values(SignatureCase{"PV08", "\x06\x04PV08", nullptr}, SignatureCase{"PV09", "\x06\x04PV09", nullptr},
                      SignatureCase{"PV10", "\x06\x04PV10", kNewer}, SignatureCase{"PV00", "\x06\x04PV00", kNewer},
                      SignatureCase{"PV", "\x06\x02PV", kNewer}, SignatureCase{"PV8", "\x06\x03PV8", kNewer},
                      SignatureCase{"PV08Long", std::string("\x0C\x04\0\0\0PV08", 9), nullptr},
                      SignatureCase{"PV080", "\x06\x05PV080", kNewer},
                      SignatureCase{"LowerCase", "\x06\x04pv08", kNotADocument},
                      SignatureCase{"Questions", "\x06\x04????", kNotADocument},
                      SignatureCase{"Other", "\x06\x04XV08", kNotADocument},
                      SignatureCase{"Empty", std::string("\x06\x00", 2), kNotADocument},
                      SignatureCase{"NotAString", "\x02\x08", kNotADocument}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DocumentFile, EmptyFileIsNotADocument)
{
    EXPECT_EQ(messageOf(""), kNotADocument);
    // The declared length of 0x40 exceeds the two characters present.
    EXPECT_EQ(messageOf("\x06\x40PV"), kNotADocument); // the file ends inside the signature
    TempDir dir;
    writeFile(dir.File("x.pvp"), "");
    // Only EInvalidDocument is caught, so an empty file on disk must raise that type, not some
    // other read error.
    try {
        LoadDocument(dir.File("x.pvp"));
        FAIL();
    } catch (const EInvalidDocument& e) {
        EXPECT_EQ(e.Message(), kNotADocument);
    }
}

// ---- trailer

TEST(DocumentFile, MissingOrCutTrailerLoads)
{
    TFixtureNode file = FixtureNode(K::File);
    file.ID = 1;
    file.Children.push_back(SampleLikeRoot());
    TFixtureTrailer trailer;
    trailer.Strings = {"a", "b", "c", "Prod", "2.0", "2.0.0.1"};
    const std::string whole = FixtureDocument(8, file, trailer);
    const size_t end = treeEnd(8, file);
    // Every cut from the end of the tree through the full length must load, because a missing or
    // shortened trailer is tolerated.
    for (size_t cut = end; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        TLoadedDocument doc = load(std::string_view(whole).substr(0, cut));
        auto* top = dynamic_cast<TFileNode*>(doc.Node.get());
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->Count(), 1);
        // Strings read before the cut stay.
        int complete = 0;
        for (int i = 0; i < TFileNode::ProvenanceCount; ++i) {
            // Each provenance string is either the full one written or empty, never partial. Only
            // the complete document is required to carry all six.
            if (top->Provenance(i) == trailer.Strings[static_cast<size_t>(i)])
                ++complete;
            else
                EXPECT_EQ(top->Provenance(i), "") << i;
        }
        if (cut == whole.size()) {
            EXPECT_EQ(complete, 6);
        }
    }
}

TEST(DocumentFile, TrailerNameAndCountAreNotChecked)
{
    TFixtureNode file = FixtureNode(K::File);
    file.Children.push_back(FixtureNode(K::Root));
    TFixtureTrailer trailer;
    // The trailer's name and count are altered. Loading still works and picks up strings by
    // position, with index 3 read as ProductName.
    trailer.Name = "Other";
    trailer.Count = 99;
    trailer.Strings[3] = "P";
    TLoadedDocument doc = load(FixtureDocument(8, file, trailer));
    EXPECT_EQ(static_cast<TFileNode*>(doc.Node.get())->ProductName(), "P");
}

TEST(DocumentFile, DamagedTrailerIsIgnored)
{
    TFixtureNode file = FixtureNode(K::File);
    file.Children.push_back(FixtureNode(K::Root));
    std::string bytes = FixtureDocument(8, file, std::nullopt);
    TFixtureBytes tail;
    // The tail holds the trailer name, a count of 4, a list begin and one string, then an integer
    // where the next string belongs.
    tail.Str("TFileNodeEx").Int(4).ListBegin().Str("r1").Int(5); // an integer where a string belongs
    TLoadedDocument doc = load(bytes + tail.Bytes() + "garbage");
    // The string read before the damage stays. The wrong value and the garbage after it are
    // dropped without an error.
    EXPECT_EQ(static_cast<TFileNode*>(doc.Node.get())->Reserved1(), "r1");
}

// ---- failures of the reader

struct FailureCase {
    const char* Name;
    std::function<std::string()> Bytes;
    const char* MessagePart; // a piece of the message
};

class ReaderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailure, FailsCleanly)
{
    const FailureCase& c = GetParam();
    // Only EReadError is caught. Its message must name the file as 'x.pvp' and contain the case's
    // fragment, and any other exception type fails the test.
    try {
        TLoadedDocument doc = load(c.Bytes());
        FAIL() << "loaded";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("'x.pvp'"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(c.MessagePart), std::string::npos) << e.Message();
    }
}

namespace {

// A small presentation with a page, as fixture parts to damage.
TFixtureNode smallFile()
{
    TFixtureNode page = FixtureNode(K::Page);
    page.ID = 3;
    page.Title = "p";
    TFixtureNode root = FixtureNode(K::Root);
    root.ID = 2;
    root.Children.push_back(page);
    TFixtureNode file = FixtureNode(K::File);
    file.ID = 1;
    file.Children.push_back(root);
    return file;
}

// The small presentation with the byte at the offset replaced.
std::string patched(size_t offset, char byte)
{
    // Each call builds a fresh document. bytes.at throws if the offset lies past its end.
    std::string bytes = FixtureDocument(8, smallFile());
    bytes.at(offset) = byte;
    return bytes;
}

// Offset of the first type byte after the file node's class name.
constexpr size_t kFileFields = 6 + 11;

} // namespace

// kFileFields is 17: the six-byte signature (type, length, four characters) plus the short string
// TFileNode (type, length, nine characters). Patching 17 hits the ID's type byte. Adding 3 skips a
// two-byte integer and a one-byte boolean to reach the next string's type byte. Adding 2+1+2+9+9
// skips the ID, flag, an empty string and two nine-byte dates to land on the list begin byte.
// Offset 6 is the class name's type byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderFailure,
    ::testing::Values(
        FailureCase{"IdAsString", [] { return patched(kFileFields, 0x06); }, "expected an integer"},
        FailureCase{"IdOfUnknownType", [] { return patched(kFileFields, 0x05); }, "found type 05"},
        FailureCase{"AuthorAsInteger", [] { return patched(kFileFields + 3, 0x02); }, "expected a string"},
        FailureCase{"ClassNameAsList", [] { return patched(6, 0x01); }, "expected a string"},
        FailureCase{"MissingListBegin",
                    [] {
                        // The file node's child list begins right after its TNode fields.
                        return patched(kFileFields + 2 + 1 + 2 + 9 + 9, 0x06);
                    },
                    "expected a list"},
        FailureCase{"MissingListEnd",
                    [] {
                        TFixtureBytes b;
                        // A plain TNode record with its fields opens its child list. The integer
                        // that follows is where a child's class name string or the list end must
                        // come.
                        b.Raw(FixtureSignature(8)).Str("TNode").Int(1).Bool(true).Str("").Date(0).Date(0);
                        b.ListBegin().Int(7); // neither a record nor the end of the list
                        return b.Bytes();
                    },
                    "expected a string"},
        FailureCase{"RecordWithoutTPF0",
                    [] {
                        std::string bytes = FixtureDocument(8, smallFile());
                        // Each embedded record starts with this four-byte tag, and the failure
                        // message names it.
                        size_t at = bytes.find("TPF0");
                        bytes.replace(at, 4, "TPF1");
                        return bytes;
                    },
                    "TPF0"},
        FailureCase{"RecordWithChildObjects",
                    [] {
                        std::string bytes = FixtureDocument(8, smallFile());
                        // Offset 15 counts the four tag bytes, the nine of the short name
                        // TCarrier, and two further bytes. A 01 there makes the record claim child
                        // objects.
                        size_t at = bytes.find("TPF0") + 15;
                        bytes.at(at) = 0x01;
                        return bytes;
                    },
                    "child objects"},
        FailureCase{"EndOfFileInsideTheTree",
                    [] {
                        std::string bytes = FixtureDocument(8, smallFile());
                        // Half the document ends inside the tree, long before any trailer.
                        return bytes.substr(0, bytes.size() / 2);
                    },
                    "unexpected end of data"},
        FailureCase{"EndOfFileBeforeTheTree", [] { return FixtureSignature(8); }, "unexpected end of data"},
        FailureCase{"UnknownClassName",
                    [] {
                        TFixtureNode file = smallFile();
                        // A class name the reader does not know is named in the message.
                        file.Children[0].Children[0].ClassName = "TPaperNode";
                        return FixtureDocument(8, file);
                    },
                    "TPaperNode"},
        FailureCase{"LongStringPastTheEnd",
                    [] {
                        TFixtureBytes b;
                        // The long string claims 0xFFFFFFF0 bytes while only five follow, which
                        // must be reported as end of data.
                        b.Raw(FixtureSignature(8)).Byte(0x0C).U32(0xFFFFFFF0u).Raw("TNode");
                        return b.Bytes();
                    },
                    "unexpected end of data"},
        FailureCase{"BinaryPastTheEnd",
                    [] {
                        TFixtureBytes b;
                        // A TPVNode record runs up to an embedded TCarrier record. Its
                        // Persistent.Data value is a binary of type 0A declaring 0x7FFFFFFF bytes,
                        // with only eight following.
                        b.Raw(FixtureSignature(8)).Str("TPVNode").Int(1).Bool(true).Str("").Date(0).Date(0);
                        b.Str("t").Int(0).Int(0).Str("").Bool(false).Bool(true).Int(0).Bool(false);
                        b.Raw("TPF0").Short("TCarrier").Short("").Short("Persistent.Data");
                        b.Byte(0x0A).U32(0x7FFFFFFFu).Raw("\x07TBitmap");
                        return b.Bytes();
                    },
                    "unexpected end of data"},
        FailureCase{"UnknownPropertyValueType",
                    [] {
                        TFixtureBytes b;
                        b.Raw(FixtureSignature(8)).Str("TPVNode").Int(1).Bool(true).Str("").Date(0).Date(0);
                        b.Str("t").Int(0).Int(0).Str("").Bool(false).Bool(true).Int(0).Bool(false);
                        // A property named Other is followed by value type 0B, which the reader
                        // rejects.
                        b.Raw("TPF0").Short("TCarrier").Short("").Short("Other").Byte(0x0B);
                        return b.Bytes();
                    },
                    "unsupported property value type"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DocumentFile, UnopenableFilesFail)
{
    TempDir dir;
    // A missing file and a folder named like a document both raise EReadError.
    EXPECT_THROW(LoadDocument(dir.File("missing.pvp")), EReadError);
    fs::create_directory(dir.File("folder.pvp"));
    EXPECT_THROW(LoadDocument(dir.File("folder.pvp")), EReadError);
    try {
        // There is no FAIL after this call. The throw was already required above; this block only
        // checks that the message names the file.
        LoadDocument(dir.File("missing.pvp"));
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("missing.pvp"), std::string::npos) << e.Message();
    }
}

TEST(DocumentFile, ErrorSaysWhereAndWhat)
{
    // Type 05 where the file node's ID belongs.
    EXPECT_EQ(messageOf(patched(kFileFields, 0x05)),
              "'x.pvp' is damaged: expected an integer (type 02, 03 or 04), found type 05 at byte 17");
}

// ---- bad input

TEST(DocumentFile, EveryTruncationFailsCleanly)
{
    // Versions 1 to 8 cover the older layouts. For a document without a trailer, end equals its
    // size, so every proper cut must fail.
    for (int version : {1, 3, 5, 7, 8}) {
        SCOPED_TRACE(version);
        const std::string whole = SampleLikeDocument(version);
        // Up to the end of the tree every cut fails; afterwards only the
        // trailer is short.
        const size_t end = trailerStart(whole);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            bool loaded = false;
            try {
                // A thrown exception of any kind, or a null node, both count as not loaded.
                TLoadedDocument doc = load(std::string_view(whole).substr(0, cut));
                loaded = doc.Node != nullptr;
            } catch (const Exception&) {
            }
            EXPECT_EQ(loaded, cut >= end) << "cut at " << cut << " of " << whole.size();
        }
    }
}

TEST(DocumentFile, EveryTruncationOfAFileFailsCleanly)
{
    TempDir dir;
    const std::string path = dir.File("cut.pvp");
    // On disk every proper prefix of the version-6 sample, the empty file included, must throw,
    // and the whole file must still load afterwards.
    const std::string whole = SampleLikeDocument(6);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        writeFile(path, std::string_view(whole).substr(0, cut));
        EXPECT_THROW(LoadDocument(path), Exception) << cut;
    }
    writeFile(path, whole);
    EXPECT_NO_THROW(LoadDocument(path));
}

TEST(DocumentFile, ShippedSamplesSurviveEveryTruncation)
{
    for (const char* name : {"Tour.pvp", "Toolbox.pvt"}) {
        const std::string path = std::string(PAVILO_SAMPLES_DIR) + "/" + name;
        // The samples are optional, so a missing one is skipped.
        if (!fs::exists(path))
            continue;
        const std::string whole = ReadFileBytes(path);
        ASSERT_NE(load(whole, path).Node, nullptr);
        const size_t end = trailerStart(whole);
        // Each shipped sample must carry a trailer; otherwise end would equal its size.
        ASSERT_LT(end, whole.size()) << name;
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            bool loaded = false;
            try {
                loaded = load(std::string_view(whole).substr(0, cut), path).Node != nullptr;
            } catch (const Exception&) {
            }
            EXPECT_EQ(loaded, cut >= end) << name << " cut at " << cut;
        }
    }
}

namespace {

// Records of the class nested depth levels deep, closed properly.
std::string nested(int version, const std::string& className, int depth)
{
    // The fields written follow the version. From version 5 on there is an ID and a flag, and from
    // 6 on also a string and two dates. Each level opens a list, and the same count of list ends
    // closes them.
    TFixtureBytes b;
    b.Raw(FixtureSignature(version));
    for (int i = 0; i < depth; ++i) {
        b.Str(className);
        if (version >= 5)
            b.Int(i + 1).Bool(true);
        if (version >= 6)
            b.Str("").Date(0).Date(0);
        b.ListBegin();
    }
    for (int i = 0; i < depth; ++i)
        b.ListEnd();
    return b.Bytes();
}

int depthOf(TNode* n)
{
    // The top counts as level one, and the walk follows first children only.
    int depth = 1;
    while (n->HasChildren()) {
        n = n->FirstChild();
        ++depth;
    }
    return depth;
}

} // namespace

TEST(DocumentFile, NestingUpToTheLimitLoads)
{
    // Exactly kMaxNodeDepth levels must load and keep all of them.
    TLoadedDocument doc = load(nested(8, "TNode", kMaxNodeDepth));
    EXPECT_EQ(depthOf(doc.Node.get()), kMaxNodeDepth);
}

TEST(DocumentFile, NestingBeyondTheLimitFailsCleanly)
{
    // One level over the limit, and a depth far past it, must both raise EReadError saying nested
    // deeper.
    for (int depth : {kMaxNodeDepth + 1, 200000}) {
        try {
            load(nested(8, "TNode", depth));
            FAIL() << depth;
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find("nested deeper"), std::string::npos) << e.Message();
        }
    }
}

namespace {

// A file node over a chain of nodes, levels deep in all.
std::unique_ptr<TFileNode> chainOf(int levels)
{
    auto file = std::make_unique<TFileNode>();
    TNode* parent = file.get();
    // This adds levels minus one plain nodes under the file node, so chainOf(1) is a bare file
    // node.
    for (int i = 1; i < levels; ++i) {
        auto* n = new TNode;
        n->SetID(i);
        n->SetParent(parent);
        parent = n;
    }
    return file;
}

} // namespace

TEST(DocumentFile, TreeDeeperThanTheReaderTakesIsNotSaved)
{
    // Saving what could not be opened again would lose the document.
    auto atLimit = chainOf(kMaxNodeDepth);
    bool ok = false;
    const std::string bytes = DocumentBytes(atLimit.get(), &ok);
    EXPECT_TRUE(ok);
    // At the limit the writer reports success and the bytes load back at the same depth.
    EXPECT_EQ(depthOf(load(bytes).Node.get()), kMaxNodeDepth);

    auto tooDeep = chainOf(kMaxNodeDepth + 1);
    DocumentBytes(tooDeep.get(), &ok);
    // One level more and DocumentBytes reports false.
    EXPECT_FALSE(ok);
    TempDir dir;
    // An edit is left pending on purpose. The refused save returns false without throwing, and the
    // edit stays marked modified, unlike the successful save earlier.
    tooDeep->FirstChild()->SetAuthor("x");
    EXPECT_FALSE(SaveDocument(dir.File("deep.pvp"), tooDeep.get()));
    EXPECT_TRUE(tooDeep->FirstChild()->Modified());
}

TEST(DocumentFile, OldRootIsReadOnlyIfItFitsUnderAFileNode)
{
    // The file node put above an old root adds a level.
    auto oldDocument = [](int levels) {
        // The version-7 document's top record is a root over a chain of levels minus one plain
        // nodes, with no trailer.
        TFixtureNode top = FixtureNode(K::Root);
        TFixtureNode* at = &top;
        for (int i = 1; i < levels; ++i) {
            at->Children.push_back(FixtureNode(K::Node));
            at = &at->Children.back();
        }
        return FixtureDocument(7, top, std::nullopt);
    };
    // The load puts a file node above the old root, so kMaxNodeDepth minus one levels become
    // kMaxNodeDepth.
    TLoadedDocument doc = load(oldDocument(kMaxNodeDepth - 1));
    EXPECT_EQ(depthOf(doc.Node.get()), kMaxNodeDepth);
    bool ok = false;
    const std::string saved = DocumentBytes(doc.Node.get(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_NO_THROW(load(saved));

    // At kMaxNodeDepth levels the added file node would pass the limit, so the load is refused.
    EXPECT_THROW(load(oldDocument(kMaxNodeDepth)), EReadError);
}

TEST(DocumentFile, NestedOldWizardBodiesCountTowardsTheLimit)
{
    // Early page wizards hold a record as their body, which may itself be a
    // page wizard.
    TFixtureBytes b;
    b.Raw(FixtureSignature(2));
    // After the version-2 signature come 100000 wizard class names and nothing else, and the load
    // must raise EReadError.
    for (int i = 0; i < 100000; ++i)
        b.Str("TDocumentWizard");
    EXPECT_THROW(load(b.Bytes()), EReadError);
}

TEST(DocumentFile, UnknownImageClassLeavesThePictureEmpty)
{
    TFixtureNode page = FixtureNode(K::Page);
    // The page icon has a class name the reader does not know and arbitrary data.
    page.Icon = {"TPNGImage", "\x89PNG...."};
    TFixtureNode root = FixtureNode(K::Root);
    // The picture data is a four-byte count of 4 followed by four image bytes. The explicit length
    // keeps the zero bytes.
    root.Picture = {"TJPEGImage", std::string("\4\0\0\0\xFF\xD8\xFF\xD9", 8)};
    root.Children.push_back(page);
    TLoadedDocument doc = load(FixtureDocument(7, root, std::nullopt));
    auto* r = static_cast<TRootNode*>(doc.Node->Items(0));
    // The root picture keeps its class name and the bytes after the count. The page icon of
    // unknown class comes back empty.
    EXPECT_EQ(r->Picture().ImageClass(), "TJPEGImage");
    EXPECT_EQ(r->Picture().ImageBytes(), "\xFF\xD8\xFF\xD9");
    EXPECT_TRUE(static_cast<TPageNode*>(r->Items(0))->Icon().Empty());
}
