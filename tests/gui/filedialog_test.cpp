// The file dialog behind the seam: the filters written the Windows way list
// what a Linux user expects, and the dialog starts in the user's documents.

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStandardPaths>

#include <filesystem>

#include "gui/Dialogs.h"
#include "support/BrowserTestUtil.h"
#include "support/TempDir.h"
#include "support/Files.h"

namespace pavilo {
namespace {

// The cases show how QtFilterOf maps Windows "description|patterns" pairs to Qt's ";;" filters.
// "*.exe" becomes "Programs (*)", and a lone "*.*" becomes "*". Patterns split by ';' are joined
// by spaces and replace any list in the description. A description without one gets the patterns
// appended, as "*.*.*" is kept whole.
TEST(FileDialog, WindowsFiltersListProgramsAndEveryFile)
{
    const struct {
        const char* Filter;
        const char* Qt;
    } cases[] = {
        {"Application files (*.exe)|*.exe|All files (*.*)|*.*", "Programs (*);;All files (*)"},
        {"HTML files (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*", "HTML files (*.htm *.html);;All files (*)"},
        {"Pavilo Files (*.pvp, *.pvt)|*.pvp;*.pvt", "Pavilo Files (*.pvp *.pvt)"},
        {"Names with a dot|*.*.*", "Names with a dot (*.*.*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFilterOf(QString::fromLatin1(c.Filter)), QString::fromLatin1(c.Qt)) << c.Filter;
}

// Shown by the dialog, under its proxy.
bool listed(QFileDialog& dialog, const QString& path)
{
    // Gives false when the dialog has no proxy or the proxy's source is not a QFileSystemModel.
    // Otherwise the file's source index is mapped through the proxy and is valid only if the
    // current filter keeps that row.
    auto* proxy = dialog.proxyModel();
    auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    if (!files)
        return false;
    return proxy->mapFromSource(files->index(path)).isValid();
}

TEST(FileDialog, TheProgramsFilterListsWhatMayRunAndAllFilesListsEveryFile)
{
    namespace fs = std::filesystem;
    testing::TTempDir dir;
    testing::WriteFileBytes(dir / "tool", "#!/bin/sh\n");
    // owner_all gives tool its execute bit; the text files keep their default permissions, so only
    // tool counts as a program.
    fs::permissions(dir / "tool", fs::perms::owner_all);
    testing::WriteFileBytes(dir / "notes.txt", "text");
    testing::WriteFileBytes(dir / "README", "text");
    fs::create_directory(dir / "bin");

    TFileDialogRequest request;
    request.Filter = "Application files (*.exe)|*.exe|All files (*.*)|*.*";
    request.InitialDir = QString::fromStdString(dir.Path());
    std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request);
    ASSERT_NE(dialog->proxyModel(), nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel());
    ASSERT_NE(files, nullptr);
    const QString root = QString::fromStdString(dir.Path());
    // QFileSystemModel fills a folder asynchronously, so wait for all four entries (tool,
    // notes.txt, README, bin) before asking the proxy.
    ASSERT_TRUE(testing::waitUntil([&] { return files->rowCount(files->index(root)) == 4; }));
    const QString tool = QString::fromStdString(dir / "tool");
    const QString notes = QString::fromStdString(dir / "notes.txt");
    const QString readme = QString::fromStdString(dir / "README");
    const QString bin = QString::fromStdString(dir / "bin");

    // The first filter, converted from *.exe, is the one selected when the dialog opens.
    EXPECT_EQ(dialog->selectedNameFilter(), "Programs (*)");
    EXPECT_TRUE(listed(*dialog, tool));
    EXPECT_TRUE(listed(*dialog, bin)) << "folders lead to programs";
    EXPECT_FALSE(listed(*dialog, notes));
    EXPECT_FALSE(listed(*dialog, readme));

    dialog->selectNameFilter("All files (*)");
    // The signal is emitted by hand so that whatever listens for a user's choice of filter updates
    // the proxy too.
    emit dialog->filterSelected("All files (*)");
    for (const QString& path : {tool, notes, readme, bin})
        EXPECT_TRUE(listed(*dialog, path)) << path.toStdString();
}

// Never the working folder: the user's documents folder (from the desktop's
// user-dirs.dirs), or the home folder while there is none.
TEST(FileDialog, WithoutAFolderItStartsInTheDocumentsFolder)
{
    testing::TTempDir root;
    const std::string documents = root / "My Documents";
    std::filesystem::create_directory(documents);
    // A temporary XDG_CONFIG_HOME holding user-dirs.dirs decides the documents folder that
    // QStandardPaths reports.
    testing::WriteFileBytes(root / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    // Saved so the environment can be restored below, with the variable unset if it was empty
    // before.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root / "config"));
    TFileDialogRequest request;
    request.Filter = "XML (*.xml)|*.xml";
    EXPECT_EQ(MakeFileDialog(request)->directory().absolutePath().toStdString(), documents);
    // With the named folder gone, the dialog falls back to the home folder.
    std::filesystem::remove(documents);
    EXPECT_EQ(MakeFileDialog(request)->directory().absolutePath(), QDir::homePath());
    if (saved.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
} // namespace pavilo
