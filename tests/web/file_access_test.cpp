#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "model/ReferencedFiles.h"
#include "tools/links/ScanDoc.h"
#include "web/FileAccess.h"
#include "web/MonikerName.h"
#include "support/RunCommand.h"
#include "support/TestDocument.h"

using namespace pavilo;
using namespace pavilo::testing;
namespace fs = std::filesystem;

namespace {

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetReferencedFilesLister(ReferencedLocalFiles);
        root = fs::temp_directory_path() / ("pavilo-file-access-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* f : {"doc/pic.png", "doc/sub/deep.css", "doc/.hidden/a.png", "doc/.b.png", "up.png",
                              "elsewhere/abs.png", "elsewhere/other.txt", ".config/key.png", "elsewhere/.k.png"})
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
                                              "\"><img src=\"/proc/self/environ\"><img src=\"../.config/key.png\">"
                                              "<img src=\"../elsewhere/.k.png\"></html>"));
    RememberReferencedFiles(show.File.get());
    using enum TLocalFileAccess;
    struct Case {
        std::string Path;
        TLocalFileAccess Access;
    } cases[] = {
        {at("doc/pic.png"), lfSameOrigin},
        {at("doc/sub/deep.css"), lfSameOrigin},
        {at("doc/sub/../pic.png"), lfSameOrigin},
        {at("up.png"), lfReferenced},            // one folder up: shown, never read by a script
        {at("elsewhere/abs.png"), lfReferenced}, // by its absolute path
        {at("elsewhere/other.txt"), lfRefused},
        {at("doc/.hidden/a.png"), lfRefused},
        {at("doc/.b.png"), lfRefused},
        {at("doc/shown/a.png"), lfRefused},      // a link to a hidden folder
        {at("doc/link.txt"), lfRefused},         // a link out of the folder
        {at("doc/../elsewhere/other.txt"), lfRefused},
        {at(".config/key.png"), lfRefused},      // referred to, but a hidden name is never served
        {at("elsewhere/.k.png"), lfRefused},
        {"/etc/passwd", lfRefused},
        {"relative.png", lfRefused},
        {"", lfRefused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalFileAccess(show.A, c.Path), c.Access) << c.Path;

    // The kernel's files are never served, referenced or not.
    EXPECT_EQ(OpenServedFile("/proc/self/environ"), -1);
    EXPECT_EQ(OpenServedFile(RealLocalPath("/proc/self/status")), -1);
    EXPECT_EQ(OpenServedFile("/dev/zero"), -1);
    EXPECT_EQ(OpenServedFile(at("doc/sub")), -1);
    const int fd = OpenServedFile(at("doc/pic.png"));
    EXPECT_GE(fd, 0);
    ::close(fd);

    // What a page writes at run time refers to nothing until the document is saved.
    show.C->Source().SetText(std::string_view("<html><a href=\"../elsewhere/other.txt\">x</a></html>"));
    EXPECT_FALSE(MayServeLocalFile(show.A, at("elsewhere/other.txt")));
    RememberReferencedFiles(show.File.get());
    EXPECT_TRUE(MayServeLocalFile(show.A, at("elsewhere/other.txt")));
    EXPECT_FALSE(MayServeLocalFile(nullptr, at("doc/pic.png")));
}

TEST_F(FileAccessTest, EachReferencedFileHasAHostOfItsOwn)
{
    const std::string a = at("elsewhere/abs.png");
    const std::string b = at("up.png");
    const std::string hostA = ReferencedFileHost(a);
    const std::string hostB = ReferencedFileHost(b);
    EXPECT_NE(hostA, hostB);
    EXPECT_EQ(ReferencedFileHost(a), hostA);
    EXPECT_EQ(hostA.rfind("pvpref-", 0), 0u);
    EXPECT_LE(hostA.size(), 63u); // one label of a host name
    EXPECT_EQ(ReferencedFileOfHost(hostA), a);
    EXPECT_EQ(ReferencedFileOfHost(hostB), b);
    // A sealed document's embedded pages come from hosts of the sealed name,
    // which shares nothing with the trusted one.
    const std::string sealedA = ReferencedFileHost(a, true);
    bool sealed = false;
    EXPECT_NE(sealedA, hostA);
    EXPECT_EQ(ReferencedFileOfHost(sealedA, &sealed), a);
    EXPECT_TRUE(sealed);
    EXPECT_EQ(ReferencedFileOfHost(hostA, &sealed), a);
    EXPECT_FALSE(sealed);
    EXPECT_TRUE(IsSealedHost(sealedA));
    EXPECT_TRUE(IsSealedHost(SealedMonikerName()));
    EXPECT_FALSE(IsSealedHost(hostA));
    EXPECT_FALSE(IsSealedHost(MonikerName()));
    EXPECT_EQ(sealedA.find(MonikerName().substr(7)), std::string::npos);
    for (const std::string& other : {MonikerName(), std::string("pvpref-"), std::string("pvpref-zz-x"),
                                     hostA + "x", std::string("pvpref-ffffffffffffffffffff-") + MonikerName()})
        EXPECT_EQ(ReferencedFileOfHost(other), "") << other;
}

