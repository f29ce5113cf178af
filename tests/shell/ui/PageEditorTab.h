#pragma once
// The presentation's "Editor" page as the page editor's tests open it:
// shown through its command, ready, holding the focus, and the caret put
// after the text by a click, as a user puts it there (the focus alone
// travels to the page apart from the keys and may come after them).

#include <QAction>
#include <QApplication>
#include <QTest>

#include "MainFormFixture.h"
#include "editor/ui/PageEditor.h"
#include "gui/CommandIds.h"
#include "notes/ui/NotesEditor.h"
#include "shell/ui/MainForm.h"
#include "support/BrowserTestUtil.h"
#include "tools/ui/SplitterView.h"
#include "tree/ui/NodeTreeView.h"

namespace pavilo {

// A new presentation with one blank page, made through the commands with the
// tree active; the page.
inline TPageNode* NewPresentationPage(TMainForm& form)
{
    form.Action(cmd::FileNew)->trigger();
    if (!form.NodeTreeView())
        return nullptr;
    form.NodeTreeView()->Tree()->setFocus();
    form.UpdateActions();
    form.Action(cmd::InsertPage)->trigger();
    return testing::CurrentPage(form);
}

inline TPageEditor* ShowEditorTab(TMainForm& form)
{
    using testing::waitUntil;
    form.Action(cmd::ShowEditor)->trigger();
    TPageEditor* editor = form.PresentationView()->Editor();
    if (!editor || !waitUntil([editor] { return editor->Editor()->DocumentReady(); }))
        return nullptr;
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return nullptr;
    editor->Editor()->setFocus();
    if (!waitUntil([editor] { return editor->Editor()->focusProxy() &&
                                     QApplication::focusWidget() == editor->Editor()->focusProxy(); }, 5000))
        return nullptr;
    if (!testing::clickAfterText(editor->Editor()))
        return nullptr;
    form.UpdateActions();
    return editor;
}

} // namespace pavilo
