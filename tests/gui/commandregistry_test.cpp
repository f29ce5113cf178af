#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "gui/CommandRegistry.h"

using namespace pavilo;

namespace {

// A view with actions of its own, as a tree or the notes are.
struct TView : QObject, ICommandContext {
    QAction* ContextAction(cmd::TCommandId) override { return nullptr; }
    void UpdateContextActions() override {}
};

struct TRegistry : ::testing::Test {
    QWidget frame;
    TCommandRegistry commands{&frame};
    TView active;
    std::vector<ICommandContext*> ranFor;
    bool printable = true;

    void SetUp() override
    {
        commands.SetActiveView([this] { return &active; });
        commands.Add(cmd::FilePrint, "Print", {}, [this] { ranFor.push_back(commands.Context()); });
        commands.SetEnabledWhen(cmd::FilePrint, [this] { return printable && commands.Context() != nullptr; });
    }
};

} // namespace

// A command run for another view sees that view as the context while it
// runs, and the active view again afterwards.
TEST_F(TRegistry, ACommandRunsForTheViewItIsRunFor)
{
    TView popupOwner;
    EXPECT_TRUE(commands.Run(cmd::FilePrint, &popupOwner));
    ASSERT_EQ(ranFor.size(), 1u);
    EXPECT_EQ(ranFor[0], &popupOwner);
    EXPECT_EQ(commands.Context(), &active);

    commands.Action(cmd::FilePrint)->trigger();
    ASSERT_EQ(ranFor.size(), 2u);
    EXPECT_EQ(ranFor[1], &active) << "from the menu: the active view";
}

// Whether it can run is asked of the moment, not of the last update pass;
// a command nobody built runs nowhere.
TEST_F(TRegistry, ACommandAskedOfTheMomentRefusesWhenItCannotRun)
{
    TView view;
    commands.Action(cmd::FilePrint)->setEnabled(true);
    printable = false;
    EXPECT_FALSE(commands.Enabled(cmd::FilePrint, &view));
    EXPECT_FALSE(commands.Run(cmd::FilePrint, &view));
    EXPECT_TRUE(ranFor.empty());
    printable = true;
    EXPECT_TRUE(commands.Enabled(cmd::FilePrint, &view));

    EXPECT_EQ(commands.Find(cmd::ShowPreview), nullptr);
    EXPECT_FALSE(commands.Run(cmd::ShowPreview, &view));
}

// A view that closes while its command runs (a dialog's own event loop)
// leaves the rest of the command without a context, not with a dangling one.
TEST_F(TRegistry, AViewClosedWhileItsCommandRunsLeavesNoContext)
{
    auto view = std::make_unique<TView>();
    ICommandContext* after = &active;
    commands.Add(cmd::ShowPreview, "Preview", {}, [&] {
        view.reset();
        after = commands.Context();
    });
    EXPECT_TRUE(commands.Run(cmd::ShowPreview, view.get()));
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(commands.Context(), &active);
}
