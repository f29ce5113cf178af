#pragma once
// TPageEditor: the "Editor" page of a view host. It follows the current
// node of the structure tree and edits a page's HTML where it is, in an
// HTML editor in which the page's own scripts never run and its pictures
// and style sheets come only from the document's folder. What is typed
// stays in the editor, with its own undo, until the page is left, the
// editor hides or the document is saved; then the page's new source
// reaches the node as one undoable step of the document. A page that may
// not change is shown for reading only; a page nobody edited is never
// rewritten.

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/CaptionStrip.h"
#include "gui/CommandRegistry.h"
#include "gui/NodeLinkForm.h"
#include "notes/ui/EditorActions.h"
#include "documents/ui/RecoveryKeeper.h"
#include "notes/ui/TextFormatTarget.h"

namespace pavilo {

class TNotesEditor;
class TNodeLink;
class TPageSource;
class TTransactionManager;

class TPageEditor : public QWidget, public TNodeLinkForm, public ICommandContext, public ITextFormatTarget {
    Q_OBJECT

public:
    explicit TPageEditor(QWidget* parent = nullptr);
    ~TPageEditor() override;

    // A node whose content this editor edits: an HTML page.
    static bool IsEditablePage(const TNode* node);

    // 0 nothing; 1 caption, read-only state, and a page changed from
    // outside (an undo) shown again; 2 also reloads.
    void UpdateView(int kind) override;

    TNotesEditor* Editor() const { return m_editor; }
    // Whether a page shows for editing.
    bool EditsPage() const { return m_editorShown; }
    QString Caption() const { return windowTitle(); }
    QLabel* NoPageLabel() const { return m_noPage; }
    TCaptionStrip* CaptionPanel() const { return m_caption; }
    void SetCloseButtonVisible(bool visible) { m_caption->SetCloseButtonVisible(visible); }
    // The undo of the tree whose pages this editor edits; a page's new
    // source becomes one of its steps.
    void SetTransactions(TTransactionManager* manager) { m_transactions = manager; }

    // Brings what the editor holds into the page node now, as one step,
    // waiting at most timeoutMs for the editor; 0: what it has told
    // already, without asking.
    void CommitEdits(int timeoutMs = 1000);

    // ICommandContext: the frame's edit commands run the editor's own.
    QAction* Action(TNotesAction action) const { return m_actions->Action(action); }
    // The frame's Insert commands of a page ("Image", "Textbox",
    // "Hyperlink", "Table") are the editor's own too.
    QAction* ContextAction(cmd::TCommandId id) override;
    void UpdateContextActions() override { updateActions(); }
    QAction* InsertAction(cmd::TCommandId id) const;
    // The Position commands and the source view's switch.
    QAction* PositionAction(cmd::TCommandId id) const;
    TPageSource* Source() const { return m_source; }
    bool SourceShown() const { return m_sourceShown; }
    // Shows the page's HTML as text, or the page again; what was edited in
    // one shows in the other, the caret's element with it.
    void SetSourceShown(bool shown);
    // ITextFormatTarget: the "Text Formatting" commands format the page.
    TNotesEditor* FormatEditor() const override { return m_editor; }
    bool FormatShown() const override { return m_editorShown && !m_sourceShown; }
    int QueryStatus(int command) const override { return m_actions->QueryStatus(command); }
    bool CommandUsable(int command) const override { return m_actions->CommandUsable(command); }
    QString Execute(int command, const QString& argument = {}) override { return m_actions->Execute(command, argument); }
    QMenu* StyleMenu() const override { return m_styleMenu; }
    QMenu* ContextMenu() const { return m_contextMenu; }

    QTimer Timer1;
    // Takes the page's text a moment after typing pauses.
    QTimer RefreshTimer;
    // What Timer1 does when it fires; tests call it directly.
    void Timer1Timer();

protected:
    void NodeLinkChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setCaption(const QString& caption);
    void setEditorShown(bool shown);
    void load(TNode* page);
    void edited(quint64 generation, const QString& html);
    bool mayWrite(const TNode* node) const;
    void updateActions();
    void insert(cmd::TCommandId id);
    void insertFile(cmd::TCommandId id);
    void insertJump();
    void position(cmd::TCommandId id, bool on);
    void showSourcePane(bool shown);
    void presentationChanged();

    TCaptionStrip* m_caption = nullptr;
    QLabel* m_noPage = nullptr;
    TNotesEditor* m_editor = nullptr;
    TEditorActions* m_actions = nullptr;
    std::vector<std::pair<cmd::TCommandId, QAction*>> m_inserts;
    std::vector<std::pair<cmd::TCommandId, QAction*>> m_positions;
    TPageSource* m_source = nullptr;
    bool m_sourceShown = false;
    // The page's text as the source view was given it.
    QString m_sourceBase;
    // A load of what the source view held: its first answer is an edit,
    // and the caret goes to this element once it is ready.
    bool m_fromSource = false;
    int m_caretElement = -1;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_styleMenu = nullptr;
    TTransactionManager* m_transactions = nullptr;
    // The page in the editor, the source it was loaded from, and what was
    // typed into it since (while m_dirty).
    std::unique_ptr<TNodeLink> m_loaded;
    // The loaded page's presentation, whose style it may show with.
    std::unique_ptr<TNodeLink> m_presentation;
    std::string m_loadedSource;
    quint64 m_generation = 0;
    QString m_edited;
    // The page as the editor holds it when nothing waits: as loaded, or as
    // last written. A late push of the same text is no edit.
    QString m_clean;
    bool m_dirty = false;
    // What the recovery copies take of an edit not yet written.
    TPendingEdit m_pending;
    uint64_t m_edits = 0;
    bool m_editorShown = false;
    bool m_destroying = false;
};

} // namespace pavilo
