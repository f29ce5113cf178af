/*
 * Edits an HTML page node in place: the widget follows the tree's current node, and UpdateView
 * either leaves the editor alone or commits what was typed and loads the new page through load.
 * The editor pushes its HTML into edited, which keeps m_edited and sets m_dirty by comparing with
 * m_clean; m_edits counts each change so the recovery copies see new ones. CommitEdits writes
 * m_edited into the page's Source as one change of the document; it runs before a save, before an
 * edit elsewhere, when the widget hides and before another page loads. m_generation, taken after
 * every load, makes the handlers drop answers that belong to an earlier load. The source view
 * swaps with the editor in SetSourceShown, and its text comes back either in place or by a reload
 * that DocumentComplete treats as an edit.
 */
#include "editor/ui/PageEditor.h"

#include <QFrame>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "base/AsciiCase.h"
#include "base/TextCodec.h"
#include "editor/ui/PageInserts.h"
#include "editor/ui/PageSource.h"
#include "model/LinkResolver.h"
#include "documents/ui/DocumentManager.h"
#include "gui/Dialogs.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/NodeLink.h"
#include "model/PresentationStyle.h"
#include "model/StringList.h"
#include "notes/ui/NotesEditor.h"
#include "transactions/NodeFields.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// The Position commands and the layout tools' numbers that run them; the
// grid and the outlines are switches, run with their setting.
constexpr std::pair<cmd::TCommandId, int> kLayoutCommands[] = {
    {cmd::PositionAbsolute, notescmd::MakeAbsolute},   {cmd::PositionFront, notescmd::BringToFront},
    {cmd::PositionBack, notescmd::SendToBack},         {cmd::PositionForward, notescmd::BringForward},
    {cmd::PositionBackward, notescmd::SendBackward},   {cmd::PositionAboveText, notescmd::BringAboveText},
    {cmd::PositionBelowText, notescmd::SendBelowText}, {cmd::PositionSnapToGrid, notescmd::SnapToGrid},
    {cmd::PositionShowDetails, notescmd::ShowDetails},
};

// How long after the last key the editor takes the page's text.
constexpr int kRefreshMs = 700;

// What a page without content opens as: a body to type into.
constexpr char kBlankPage[] = "<html><head></head><body><p><br></p></body></html>";

// A node as the tree names it.
QString NodeName(const TNode* node)
{
    // PV nodes show their title; every other node shows its class name, read as Latin-1.
    if (node->InheritsFrom(TNodeClass::ncPVNode))
        return ShownText(static_cast<const TPVNode*>(node)->Title());
    return QString::fromLatin1(node->ClassName().data(), qsizetype(node->ClassName().size()));
}

// The presentation's style a page shows with, when it uses it.
QString styleOf(const TPageNode* page)
{
    // Empty when the page's CSS file name is no presentation style reference; presentationChanged
    // and UpdateView compare this with the editor's PageStyle to decide whether to reload.
    return IsPresentationStyleReference(page->CSSFileName()) ? QString::fromStdString(text::ToUtf8(PresentationStyleOf(page)))
                                                             : QString();
}

// Both the check and the cast: null for any node IsEditablePage rejects, so callers test one
// pointer.
TPageNode* PageOf(TNode* node)
{
    return TPageEditor::IsEditablePage(node) ? static_cast<TPageNode*>(node) : nullptr;
}

} // namespace

bool TPageEditor::IsEditablePage(const TNode* node)
{
    // The class id must equal ncPageNode exactly, the node must have a parent and must not be
    // being destroyed.
    return node && node->ClassId() == TNodeClass::ncPageNode && node->Parent() && !node->Destroying();
}