TEST_F(FileAccessTest, UntitledDocumentHasOnlyItsReferences)
{
    TExampleShow show("Untitled.pvp");
    show.A->Source().SetText(std::string_view("<html><img src=\"" + at("elsewhere/abs.png") + "\"></html>"));
    RememberReferencedFiles(show.File.get());
    EXPECT_TRUE(MayServeLocalFile(show.A, at("elsewhere/abs.png")));
    EXPECT_FALSE(MayServeLocalFile(show.A, at("doc/pic.png")));
    EXPECT_FALSE(MayServeLocalFile(show.A, at("elsewhere/other.txt")));
}

// Before any save, an untitled document's pages reach a file the user
// picked for them, and only that: not another file beside it that a page
// names, nor a hidden one picked, and a later scan takes the list anew.
TEST_F(FileAccessTest, AFilePickedForAnUntitledDocumentIsItsOwnAtOnce)
{
    TExampleShow show("?Untitled.pvp");
    show.A->Source().SetText(std::string_view("<html><img src=\"" + at("elsewhere/abs.png") + "\"><img src=\"" +
                                              at("elsewhere/other.txt") + "\"></html>"));
    using enum TLocalFileAccess;
    EXPECT_EQ(LocalFileAccess(show.A, at("elsewhere/abs.png")), lfRefused) << "what a page writes is no pick";
    ReferPickedFile(show.File.get(), at("elsewhere/../elsewhere/abs.png"));
    ReferPickedFile(show.File.get(), at("elsewhere/abs.png"));
    ReferPickedFile(show.File.get(), at("elsewhere/.k.png"));
    ReferPickedFile(show.File.get(), "relative.png");
    EXPECT_EQ(show.File->ReferencedFiles().size(), 2u) << "one entry per real path";
    EXPECT_EQ(LocalFileAccess(show.A, at("elsewhere/abs.png")), lfReferenced);
    EXPECT_EQ(LocalFileAccess(show.A, at("elsewhere/other.txt")), lfRefused);
    EXPECT_EQ(LocalFileAccess(show.A, at("elsewhere/.k.png")), lfRefused);
    show.A->Source().SetText(std::string_view("<html></html>"));
    RememberReferencedFiles(show.File.get());
    EXPECT_EQ(LocalFileAccess(show.A, at("elsewhere/abs.png")), lfRefused) << "no longer referred to";
}

// The program's own files are its pages' (the help, the samples): below
// the installed data folder, or beside the program in a build tree. An
// installed program's own folder (/usr/bin) is never the pages' to read.
TEST_F(FileAccessTest, ThePagesReadTheProgramsOwnFilesNeverTheProgramsFolder)
{
    struct TCase {
        const char* What;
        std::string Program;     // where the program runs from
        std::string Data;        // its own files
        std::string Refused;     // a file a page must not read
    };
    const TCase cases[] = {
        {"installed", "usr/bin", "usr/share/pavilo", "usr/bin/secret.txt"},
        {"in a build tree", "build/app/pavedit", "build/app/pavedit", "build/app/pvview/secret.txt"},
    };
    for (const TCase& c : cases) {
        write(c.Data + "/page.htm");
        write(c.Refused);
        const std::string probe = at(c.Program + "/pavedit");
        fs::copy_file(PAVILO_PROGRAM_FOLDER_PROBE, probe, fs::copy_options::overwrite_existing);
        const TCommandRun run = RunCommand("'" + probe + "' '" + at(c.Data + "/page.htm") + "' '" + at(c.Refused) +
                                           "' '" + probe + "'");
        ASSERT_EQ(run.Status, 0) << c.What;
        const std::string data = fs::canonical(at(c.Data)).string();
        EXPECT_EQ(run.Out, data + "/\nsame-origin\nrefused\n" +
                               (c.Program == c.Data ? "same-origin" : "refused") + "\n")
            << c.What;
    }
}

TEST(ServedFileType, ByExtension)
{
    EXPECT_EQ(ServedFileType("/a/b.PNG"), "image/png");
    EXPECT_EQ(ServedFileType("/a/look.css"), "text/css");
    EXPECT_EQ(ServedFileType("/a/page.htm"), "text/html");
    EXPECT_EQ(ServedFileType("/a/noext"), "application/octet-stream");
}
