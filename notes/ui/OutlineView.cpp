/*
 * The notes pane: it shows the current node's notes in a TNotesEditor, or a label when there are
 * none, and writes edits back to the node. UpdateView decides what to show and calls reload, which
 * turns empty or rich-text notes into a notes document, loads its bytes and records the load's
 * generation with a link to its node in m_loads. DisplayChanged pushes reach writeBack, which
 * finds the node by generation and stores the normalized HTML when the node may be changed.
 * m_loading marks changes the view makes itself, and m_connected holds back writes for the current
 * load until documentComplete. FlushEdits pulls typed text in before saves, reloads and hiding.
 */
#include "notes/ui/OutlineView.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/TextCodec.h"
#include "documents/ui/DocumentManager.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/StringList.h"
#include "gui/Dialogs.h"
#include "gui/ShownText.h"
#include "notes/NotesDocument.h"
#include "notes/ui/NotesEditor.h"

namespace pavilo {

namespace {

// Loads kept for changes that arrive late: the current one and the few
// before it.
constexpr size_t kLoadsKept = 4;

// Null for a null node and for any node not of the PV node class.
TPVNode* ContentNode(TNode* node)
{
    return node && node->InheritsFrom(TNodeClass::ncPVNode) ? static_cast<TPVNode*>(node) : nullptr;
}

// Notes are shown only for a node that has a parent, is not being destroyed and is not a root
// node.
bool HasNotesToShow(TNode* node)
{
    return node && node->Parent() && !node->Destroying() && !node->InheritsFrom(TNodeClass::ncRootNode);
}

} // namespace

QString TOutlineView2::ReadErrorText(unsigned code)
{
    // The code is written as 8 hex digits, zero-padded, so 31 gives "0000001f".
    return tr("Error reading notes. Error code %1").arg(code, 8, 16, QLatin1Char('0'));
}

TOutlineView2::TOutlineView2(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OutlineView2"));
    // What was typed last reaches the node before any save or close.
    if (TDocumentManager* documents = TDocumentManager::Instance())
        documents->AddBeforeSave(this, [this] { FlushEdits(); });
    // The same etched border as the preview's.
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Sunken);
    border->setLineWidth(1);
    border->setMidLineWidth(0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);
    auto* layout = new QVBoxLayout(border);
    // Margins equal to the frame width keep the contents inside the etched line.
    const int edge = border->frameWidth();
    layout->setContentsMargins(edge, edge, edge, edge);
    layout->setSpacing(0);
    m_caption = new TCaptionStrip(tr("Outline"), this);
    connect(m_caption, &TCaptionStrip::CloseClicked, this, &QWidget::close);
    m_noNotes = new QLabel(tr("No notes available..."), this);
    m_noNotes->setObjectName(QStringLiteral("NoNotesLabel"));
    m_noNotes->setAlignment(Qt::AlignCenter);
    m_scrollBox = new QWidget(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    auto* box = new QVBoxLayout(m_scrollBox);
    box->setContentsMargins(0, 0, 0, 0);
    m_editor = new TNotesEditor(m_scrollBox);
    m_editor->setObjectName(QStringLiteral("OutlineEdit"));
    box->addWidget(m_editor);
    layout->addWidget(m_caption);
    layout->addWidget(m_noNotes, 1);
    layout->addWidget(m_scrollBox, 1);
    setEditorShown(false);
    setCaption(tr("Notes"));

    Timer1.setObjectName(QStringLiteral("Timer1"));
    // Single-shot, 500 ms: NodeLinkChanged starts or restarts it, so a burst of node changes runs
    // one pending update once they settle.
    Timer1.setInterval(500);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TOutlineView2::Timer1Timer);
    connect(m_editor, &TNotesEditor::DocumentComplete, this, &TOutlineView2::documentComplete);
    connect(m_editor, &TNotesEditor::DisplayChanged, this, &TOutlineView2::writeBack);
    connect(m_editor, &TNotesEditor::StatusChanged, this, &TOutlineView2::UpdateActions);

