#include "editor/ui/PageEditor.h"

#include <QFrame>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/TextCodec.h"
#include "editor/ui/PageInserts.h"
#include "model/LinkResolver.h"
#include "documents/ui/DocumentManager.h"
#include "gui/Dialogs.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/NodeLink.h"
#include "model/StringList.h"
#include "notes/ui/NotesEditor.h"
#include "transactions/NodeFields.h"
#include "transactions/TM.h"

namespace pavilo {

namespace {

// What a page without content opens as: a body to type into.
constexpr char kBlankPage[] = "<html><head></head><body><p></p></body></html>";

TPageNode* PageOf(TNode* node)
{
    return TPageEditor::IsEditablePage(node) ? static_cast<TPageNode*>(node) : nullptr;
}

} // namespace

bool TPageEditor::IsEditablePage(const TNode* node)
{
    return node && node->ClassId() == TNodeClass::ncPageNode && node->Parent() && !node->Destroying();
}

TPageEditor::TPageEditor(QWidget* parent)
    : QWidget(parent), m_loaded(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow))
{
    setObjectName(QStringLiteral("PageEditor"));
    // What was typed reaches the page before any save or close.
    if (TDocumentManager* documents = TDocumentManager::Instance())
        documents->AddBeforeSave(this, [this] { CommitEdits(); });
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
    m_caption = new TCaptionStrip(tr("Editor"), this);
    connect(m_caption, &TCaptionStrip::CloseClicked, this, &QWidget::hide);
    layout->addWidget(m_caption);
    m_noPage = new QLabel(tr("Select a page in the structure tree to edit it here."), this);
    m_noPage->setObjectName(QStringLiteral("NoPage"));
    m_noPage->setAlignment(Qt::AlignCenter);
    m_noPage->setWordWrap(true);
    layout->addWidget(m_noPage, 1);
    m_editor = new TNotesEditor(this);
    m_editor->setObjectName(QStringLiteral("PageEdit"));
    m_editor->setAccessibleName(tr("Page content"));
    layout->addWidget(m_editor, 1);
    setEditorShown(false);

    Timer1.setInterval(500);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TPageEditor::Timer1Timer);
    m_actions = new TEditorActions(m_editor, this);
    const std::pair<cmd::TCommandId, const char*> inserts[] = {
        {cmd::InsertImage, QT_TR_NOOP("Image")},
        {cmd::InsertTextbox, QT_TR_NOOP("Textbox")},
        {cmd::InsertHyperlink, QT_TR_NOOP("Hyperlink")},
        {cmd::InsertTable, QT_TR_NOOP("Table")},
    };
    for (const auto& [id, caption] : inserts) {
        auto* action = new QAction(tr(caption), this);
        connect(action, &QAction::triggered, this, [this, id = id] { insert(id); });
        m_inserts.emplace_back(id, action);
    }
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("PageEditorContextMenu"));
    m_contextMenu->addActions({Action(naUndo), Action(naRedo)});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({Action(naCut), Action(naCopy), Action(naPaste), Action(naDelete), Action(naSelectAll)});
    m_styleMenu = new QMenu(this);
    m_styleMenu->setObjectName(QStringLiteral("PageStyleMenu"));
    connect(m_editor, &TNotesEditor::ShowContextMenu, this, [this](const QPoint& at) {
        m_actions->Update();
        m_contextMenu->popup(m_editor->mapToGlobal(at));
    });
    connect(m_editor, &TNotesEditor::DocumentComplete, this, [this] {
        if (m_editor->Generation() == m_generation)
            m_clean = m_editor->DocumentHTML();
        m_actions->FillStyleMenu(m_styleMenu);
        updateActions();
    });
    connect(m_editor, &TNotesEditor::StatusChanged, this, &TPageEditor::updateActions);
    connect(m_editor, &TNotesEditor::DisplayChanged, this, &TPageEditor::edited);
}

TPageEditor::~TPageEditor()
{
    m_destroying = true;
    Timer1.stop();
    m_editor->disconnect(this);
}

QAction* TPageEditor::InsertAction(cmd::TCommandId id) const
{
    for (const auto& [command, action] : m_inserts)
        if (command == id)
            return action;
    return nullptr;
}

QAction* TPageEditor::ContextAction(cmd::TCommandId id)
{
    if (QAction* own = m_actions->ContextAction(id))
        return own;
    return InsertAction(id);
}

void TPageEditor::updateActions()
{
    m_actions->Update();
    const bool writable = m_editorShown && m_editor->DocumentReady() && !m_editor->BrowseMode() &&
                          (m_editor->QueryStatus(notescmd::InsertHtml) & kStatusSupported);
    for (const auto& [id, action] : m_inserts)
        action->setEnabled(writable);
}

