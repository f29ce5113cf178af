#pragma once
// TOutlineView2: the "Notes" panel of a view host. It follows the current
// node of the structure tree and edits that node's notes, an HTML document
// kept in its OutlineText, in the notes editor. Notices restart Timer1
// (500 ms); only a selection reloads. Every change the editor pushes is
// written back at once into the notes of the node it was typed for, even
// when the selection has moved on meanwhile; a read-only node's notes are
// never written.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>
#include <utility>

#include "gui/CaptionStrip.h"
#include "gui/CommandRegistry.h"
#include "gui/NodeLinkForm.h"
#include "notes/ui/EditorActions.h"
#include "notes/ui/TextFormatTarget.h"

namespace pavilo {

class TNotesEditor;

class TOutlineView2 : public QWidget, public TNodeLinkForm, public ICommandContext, public ITextFormatTarget {
    Q_OBJECT

public:
    explicit TOutlineView2(QWidget* parent = nullptr);
    ~TOutlineView2() override;

    // 0 nothing, 1 caption, visibility and read-only state, 2 also reloads.
    void UpdateView(int kind) override;

    TNotesEditor* OutlineEdit() const { return m_editor; }
    // Whether the editing area shows (a node with notes is current).
    bool EditorShown() const { return m_editorShown; }
    QString Caption() const { return windowTitle(); }
    QLabel* NoNotesLabel() const { return m_noNotes; }
    TCaptionStrip* CaptionPanel() const { return m_caption; }
    void SetCloseButtonVisible(bool visible);

    // The edit commands with their enabling; the frame's edit commands run
    // them while the view is active (ICommandContext).
    QAction* Action(TNotesAction action) const { return m_actions->Action(action); }
    void UpdateActions();
    QAction* ContextAction(cmd::TCommandId id) override { return m_actions->ContextAction(id); }
    void UpdateContextActions() override { UpdateActions(); }
    bool ShowsNotes() const override { return true; }
    // ITextFormatTarget: guarded status and execute, nothing while a load
    // runs; the block formats of the document, one checkable item each.
    int QueryStatus(int command) const override { return m_actions->QueryStatus(command); }
    bool CommandUsable(int command) const override { return m_actions->CommandUsable(command); }
    QString Execute(int command, const QString& argument = {}) override { return m_actions->Execute(command, argument); }
    QMenu* StyleMenu() const override { return m_styleMenu; }
    TNotesEditor* FormatEditor() const override { return m_editor; }
    bool FormatShown() const override { return m_editorShown; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    // Items the main window adds to the context menu ("Select All",
    // "Properties").
    void SetContextMenuCommands(QAction* selectAll, QAction* properties);

    // Brings what the page holds into the node now (before saving, closing
    // or quitting), waiting at most timeoutMs for the page.
    void FlushEdits(int timeoutMs = 1000);

    QTimer Timer1;
    // What Timer1 does when it fires; tests call it directly.
    void Timer1Timer();

    // Shown as the message of a failing load; tests replace it.
    static QString ReadErrorText(unsigned code);

protected:
    void NodeLinkChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setCaption(const QString& caption);
    void setEditorShown(bool shown);
    void reload(TNode* node);
    void documentComplete();
    void writeBack(quint64 generation, const QString& html);
    void rebuildStyleMenu();
    bool mayWrite(TNode* node) const;

    TCaptionStrip* m_caption = nullptr;
    QLabel* m_noNotes = nullptr;
    QWidget* m_scrollBox = nullptr;
    TNotesEditor* m_editor = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_styleMenu = nullptr;
    TEditorActions* m_actions = nullptr;
    // The node each recent load was made for, so that a change pushed late
    // still reaches the notes it was typed into.
    std::deque<std::pair<quint64, std::unique_ptr<TNodeLink>>> m_loads;
    bool m_loading = false;
    bool m_connected = false;
    bool m_editorShown = false;
    bool m_destroying = false;
    bool m_active = false;
};

// The notes view, by what it is.
using TNotesView = TOutlineView2;

} // namespace pavilo
