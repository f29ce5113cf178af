#pragma once
// The main window as the command families' tests drive it: the sample
// presentation and toolbox copied into a fresh folder, settings in memory,
// messages and file dialogs answered at the seam.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "documents/MemorySettingsStore.h"
#include "documents/RegistryLayout.h"
#include "model/DocumentNodes.h"
#include "model/PVPObjModel.h"
#include "notes/ui/NotesEditor.h"
#include "notes/ui/OutlineView.h"
#include "shell/ui/MainForm.h"
#include "support/BrowserTestUtil.h"
#include "support/DialogAnswerer.h"
#include "support/TempDir.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"
#include "tree/ui/NodeTreeView.h"

namespace pavilo {

// Outside an unnamed namespace: every file's tests share this one fixture.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        for (const char* sample : {"Tour.pvp", "tour.css", "Toolbox.pvt"})
            fs::copy_file(fs::path(PAVILO_SAMPLES_DIR) / sample, fs::path(Dir.Path()) / sample);
    }
    void TearDown() override
    {
        Form.reset();
    }
    TMainForm& MakeForm(const TCommandLine& commandLine = {}, const std::string& recoveryFolder = {})
    {
        Form = std::make_unique<TMainForm>(Store, nullptr, recoveryFolder);
        Form->SetCommandLine(commandLine);
        Form->show();
        Form->FirstShowing();
        return *Form;
    }
    // The sample presentation, opened from the command line.
    TMainForm& MakeFormWithTour()
    {
        TCommandLine commandLine;
        commandLine.Documents = {Dir / "Tour.pvp"};
        return MakeForm(commandLine);
    }
    // The sample presentation and toolbox, opened from the command line.
    TMainForm& MakeFormWithTourAndToolbox()
    {
        TCommandLine commandLine;
        commandLine.Documents = {Dir / "Tour.pvp", Dir / "Toolbox.pvt"};
        return MakeForm(commandLine);
    }
    // The open toolbox shown in its page, or none.
    TFileCollectionItem* OpenToolbox() const
    {
        for (int i = 0; i < Form->Files().Count(); ++i)
            if (Form->ToolboxViewOf(Form->Files().Items(i)->ID()))
                return Form->Files().Items(i);
        return nullptr;
    }
    QString Tour() const { return QString::fromStdString(Dir / "Tour.pvp"); }
    QString Toolbox() const { return QString::fromStdString(Dir / "Toolbox.pvt"); }
    int OpenCount() const
    {
        int n = 0;
        for (int i = 0; i < Form->Files().Count(); ++i)
            n += Form->Files().Items(i)->IsOpen();
        return n;
    }
    void WriteFileEntry(int n, const std::string& name, bool closed)
    {
        auto key = Store.OpenKey(registry::FileKeyPath(n), true);
        key->WriteString(registry::FileFileName, name);
        key->WriteBool(registry::FileClosed, closed);
    }

    testing::TTempDir Dir;
    TMemorySettingsStore Store;
    testing::TRecordingAnswerer Answers;
    testing::TAnswererScope AnswersScope{&Answers};
    std::unique_ptr<TMainForm> Form;
};

namespace testing {

// The Tour's notes tab shown, with its editor focused and ready.
inline TOutlineView2* ShowNotesTab(TMainForm& form)
{
    form.PageControl()->setCurrentIndex(fpNotes);
    TOutlineView2* notes = form.PresentationView()->Notes();
    if (!notes || !waitUntil([notes] { return notes->OutlineEdit()->DocumentReady(); }))
        return nullptr;
    // Keys typed next go to the focus widget: the window must be active and
    // the editor's page must hold the focus, not merely have been asked to.
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return nullptr;
    notes->OutlineEdit()->setFocus();
    if (!waitUntil([notes] { return notes->OutlineEdit()->focusProxy() &&
                                    QApplication::focusWidget() == notes->OutlineEdit()->focusProxy(); }, 5000))
        return nullptr;
    form.UpdateActions();
    return notes;
}

// With PAVILO_SCREENSHOTS naming a folder, the window as it looks now.
inline void Screenshot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("PAVILO_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

inline TPageNode* CurrentPage(TMainForm& form)
{
    return dynamic_cast<TPageNode*>(form.NodeTreeView()->CurrentNodeLink().GetNode());
}

} // namespace testing
} // namespace pavilo