void TPageEditor::insert(cmd::TCommandId id)
{
    if (!InsertAction(id) || !InsertAction(id)->isEnabled())
        return;
    QString html;
    switch (id) {
    case cmd::InsertImage:
        insertImage();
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

void TPageEditor::insertImage()
{
    TPageNode* page = PageOf(m_loaded->GetNode());
    if (!page)
        return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdOpen;
    request.Title = tr("Image");
    request.Filter = tr("Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg|All Files (*.*)|*.*");
    const std::optional<QString> picked = RunFileDialog(request);
    if (!picked)
        return;
    // An untitled presentation has no folder yet: the picture is referred
    // to where it is.
    const std::string folder = DocumentDirectory(page);
    TPlacedFile placed = PlaceFileForPage(*picked, folder, false);
    if (!folder.empty() && placed.Reference.startsWith(QLatin1String("file:")) &&
        MessageDlg(tr("The picture lies outside the presentation's folder. Copy into the presentation's folder?"),
                   mtConfirmation, mbYes | mbNo) == mrYes)
        placed = PlaceFileForPage(*picked, folder, true);
    if (placed.Reference.isEmpty()) {
        MessageDlg(placed.Error, mtError, mbOK);
        return;
    }
    m_editor->setFocus();
    Execute(notescmd::InsertHtml, ImageHtml(placed.Reference));
}

void TPageEditor::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    m_caption->SetText(caption);
}

void TPageEditor::setEditorShown(bool shown)
{
    m_editorShown = shown;
    m_editor->setVisible(shown);
    m_noPage->setVisible(!shown);
}

bool TPageEditor::mayWrite(const TNode* node) const
{
    if (!node || !node->AllowChange())
        return false;
    const TNode* root = TNode::FindParentOfClass(const_cast<TNode*>(node), TNodeClass::ncRootNode);
    return !root || root->AllowChange();
}

void TPageEditor::NodeLinkChanged()
{
    if (!m_destroying && NoteCurrentNodeChange())
        Timer1.start();
}

void TPageEditor::Timer1Timer()
{
    Timer1.stop();
    RunPendingUpdate(isVisible());
}

void TPageEditor::UpdateView(int kind)
{
    if (kind == ukNone)
        return;
    TPageNode* page = PageOf(Node());
    setCaption(page ? tr("Editor - ") + ShownText(page->Title()) : tr("Editor"));
    if (!page) {
        CommitEdits();
        m_loaded->SetTarget(nullptr);
        setEditorShown(false);
        return;
    }
    m_editor->SetBrowseMode(!mayWrite(page));
    setEditorShown(true);
    // Another page, a reload asked for, or this page changed from outside
    // (an undo in the tree) while nothing typed waits.
    const bool samePage = m_loaded->GetNode() == page;
    if (samePage && kind == ukCaptions && (m_dirty || page->Source().Text() == m_loadedSource))
        return;
    CommitEdits();
    load(page);
}

void TPageEditor::load(TNode* node)
{
    TPageNode* page = PageOf(node);
    if (!page)
        return;
    m_loaded->SetTarget(&page->NodeLink());
    m_loadedSource = page->Source().Text();
    m_dirty = false;
    m_edited.clear();
    m_clean.clear();
    const std::string html = m_loadedSource.empty() ? std::string(kBlankPage) : text::ToUtf8(m_loadedSource);
    QString error;
    if (!m_editor->LoadBytes(QByteArray::fromStdString(html), page, &error)) {
        MessageDlg(tr("The page cannot be edited: %1").arg(error), mtError, mbOK);
        setEditorShown(false);
        return;
    }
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
    m_dirty = html != m_clean;
}

void TPageEditor::CommitEdits(int timeoutMs)
{
    TPageNode* page = PageOf(m_loaded->GetNode());
    if (!page)
        return;
    if (m_editor->DocumentReady() && m_editor->Generation() == m_generation)
        m_editor->CurrentHTML(timeoutMs);
    if (!m_dirty || !mayWrite(page))
        return;
    m_dirty = false;
    m_clean = m_edited;
    const std::string source = TStringList::Normalize(m_edited.toStdString());
    if (m_transactions && !page->TransactionManager())
        page->SetTransactionManager(m_transactions);
    ChangeNodeFields(page, [&source](TNode& n) {
        static_cast<TPageNode&>(n).Source().SetText(source);
        return true;
    });
    m_loadedSource = page->Source().Text();
}

void TPageEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Timer1.stop();
    UpdateView(ukAll);
    PendingUpdate = ukNone;
}

void TPageEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || m_destroying)
        return;
    // Leaving the editor leaves the page: what was typed is written now.
    CommitEdits();
    Timer1.stop();
}

} // namespace pavilo