    m_actions = new TEditorActions(m_editor, this);

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("NotesContextMenu"));
    SetContextMenuCommands(nullptr, nullptr);
    m_styleMenu = new QMenu(this);
    m_styleMenu->setObjectName(QStringLiteral("StyleMenu"));
    connect(m_editor, &TNotesEditor::ShowContextMenu, this, [this](const QPoint& at) {
        UpdateActions();
        m_contextMenu->popup(m_editor->mapToGlobal(at));
    });
    // The caption shows as active while focus is on this view or inside it; it is only touched
    // when that state flips.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool active = now && (now == this || isAncestorOf(now));
        if (active != m_active) {
            m_active = active;
            m_caption->SetActive(active);
        }
    });
    UpdateActions();
}

TOutlineView2::~TOutlineView2()
{
    // Set first so NodeLinkChanged and hideEvent, which check it, do nothing during teardown.
    m_destroying = true;
    disconnect(qApp, nullptr, this, nullptr);
    Timer1.stop();
    // Editor signals are cut before the load links are dropped, so no late push reaches writeBack.
    m_editor->disconnect(this);
    m_loads.clear();
}

void TOutlineView2::SetContextMenuCommands(QAction* selectAll, QAction* properties)
{
    m_contextMenu->clear();
    m_contextMenu->addActions({Action(naUndo), Action(naRedo)});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({Action(naCut), Action(naCopy), Action(naPaste), Action(naDelete)});
    // A caller's select-all action takes the place of the default one; properties is added only
    // when given.
    m_contextMenu->addAction(selectAll ? selectAll : Action(naSelectAll));
    m_contextMenu->addSeparator();
    if (properties)
        m_contextMenu->addAction(properties);
}

void TOutlineView2::SetCloseButtonVisible(bool visible)
{
    m_caption->SetCloseButtonVisible(visible);
}

void TOutlineView2::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    m_caption->SetText(caption);
}

void TOutlineView2::setEditorShown(bool shown)
{
    m_editorShown = shown;
    m_scrollBox->setVisible(shown);
    m_noNotes->setVisible(!shown);
}

void TOutlineView2::UpdateActions()
{
    m_actions->Update();
}

bool TOutlineView2::mayWrite(TNode* node) const
{
    // Writable only for a content node that allows change and whose root node, if it has one,
    // allows change too.
    if (!ContentNode(node) || !node->AllowChange())
        return false;
    const TNode* root = TNode::FindParentOfClass(node, TNodeClass::ncRootNode);
    return !root || root->AllowChange();
}

void TOutlineView2::NodeLinkChanged()
{
    if (!m_destroying && NoteCurrentNodeChange())
        Timer1.start();
}

void TOutlineView2::Timer1Timer()
{
    Timer1.stop();
    RunPendingUpdate(isVisible());
}

void TOutlineView2::UpdateView(int kind)
{
    // Changes this view makes to the node itself, and those during a load, do not reload the
    // editor.
    if (m_loading || kind == ukNone)
        return;
    TNode* node = Node();
    const bool hasNotes = HasNotesToShow(node);
    const TPVNode* content = hasNotes ? ContentNode(node) : nullptr;
    setCaption(content ? tr("Notes - ") + ShownText(content->Title()) : tr("Notes"));
    // The editor is read-only whenever the node may not be written.
    if (content)
        m_editor->SetBrowseMode(!mayWrite(node));
    if (!hasNotes) {
        setEditorShown(false);
        return;
    }
    setEditorShown(true);
    // A caption-only update stops here without reloading the document.
    if (kind == ukCaptions)
        return;
    reload(node);
}

