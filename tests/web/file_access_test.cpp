#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tools/links/ScanDoc.h"
#include "web/FileAccess.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;
namespace fs = std::filesystem;

namespace {

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetReferencedFiles(ReferencedLocalFiles);
        root = fs::temp_directory_path() / ("pavilo-file-access-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* f : {"doc/pic.png", "doc/sub/deep.css", "doc/.hidden/a.png", "doc/.b.png", "up.png",
                              "elsewhere/abs.png", "elsewhere/other.txt"})
            write(f);
        fs::create_symlink("/etc/passwd", root / "doc/link.txt");
        fs::create_symlink(root / "doc/.hidden", root / "doc/shown");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& name)
    {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << "x";
    }
    std::string at(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

} // namespace

TEST_F(FileAccessTest, OnlyTheDocumentsOwnFiles)
{
    TExampleShow show(at("doc/Tour.pvp"));
    show.A->Source().SetText(std::string_view("<html><img src=\"../up.png\"><img src=\"" + at("elsewhere/abs.png") +
                                              "\"></html>"));
    struct Case {
        std::string Path;
        bool Allowed;
    } cases[] = {
        {at("doc/pic.png"), true},
        {at("doc/sub/deep.css"), true},
        {at("doc/sub/../pic.png"), true},
        {at("up.png"), true},              // referenced, one folder up
        {at("elsewhere/abs.png"), true},   // referenced by its absolute path
        {at("elsewhere/other.txt"), false},
        {at("doc/.hidden/a.png"), false},
        {at("doc/.b.png"), false},
        {at("doc/shown/a.png"), false},    // a link to a hidden folder
        {at("doc/link.txt"), false},       // a link out of the folder
        {at("doc/../elsewhere/other.txt"), false},
        {"/etc/passwd", false},
        {"relative.png", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayServeLocalFile(show.A, c.Path), c.Allowed) << c.Path;
    std::string bytes;
    EXPECT_TRUE(ReadServedFile(show.A, at("doc/pic.png"), bytes));
    EXPECT_EQ(bytes, "x");
    EXPECT_FALSE(ReadServedFile(show.A, at("doc/sub"), bytes)); // no folder listing
    EXPECT_FALSE(ReadServedFile(show.A, "/etc/passwd", bytes));

    // A page that comes to refer to a file makes it reachable.
    show.C->Source().SetText(std::string_view("<html><a href=\"../elsewhere/other.txt\">x</a></html>"));
    EXPECT_TRUE(MayServeLocalFile(show.A, at("elsewhere/other.txt")));
    EXPECT_FALSE(MayServeLocalFile(nullptr, at("doc/pic.png")));
}

TEST_F(FileAccessTest, UntitledDocumentHasOnlyItsReferences)
{
    TExampleShow show("Untitled.pvp");
    show.A->Source().SetText(std::string_view("<html><img src=\"" + at("elsewhere/abs.png") + "\"></html>"));
    EXPECT_TRUE(MayServeLocalFile(show.A, at("elsewhere/abs.png")));
    EXPECT_FALSE(MayServeLocalFile(show.A, at("doc/pic.png")));
    EXPECT_FALSE(MayServeLocalFile(show.A, at("elsewhere/other.txt")));
}

TEST(ServedFileType, ByExtension)
{
    EXPECT_EQ(ServedFileType("/a/b.PNG"), "image/png");
    EXPECT_EQ(ServedFileType("/a/look.css"), "text/css");
    EXPECT_EQ(ServedFileType("/a/page.htm"), "text/html");
    EXPECT_EQ(ServedFileType("/a/noext"), "application/octet-stream");
}