TPageEditor::TPageEditor(QWidget* parent)
    : QWidget(parent), m_loaded(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow)),
      m_presentation(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow))
{
    // Cleared again in the destructor, so a change of the presentation no longer reaches a widget
    // that is going away.
    m_presentation->OnChange = [this](TNodeLink&) { presentationChanged(); };
    setObjectName(QStringLiteral("PageEditor"));
    // What was typed reaches the page before any save or close.
    if (TDocumentManager* documents = TDocumentManager::Instance()) {
        // Before a save the default commit waits up to 1000 ms for the editor; before an edit
        // elsewhere the 0 wait writes only what the editor has already pushed.
        documents->AddBeforeSave(this, [this] { CommitEdits(); });
        // An edit elsewhere follows what was typed here in the history.
        documents->AddBeforeEdit(this, [this] { CommitEdits(0); });
        // A crash loses nothing typed either.
        if (TRecoveryKeeper* recovery = documents->Recovery())
            recovery->AddPendingEdits(this, [this]() -> const TPendingEdit* {
                // Nothing is pending unless the loaded page is editable, dirty and writable. The
                // same m_pending is handed out each time with its node, field and count refreshed;
                // its Text is set once, below.
                TPageNode* page = PageOf(m_loaded->GetNode());
                if (!page || !m_dirty || !mayWrite(page))
                    return nullptr;
                m_pending.Node = page;
                m_pending.Field = &page->Source();
                m_pending.Edits = m_edits;
                return &m_pending;
            });
    }
    m_pending.Text = [this] {
        // The source view's text while it is shown and edited, otherwise the last HTML the editor
        // pushed, which can lag the keys by up to kRefreshMs.
        return (m_sourceShown && m_source->Edited() ? m_source->Source() : m_edited).toStdString();
    };
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Sunken);
    border->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);
    auto* layout = new QVBoxLayout(border);
    const int edge = border->frameWidth();
    layout->setContentsMargins(edge, edge, edge, edge);
    layout->setSpacing(0);
    // Close only hides the widget; hideEvent then commits what was typed.
    m_caption = new TCaptionStrip(tr("Editor"), this);
    connect(m_caption, &TCaptionStrip::CloseClicked, this, &QWidget::hide);
    layout->addWidget(m_caption);
    // Shown instead of the editor while no page is loaded; setEditorShown switches the two.
    m_noPage = new QLabel(tr("Select a page in the structure tree to edit it here."), this);
    m_noPage->setObjectName(QStringLiteral("NoPage"));
    m_noPage->setAlignment(Qt::AlignCenter);
    m_noPage->setWordWrap(true);
    layout->addWidget(m_noPage, 1);
    m_editor = new TNotesEditor(this);
    m_editor->setObjectName(QStringLiteral("PageEdit"));
    m_editor->setAccessibleName(tr("Page content"));
    layout->addWidget(m_editor, 1);
    m_editor->AddLayoutTools();
    // A page may be large: a key tells of a change, and the text follows a
    // moment after typing pauses, or when the page is left or saved.
    m_editor->SetLightPushes(true);
    // A single-shot timer that each key restarts, so the HTML is fetched 700 ms after the last
    // key.
    RefreshTimer.setSingleShot(true);
    RefreshTimer.setInterval(kRefreshMs);
    connect(&RefreshTimer, &QTimer::timeout, m_editor, &TNotesEditor::RefreshHTML);
    connect(m_editor, &TNotesEditor::TextTouched, this, [this](quint64 generation) {
        // A key that belongs to an earlier load does not restart the timer.
        if (generation == m_generation)
            RefreshTimer.start();
    });
    m_source = new TPageSource(this);
    m_source->hide();
    layout->addWidget(m_source, 1);
    // Starts with the placeholder; the first UpdateView with a page shows the editor.
    setEditorShown(false);

    // Gathers node and style changes that come in quick succession into one RunPendingUpdate, 500
    // ms after the last one.
    Timer1.setInterval(500);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TPageEditor::Timer1Timer);
    m_actions = new TEditorActions(m_editor, this);
    const std::pair<cmd::TCommandId, const char*> inserts[] = {
        {cmd::InsertImage, QT_TR_NOOP("Image")},
        {cmd::InsertTextbox, QT_TR_NOOP("Textbox")},
        {cmd::InsertHyperlink, QT_TR_NOOP("Hyperlink")},
        {cmd::InsertTable, QT_TR_NOOP("Table")},
        {cmd::InsertMovie, QT_TR_NOOP("Movie")},
        {cmd::InsertJump, QT_TR_NOOP("Jump")},
    };
    for (const auto& [id, caption] : inserts) {
        // QT_TR_NOOP only marks the captions for translation; tr translates them here, at run
        // time.
        auto* action = new QAction(tr(caption), this);
        connect(action, &QAction::triggered, this, [this, id = id] { insert(id); });
        m_inserts.emplace_back(id, action);
    }
    const std::pair<cmd::TCommandId, const char*> positions[] = {
        {cmd::PositionAbsolute, QT_TR_NOOP("Make &Absolute")},
        {cmd::PositionFront, QT_TR_NOOP("Bring to &Front")},
        {cmd::PositionBack, QT_TR_NOOP("Send to &Back")},
        {cmd::PositionForward, QT_TR_NOOP("Bring Forward")},
        {cmd::PositionBackward, QT_TR_NOOP("Send Backward")},
        {cmd::PositionAboveText, QT_TR_NOOP("Bring Above Text")},
        {cmd::PositionBelowText, QT_TR_NOOP("Send Below Text")},
        {cmd::PositionSnapToGrid, QT_TR_NOOP("Snap to &Grid")},
        {cmd::PositionShowDetails, QT_TR_NOOP("ShowDetails")},
        {cmd::ViewSource, QT_TR_NOOP("&Source")},
    };
    for (const auto& [id, caption] : positions) {
        auto* action = new QAction(tr(caption), this);
        // Only the grid, the details and the source view are switches; updateActions keeps their
        // check marks.
        action->setCheckable(id == cmd::PositionSnapToGrid || id == cmd::PositionShowDetails || id == cmd::ViewSource);
        connect(action, &QAction::triggered, this, [this, id = id](bool on) { position(id, on); });
        m_positions.emplace_back(id, action);
    }
    connect(m_source, &TPageSource::Changed, this, [this] {
        // Each change in the shown, edited source view makes the page dirty without comparing it
        // with m_clean, and bumps m_edits so the recovery copies take the new text.
        if (m_sourceShown && m_source->Edited()) {
            m_dirty = true;
            ++m_edits;
        }
    });
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("PageEditorContextMenu"));
    m_contextMenu->addActions({Action(naUndo), Action(naRedo)});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({Action(naCut), Action(naCopy), Action(naPaste), Action(naDelete), Action(naSelectAll)});
    m_contextMenu->addSeparator();
    // The context menu holds only four of the Position actions.
    for (cmd::TCommandId id : {cmd::PositionAbsolute, cmd::PositionFront, cmd::PositionBack, cmd::ViewSource})
        m_contextMenu->addAction(PositionAction(id));
    m_styleMenu = new QMenu(this);
    m_styleMenu->setObjectName(QStringLiteral("PageStyleMenu"));
    connect(m_editor, &TNotesEditor::ShowContextMenu, this, [this](const QPoint& at) {
        // The actions' states are refreshed just before the menu appears, not kept up to date
        // while it is hidden.
        updateActions();
        m_contextMenu->popup(m_editor->mapToGlobal(at));
    });
    connect(m_editor, &TNotesEditor::DocumentComplete, this, [this] {
        // After a reload from the source view, the loaded HTML is the edit and is dirty only if it
        // differs from m_clean. After an ordinary load it becomes the clean baseline. A completion
        // from an earlier load changes neither.
        if (m_editor->Generation() == m_generation && m_fromSource) {
            // What the source view held is an edit of the page.
            m_fromSource = false;
            m_edited = m_editor->DocumentHTML();
            m_dirty = m_edited != m_clean;
        } else if (m_editor->Generation() == m_generation) {
            m_clean = m_editor->DocumentHTML();
        }
        // The caret element saved by SetSourceShown is selected once and then reset to -1.
        if (m_caretElement >= 0) {
            Execute(notescmd::SelectElement, QString::number(m_caretElement));
            m_caretElement = -1;
        }
        m_actions->FillStyleMenu(m_styleMenu);
        updateActions();
    });
    connect(m_editor, &TNotesEditor::StatusChanged, this, &TPageEditor::updateActions);
    // Every push of the editor's HTML goes through edited.
    connect(m_editor, &TNotesEditor::DisplayChanged, this, &TPageEditor::edited);
}