void TOutlineView2::reload(TNode* node)
{
    TPVNode* content = ContentNode(node);
    if (!content)
        return;
    // Keys still on their way to the page left would be lost with it.
    if (m_editor->KeysPending())
        FlushEdits();
    // Writes are held back until documentComplete reconnects them for the new load.
    m_connected = false;
    // If setting the node's text below stops a running update timer, it is started again so that
    // update is not lost.
    const bool timing = Timer1.isActive();
    // Empty notes become the default notes document and rich-text notes are converted before
    // loading, both under m_loading.
    if (content->OutlineText().Empty()) {
        m_loading = true;
        content->OutlineText().SetText(kDefaultNotesDocument);
        m_loading = false;
    } else if (IsRichTextNotes(content->OutlineText().Text())) {
        m_loading = true;
        content->OutlineText().SetText(ConvertRichTextNotes(content->OutlineText().Text()));
        m_loading = false;
    }
    if (timing && !Timer1.isActive())
        Timer1.start();

    m_loading = true;
    QString error;
    const std::string text = text::ToUtf8(content->OutlineText().Text());
    const bool loaded = m_editor->LoadBytes(QByteArray::fromStdString(text), node, &error);
    m_loading = false;
    if (!loaded) {
        // The failure is reported with a fixed code and the editor's reason; no load is recorded.
        MessageDlg(WithReason(ReadErrorText(0x80004005u), error.toStdString()), mtError, mbOK);
        return;
    }
    // Each load keeps a window-owned link to its node under the editor's generation, so late
    // pushes reach the right node after the view has moved on; only the newest 4 loads are kept,
    // the oldest dropped first.
    auto link = std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow);
    link->SetTarget(&node->NodeLink());
    m_loads.emplace_back(m_editor->Generation(), std::move(link));
    while (m_loads.size() > kLoadsKept)
        m_loads.pop_front();
    UpdateActions();
}

void TOutlineView2::documentComplete()
{
    // The style menu is rebuilt under m_loading so changes it causes are not taken as edits.
    m_loading = true;
    rebuildStyleMenu();
    m_loading = false;
    TNode* node = Node();
    // Writes for this load open only for a content node that is shown and may be written.
    m_connected = ContentNode(node) && m_scrollBox->isVisible() && mayWrite(node);
    UpdateActions();
}

void TOutlineView2::rebuildStyleMenu()
{
    m_actions->FillStyleMenu(m_styleMenu);
}

void TOutlineView2::writeBack(quint64 generation, const QString& html)
{
    if (m_loading)
        return;
    TNode* node = nullptr;
    // A generation not found among the kept loads leaves node null, and nothing is written.
    for (const auto& [loaded, link] : m_loads)
        if (loaded == generation)
            node = link->GetNode();
    // Only the current load once its document is complete: a change of an
    // earlier one still goes to the node it was loaded for.
    if (generation == m_editor->Generation() && !m_connected)
        return;
    TPVNode* content = ContentNode(node);
    if (!content || node->Destroying() || !mayWrite(node))
        return;
    // The push is compared in normalized form so text equal to what the node holds is not set
    // again.
    const std::string stored = TStringList::Normalize(html.toStdString());
    if (stored == content->OutlineText().Text())
        return;
    const bool timing = Timer1.isActive();
    m_loading = true;
    content->OutlineText().SetText(stored);
    m_loading = false;
    if (timing && !Timer1.isActive())
        Timer1.start();
}

void TOutlineView2::FlushEdits(int timeoutMs)
{
    // The fetched text is dropped here: the editor tells it through DisplayChanged when it
    // changed, and writeBack stores it.
    if (m_editor->DocumentReady() && m_connected)
        m_editor->CurrentHTML(timeoutMs);
}

void TOutlineView2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the program makes triggers the full update; it also covers any pending update,
    // so the timer is stopped and PendingUpdate cleared.
    if (event->spontaneous())
        return;
    Timer1.stop();
    UpdateView(ukAll);
    PendingUpdate = ukNone;
}

void TOutlineView2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Pending keys are flushed to their load's node first; then the page is emptied and writes
    // cut, so a hidden view holds no document.
    if (event->spontaneous() || m_destroying)
        return;
    // A change still on its way goes to the node of its load; the page is
    // emptied.
    if (m_editor->KeysPending())
        FlushEdits();
    m_scrollBox->hide();
    Timer1.stop();
    m_connected = false;
    m_editor->Clear();
}

void TOutlineView2::closeEvent(QCloseEvent* event)
{
    m_scrollBox->hide();
    Timer1.stop();
    m_connected = false;
    // After the selection is cleared, an accepted close deletes the view later.
    m_editor->Unselect();
    QWidget::closeEvent(event);
    if (event->isAccepted())
        deleteLater();
}

} // namespace pavilo