TPageEditor::~TPageEditor()
{
    // From here on NodeLinkChanged and hideEvent do nothing, so tearing down the widget neither
    // schedules updates nor commits.
    m_destroying = true;
    m_presentation->OnChange = nullptr;
    Timer1.stop();
    RefreshTimer.stop();
    m_editor->disconnect(this);
}

QAction* TPageEditor::InsertAction(cmd::TCommandId id) const
{
    // A linear search; null for an id that has no Insert action.
    for (const auto& [command, action] : m_inserts)
        if (command == id)
            return action;
    return nullptr;
}

QAction* TPageEditor::PositionAction(cmd::TCommandId id) const
{
    for (const auto& [command, action] : m_positions)
        if (command == id)
            return action;
    return nullptr;
}

QAction* TPageEditor::ContextAction(cmd::TCommandId id)
{
    // Order of lookup: the source view's own edit actions while it is shown, then the editor's,
    // then Position, then Insert; null if none has the id.
    if (m_sourceShown)
        if (QAction* text = m_source->EditAction(id))
            return text;
    if (QAction* own = m_actions->ContextAction(id))
        return own;
    if (QAction* position = PositionAction(id))
        return position;
    return InsertAction(id);
}

void TPageEditor::updateActions()
{
    m_actions->Update();
    // Inserting and the layout commands need the page editor itself visible, loaded, writable and
    // able to take inserted HTML.
    const bool writable = m_editorShown && !m_sourceShown && m_editor->DocumentReady() && !m_editor->BrowseMode() &&
                          (m_editor->QueryStatus(notescmd::InsertHtml) & kStatusSupported);
    for (const auto& [id, action] : m_inserts)
        action->setEnabled(writable);
    for (const auto& [id, command] : kLayoutCommands) {
        // Status 0 when nothing may be written, which disables every layout action and clears its
        // check mark.
        const int status = writable ? m_editor->QueryStatus(command) : 0;
        QAction* action = PositionAction(id);
        action->setEnabled(status & kStatusEnabled);
        if (action->isCheckable())
            action->setChecked(status & kStatusLatched);
    }
    QAction* source = PositionAction(cmd::ViewSource);
    // The source switch stays enabled while the source view shows, so the user can always go back,
    // even if the editor is not ready.
    source->setEnabled(m_editorShown && (m_sourceShown || m_editor->DocumentReady()));
    source->setChecked(m_sourceShown);
    // The source view is read-only whenever the page or its presentation may not change.
    m_source->SetReadOnly(!mayWrite(m_loaded->GetNode()));
    m_source->UpdateActions();
}

void TPageEditor::position(cmd::TCommandId id, bool on)
{
    using namespace notescmd;
    switch (id) {
    case cmd::ViewSource:
        SetSourceShown(on);
        return;
    case cmd::PositionSnapToGrid: {
        // A size of "0" turns the grid off.
        QString size = QStringLiteral("0");
        if (on) {
            const std::optional<QString> asked =
                RunTextDialog(tr("Snap to Grid"), tr("Grid size in pixels:"), QStringLiteral("8"));
            // A cancelled dialog or a size that is not positive ("abc" reads as 0) calls
            // updateActions, which puts back the check mark the click had toggled.
            if (!asked || asked->toInt() <= 0) {
                updateActions();
                return;
            }
            // Capped at 500: an answer of "800" sends "500".
            size = QString::number(std::min(asked->toInt(), 500));
        }
        Execute(SnapToGrid, size);
        return;
    }
    case cmd::PositionShowDetails:
        Execute(ShowDetails, on ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    default:
        break;
    }
    // The rest act on the box or block at the caret.
    for (const auto& [command, number] : kLayoutCommands)
        if (command == id) {
            // Focus goes back to the editor first, so the command acts at its caret; an id not in
            // kLayoutCommands does nothing.
            m_editor->setFocus();
            Execute(number);
        }
}

void TPageEditor::showSourcePane(bool shown)
{
    m_sourceShown = shown;
    // Only switches visibility; neither pane shows while no page is shown.
    m_source->setVisible(shown && m_editorShown);
    m_editor->setVisible(!shown && m_editorShown);
}

void TPageEditor::SetSourceShown(bool shown)
{
    // Nothing to switch: updateActions resets the check mark the click toggled.
    if (shown == m_sourceShown || !m_editorShown || !PageOf(m_loaded->GetNode())) {
        updateActions();
        return;
    }
    if (shown) {
        if (!m_editor->DocumentReady())
            return;
        // The text the source view started from, kept so that ReplaceText can find it in the
        // editor again.
        m_sourceBase = m_editor->CurrentHTML();
        const int element = m_editor->ExecCommand(notescmd::CaretElement).toInt();
        m_source->SetSource(m_sourceBase, element);
        showSourcePane(true);
        m_source->setFocus();
    } else {
        const int element = m_source->CaretElement();
        showSourcePane(false);
        // First the edit is tried in place against the starting text; on success the caret's
        // element is selected again.
        if (m_source->Edited() && m_editor->ReplaceText(m_sourceBase, m_source->Source())) {
            // The edit went into the page where it stands; it stays the
            // editor's until the page is left or saved.
            Execute(notescmd::SelectElement, QString::number(element));
        } else if (m_source->Edited()) {
            // The page anew from its edited source.
            const QString text = m_source->Source();
            // Otherwise the page is loaded from the edited text. m_edited and m_dirty are set at
            // once, so a commit before the load completes still writes it, and DocumentComplete
            // treats the load's result as an edit.
            m_fromSource = true;
            m_edited = text;
            m_dirty = text != m_clean;
            m_caretElement = element;
            QString error;
            if (!m_editor->LoadBytes(text.toUtf8(), m_loaded->GetNode(), &error))
                MessageDlg(tr("The page cannot be edited: %1").arg(error), mtError, mbOK);
            // Taken after the reload, so pushes from the earlier load are ignored.
            m_generation = m_editor->Generation();
        } else {
            Execute(notescmd::SelectElement, QString::number(element));
        }
        m_editor->setFocus();
    }
    updateActions();
}

void TPageEditor::insert(cmd::TCommandId id)
{
    // Obeys the enabled state updateActions gave, whichever way the command arrives.
    if (!InsertAction(id) || !InsertAction(id)->isEnabled())
        return;
    QString html;
    switch (id) {
    case cmd::InsertImage:
    case cmd::InsertMovie:
        insertFile(id);
        return;
    case cmd::InsertJump:
        insertJump();
        return;
    case cmd::InsertTextbox: {
        const std::optional<QString> text = RunTextDialog(tr("Textbox"), tr("Text of the box:"));
        if (!text || text->isEmpty())
            return;
        m_editor->setFocus();
        Execute(notescmd::AppendBox, TextboxHtml(*text));
        return;
    }
    case cmd::InsertHyperlink: {
        const std::optional<QString> address = RunLinkDialog(nullptr);
        if (!address || address->isEmpty())
            return;
        html = HyperlinkHtml(*address, {});
        break;
    }
    case cmd::InsertTable: {
        const std::optional<QString> size = RunTextDialog(tr("Table"), tr("Rows and columns (for instance 3x2):"), QStringLiteral("3x2"));
        if (!size)
            return;
        // Any run of non-digits separates the numbers: "3x2" and "3 by 2" both give 3 rows and 2
        // columns. "3x" (one part) or "0x2" (zero rows) are refused with the message below.
        const QStringList parts = size->split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
        if (parts.size() != 2 || parts[0].toInt() < 1 || parts[1].toInt() < 1) {
            MessageDlg(tr("Give the rows and columns as two numbers, for instance 3x2."), mtError, mbOK);
            return;
        }
        html = TableHtml(parts[0].toInt(), parts[1].toInt());
        break;
    }
    default:
        return;
    }
    m_editor->setFocus();
    Execute(notescmd::InsertHtml, html);
}

void TPageEditor::insertFile(cmd::TCommandId id)
{
    TPageNode* page = PageOf(m_loaded->GetNode());
    if (!page)
        return;
    const bool movie = id == cmd::InsertMovie;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdOpen;
    request.Title = movie ? tr("Movie") : tr("Image");
    request.Preview = !movie;
    request.Filter = movie ? tr("Movies (*.mp4;*.webm;*.ogv;*.ogg)|*.mp4;*.webm;*.ogv;*.ogg|All Files (*.*)|*.*")
                           : tr("Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg|"
                                "All Files (*.*)|*.*");
    const std::optional<QString> picked = RunFileDialog(request);
    if (!picked)
        return;
    // An untitled presentation has no folder yet: the file is referred to
    // where it is.
    const std::string folder = DocumentDirectory(page);
    // First placed without copying: a reference starting with "file:" lies outside the folder, and
    // only then, and only if the document has a folder, is copying offered.
    TPlacedFile placed = PlaceFileForPage(*picked, folder, false);
    const QString outside = movie ? tr("The movie lies outside the presentation's folder. Copy into the presentation's folder?")
                                  : tr("The picture lies outside the presentation's folder. Copy into the presentation's folder?");
    if (!folder.empty() && placed.Reference.startsWith(QLatin1String("file:")) &&
        MessageDlg(outside, mtConfirmation, mbYes | mbNo) == mrYes)
        placed = PlaceFileForPage(*picked, folder, true);
    // An empty reference means placing failed, and its Error is shown.
    if (placed.Reference.isEmpty()) {
        MessageDlg(placed.Error, mtError, mbOK);
        return;
    }
    ReferToPlacedFile(page, placed);
    m_editor->setFocus();
    Execute(notescmd::InsertHtml, movie ? MovieHtml(placed.Reference) : ImageHtml(placed.Reference));
}

void TPageEditor::insertJump()
{
    TPageNode* page = PageOf(m_loaded->GetNode());
    // Without a root there is nothing to jump to.
    TNode* root = page ? TNode::FindParentOfClass(page, TNodeClass::ncRootNode) : nullptr;
    if (!root)
        return;
    // Every node of the presentation, indented as in the tree.
    std::vector<TNode*> nodes;
    QStringList items;
    int current = 0;
    // Depth-first, each node before its children, with nodes and items kept parallel. For a root
    // with A (holding page P) and B, the items are "A", "    P", "B" and current is 1, so the
    // dialog preselects the page itself.
    const std::function<void(TNode*, int)> walk = [&](TNode* parent, int depth) {
        for (TNode* node : parent->Children()) {
            if (node == page)
                current = int(nodes.size());
            nodes.push_back(node);
            items << QString(depth * 4, QLatin1Char(' ')) + NodeName(node);
            walk(node, depth + 1);
        }
    };
    walk(root, 0);
    if (nodes.empty())
        return;
    const std::optional<int> chosen = RunChoiceDialog(tr("Jump"), tr("The page the jump goes to:"), items, current);
    // The chosen index is checked against nodes before use.
    if (!chosen || *chosen < 0 || *chosen >= int(nodes.size()))
        return;
    m_editor->setFocus();
    Execute(notescmd::InsertHtml, JumpHtml(nodes[*chosen]->ID(), NodeName(nodes[*chosen])));
}

void TPageEditor::setCaption(const QString& caption)
{
    // Caption() reads the window title, so both are set together.
    setWindowTitle(caption);
    m_caption->SetText(caption);
}

void TPageEditor::setEditorShown(bool shown)
{
    m_editorShown = shown;
    m_editor->setVisible(shown && !m_sourceShown);
    m_source->setVisible(shown && m_sourceShown);
    m_noPage->setVisible(!shown);
}

bool TPageEditor::mayWrite(const TNode* node) const
{
    // The node must allow change, and so must its presentation's root when there is one.
    if (!node || !node->AllowChange())
        return false;
    const TNode* root = TNode::FindParentOfClass(const_cast<TNode*>(node), TNodeClass::ncRootNode);
    return !root || root->AllowChange();
}

void TPageEditor::NodeLinkChanged()
{
    if (m_destroying)
        return;
    // Only a change NoteCurrentNodeChange accepts starts the 500 ms timer.
    if (NoteCurrentNodeChange())
        Timer1.start();
}

void TPageEditor::presentationChanged()
{
    // The presentation's style changed: the page shows with the new one.
    const TPageNode* page = PageOf(m_loaded->GetNode());
    // Reloads only a shown, undirtied page whose style really changed; typing in progress is never
    // thrown away for a new style.
    if (!m_destroying && page && m_editorShown && !m_dirty && styleOf(page) != m_editor->PageStyle()) {
        RaisePending(ukCaptions);
        Timer1.start();
    }
}

void TPageEditor::Timer1Timer()
{
    Timer1.stop();
    // RunPendingUpdate is told whether the widget is visible.
    RunPendingUpdate(isVisible());
}

void TPageEditor::UpdateView(int kind)
{
    if (kind == ukNone)
        return;
    TPageNode* page = PageOf(Node());
    setCaption(page ? tr("Editor - ") + ShownText(page->Title()) : tr("Editor"));
    if (!page) {
        // Leaving every page: what was typed reaches the old page before the links are dropped.
        CommitEdits();
        m_loaded->SetTarget(nullptr);
        m_presentation->SetTarget(nullptr);
        setEditorShown(false);
        return;
    }
    m_editor->SetBrowseMode(!mayWrite(page));
    setEditorShown(true);
    // Another page, a reload asked for, or this page changed from outside
    // (an undo in the tree) while nothing typed waits.
    const bool samePage = m_loaded->GetNode() == page;
    // Stays loaded for a caption update of the same page when typing waits, or when the page's
    // source and style still match what was loaded. An undo in the tree that changes the source
    // fails the match and reloads; other kinds always reload.
    if (samePage && kind == ukCaptions &&
        (m_dirty || (page->Source().Text() == m_loadedSource && styleOf(page) == m_editor->PageStyle())))
        return;
    // Commits first, so what was typed goes to the page it was typed into.
    CommitEdits();
    load(page);
}

void TPageEditor::load(TNode* node)
{
    TPageNode* page = PageOf(node);
    if (!page)
        return;
    m_loaded->SetTarget(&page->NodeLink());
    TNode* root = TNode::FindParentOfClass(page, TNodeClass::ncRootNode);
    m_presentation->SetTarget(root ? &root->NodeLink() : nullptr);
    m_loadedSource = page->Source().Text();
    // A fresh load: nothing dirty, no source-view reload, no caret to restore, no pending refresh.
    m_dirty = false;
    m_fromSource = false;
    m_caretElement = -1;
    RefreshTimer.stop();
    if (m_sourceShown)
        showSourcePane(false);
    m_edited.clear();
    m_clean.clear();
    // An empty source opens as kBlankPage.
    std::string html = m_loadedSource.empty() ? std::string(kBlankPage) : text::ToUtf8(m_loadedSource);
    // Line breaks after the page's end tag would be parsed into its body and
    // written back there, one more with every edit; the page's text ends
    // with its line break again when written.
    const size_t end = html.find_last_not_of(" \t\r\n");
    constexpr std::string_view kEndTag = "</html>";
    // For "...</html>\r\n", end is the index of '>', the 7 characters before it match "</html>"
    // case-insensitively, and the "\r\n" is erased. A text that does not end with the end tag
    // keeps its whitespace.
    if (end != std::string::npos && end + 1 >= kEndTag.size() &&
        EqualsIgnoringCase(std::string_view(html).substr(end + 1 - kEndTag.size(), kEndTag.size()), kEndTag))
        html.erase(end + 1);
    // Set before loading so the page is shown with the style from the start.
    m_editor->SetPageStyle(styleOf(page));
    QString error;
    if (!m_editor->LoadBytes(QByteArray::fromStdString(html), page, &error)) {
        MessageDlg(tr("The page cannot be edited: %1").arg(error), mtError, mbOK);
        setEditorShown(false);
        return;
    }
    // edited, TextTouched and DocumentComplete all compare against this.
    m_generation = m_editor->Generation();
    updateActions();
}

void TPageEditor::edited(quint64 generation, const QString& html)
{
    // Only what was typed into the page loaded now; the load's own first
    // answer is no edit.
    if (generation != m_generation || !m_loaded->GetNode() || m_editor->BrowseMode())
        return;
    m_edited = html;
    // Dirty only when the text differs from m_clean, so a late push of unchanged text is no edit;
    // m_edits still rises.
    m_dirty = html != m_clean;
    ++m_edits;
}

void TPageEditor::CommitEdits(int timeoutMs)
{
    TPageNode* page = PageOf(m_loaded->GetNode());
    if (!page)
        return;
    if (m_sourceShown) {
        if (m_source->Edited()) {
            // The shown source view's text is what the page gets.
            m_edited = m_source->Source();
            m_dirty = m_edited != m_clean;
        }
    } else if (timeoutMs > 0 && m_editor->DocumentReady() && m_editor->Generation() == m_generation) {
        // The returned HTML is not kept here; what is written below is m_edited as edited and the
        // source view left it.
        m_editor->CurrentHTML(timeoutMs);
    }
    // Nothing changes for a page that nobody edited or that may not change.
    if (!m_dirty || !mayWrite(page))
        return;
    m_dirty = false;
    // m_clean takes the written text, so a later push of the same text is no edit.
    m_clean = m_edited;
    const std::string source = TStringList::Normalize(m_edited.toStdString());
    // Gives the page the tree's transaction manager when it has none, so the write becomes an
    // undoable step.
    if (m_transactions && !page->TransactionManager())
        page->SetTransactionManager(m_transactions);
    ChangeNodeFields(page, [&source](TNode& n) {
        static_cast<TPageNode&>(n).Source().SetText(source);
        return true;
    });
    // Reread from the node, as the normalized text, so UpdateView does not mistake this write for
    // a change from outside.
    m_loadedSource = page->Source().Text();
}

void TPageEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for loads the page again; a spontaneous one, such as a window
    // being restored, changes nothing.
    if (event->spontaneous())
        return;
    Timer1.stop();
    UpdateView(ukAll);
    // The full update just ran, so any update still pending is dropped.
    PendingUpdate = ukNone;
}

void TPageEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides, such as minimizing, and hides during destruction commit nothing.
    if (event->spontaneous() || m_destroying)
        return;
    // Leaving the editor leaves the page: what was typed is written now.
    CommitEdits();
    Timer1.stop();
}

} // namespace pavilo
