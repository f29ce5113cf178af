/*
 * Keeps the one shown presentation's splitter view, with its tree in the left pane and its
 * preview, notes and editor moved into fixed pages. Each open toolbox gets a page of its own,
 * found by document id. The document manager's calls show, raise, rename and release these views,
 * and each path updates the main form's active splitter view and its actions. Pages below
 * kFixedPages are fixed, and document pages follow them. The active view host is forgotten before
 * any view it may point to is deleted.
 */
#include "shell/ui/DocumentViews.h"

#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "documents/PVPStore.h"
#include "documents/ui/DocumentManager.h"
#include "playback/ui/BrowserView.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ViewCommands.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"
#include "tree/ui/NodeTreeView2.h"

namespace pavilo {

namespace {

QString Q(std::string_view text)
{
    // The explicit size means the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TDocumentViews::TDocumentViews(TMainForm& frame, QSplitter& clientSplitter, QWidget& leftPane,
                               TPageControl& pageControl)
    : m_frame(frame), m_clientSplitter(&clientSplitter), m_leftPane(&leftPane), m_pageControl(&pageControl)
{
}

TDocumentViews::~TDocumentViews()
{
    // Views go before the documents they show.
    for (int i = m_pageControl->count() - 1; i >= kFixedPages; --i)
        delete m_pageControl->widget(i);
    // m_presentationView may already be null, and deleting null does nothing.
    delete m_presentationView.data();
}

TNodeTreeView* TDocumentViews::PresentationTree() const
{
    return m_presentationView ? m_presentationView->Tree() : nullptr;
}

bool TDocumentViews::IsPresentation(const TFileCollectionItem* document) const
{
    return document && m_presentationView && m_presentationView->FileItem() == document;
}

void TDocumentViews::BringForward(TFileCollectionItem* item)
{
    if (IsPresentation(item)) {
        m_frame.SetActiveSplitterView(m_presentationView);
        m_frame.ViewCommands().ShowPreview();
    } else if (const int page = m_pageControl->PageOfDocument(item->ID()); page >= 0) {
        m_pageControl->setCurrentIndex(page);
        if (TToolboxView2* view = ToolboxViewOf(item->ID()); view && view->ActiveNodeView())
            m_frame.SetActiveSplitterView(view->ActiveNodeView());
    }
}

bool TDocumentViews::ShowDocument(TFileCollectionItem* item)
{
    if (!ShowsAsToolbox(*item)) {
        // Only one presentation is shown, so another one is closed through the document manager
        // first. If it is still there afterwards, showing fails with false.
        if (m_presentationView && m_presentationView->FileItem() != item)
            CloseCurrentPresentation();
        if (m_presentationView && m_presentationView->FileItem() != item)
            return false;
        if (!m_presentationView)
            CreatePresentationView(item);
        showPresentationPages();
        m_frame.SetActiveSplitterView(m_presentationView);
    } else {
        ShowToolbox(item);
    }
    m_frame.UpdateActions();
    return true;
}

TFileCollectionItem* TDocumentViews::Presentation() const
{
    return m_presentationView ? m_presentationView->FileItem() : nullptr;
}

QWidget* TDocumentViews::ViewOfDocument(const TFileCollectionItem* document) const
{
    return document ? ViewOfDocument(document->ID()) : nullptr;
}

void TDocumentViews::ReviewProperties(TFileCollectionItem* document)
{
    // The first child of the document's node is what the properties show; without one nothing
    // opens.
    if (TNode* root = document->Node()->FirstChild())
        m_frame.ShowProperties(root);
}

QWidget* TDocumentViews::ViewOfDocument(int documentId) const
{
    if (TToolboxView2* toolbox = ToolboxViewOf(documentId))
        return toolbox;
    // Toolboxes are looked up first, then the shown presentation.
    TFileCollectionItem* shown = m_presentationView ? m_presentationView->FileItem() : nullptr;
    return shown && shown->ID() == documentId ? m_presentationView.data() : nullptr;
}

void TDocumentViews::DocumentRenamed(TFileCollectionItem* document)
{
    if (const int page = m_pageControl->PageOfDocument(document->ID()); page >= 0)
        m_pageControl->setTabText(page, Q(document->DisplayName()));
    m_frame.UpdateActions();
}

void TDocumentViews::ReleaseViews(TFileCollectionItem* document)
{
    const bool presentation = IsPresentation(document);
    const int documentId = document->ID();
    if (presentation) {
        // The views let go of the tree before it goes.
        if (m_frame.ActiveSplitterView() == m_presentationView)
            m_frame.ForgetActiveViewHost();
        // When a fixed page is current and document pages exist, the first document page is
        // selected, since the presentation's pages are about to go.
        if (m_pageControl->currentIndex() < kFixedPages && m_pageControl->count() > kFixedPages)
            m_pageControl->setCurrentIndex(kFixedPages);
    } else {
        removeToolboxPage(documentId);
    }
    // The active host is also forgotten when the released document was the active file.
    if (m_frame.ActiveFileItem() == document)
        m_frame.ForgetActiveViewHost();
    if (presentation) {
        // The tree and preview go with the view host before the nodes.
        delete m_presentationView.data();
        CollapseLayout();
    }
}

void TDocumentViews::removeToolboxPage(int documentId)
{
    const int page = m_pageControl->PageOfDocument(documentId);
    if (page < 0)
        return;
    if (m_pageControl->currentIndex() == page) {
        // The next tab is preferred, else the previous one. Example: with 6 pages, removing page 5
        // selects 4. A hidden fixed tab is not selected, and if the current page stays put, the
        // whole control hides.
        const int next = page + 1 < m_pageControl->count() ? page + 1 : page - 1;
        if (next >= kFixedPages || m_pageControl->isTabVisible(next))
            m_pageControl->setCurrentIndex(next);
        if (m_pageControl->currentIndex() == page)
            m_pageControl->setVisible(false);
    }
    QWidget* widget = m_pageControl->widget(page);
    // The active view may lie inside this page, so the frame drops it before the page is deleted.
    if (TToolboxView2* view = widget->findChild<TToolboxView2*>()) {
        if (TSplitterView* active = m_frame.ActiveSplitterView(); active && view->isAncestorOf(active))
            m_frame.ForgetActiveViewHost();
    }
    m_pageControl->removeTab(page);
    m_toolboxViews.remove(documentId);
    delete widget;
    // Only fixed pages left and no presentation: nothing is worth showing.
    if (m_pageControl->count() == kFixedPages && !m_presentationView)
        m_pageControl->setVisible(false);
}

void TDocumentViews::CloseCurrentPresentation()
{
    if (m_presentationView)
        m_frame.Documents().Close(m_presentationView->FileItem());
}

void TDocumentViews::CreateNewPresentation()
{
    CloseCurrentPresentation();
    // If the close left the old presentation in place, no new one is made.
    if (m_presentationView)
        return;
    CreatePresentationView(m_frame.Documents().NewDocument(false));
    m_frame.SetActiveSplitterView(m_presentationView);
    // Without a tree, the layout collapses instead of showing the presentation pages.
    if (PresentationTree())
        showPresentationPages();
    else
        CollapseLayout();
    m_frame.UpdateActions();
}

void TDocumentViews::CreateNewToolbox()
{
    ShowToolbox(m_frame.Documents().NewDocument(true));
    m_frame.UpdateActions();
}

void TDocumentViews::CreatePresentationView(TFileCollectionItem* document)
{
    auto* view = new TSplitterView(m_leftPane);
    m_leftPane->layout()->addWidget(view);
    view->SetHostsPresentation(true);
    view->SetTreeOwner(&m_frame.TreeOwner());
    view->AttachRoot(document, 0);
    view->SetLayout(1);
    m_presentationView = view;
    // The preview lives in the "Preview" page.
    if (TBrowserView* preview = view->Preview()) {
        // The preview, notes and editor are moved from the view host into their fixed pages, so
        // they show as tabs rather than in the left pane.
        QWidget* page = m_pageControl->widget(fpPreview);
        preview->setParent(page);
        page->layout()->addWidget(preview);
    }
    if (QWidget* notes = view->Notes()) {
        QWidget* page = m_pageControl->widget(fpNotes);
        notes->setParent(page);
        page->layout()->addWidget(notes);
    }
    if (QWidget* editor = view->Editor()) {
        QWidget* page = m_pageControl->widget(fpEditor);
        editor->setParent(page);
        page->layout()->addWidget(editor);
    }
}

void TDocumentViews::ShowPresentationLayout()
{
    m_leftPane->setMinimumWidth(20);
    m_clientSplitter->setHandleWidth(3);
    m_leftPane->show();
    // The splitter counts as at least 400 wide. Example: a 300-wide splitter gives sizes 200 and
    // 200.
    const int total = qMax(m_clientSplitter->width(), 400);
    m_clientSplitter->setSizes({200, total - 200});
    if (!m_presentationView)
        return;
    m_presentationView->show();
    if (TBrowserView* preview = m_presentationView->Preview())
        preview->SetCloseButtonVisible(false);
    if (TNodeTreeView2* host = m_presentationView->TreeHost())
        host->show();
    const int current = m_pageControl->currentIndex();
    // A visible current tab on a shown control is kept; otherwise "Preview" is selected and its
    // host made active.
    if (current >= 0 && m_pageControl->isTabVisible(current) && m_pageControl->isVisible())
        return;
    m_pageControl->setVisible(true);
    m_pageControl->setTabVisible(fpPreview, true);
    m_pageControl->setCurrentIndex(fpPreview);
    m_frame.SetActiveSplitterView(m_presentationView);
}

// The presentation's tree on the left, its "Preview", "Editor" and "Notes"
// pages offered, the preview shown.
void TDocumentViews::showPresentationPages()
{
    ShowPresentationLayout();
    // ShowPresentationLayout may return early, so the control and the three tabs are made visible
    // here in any case.
    m_pageControl->setVisible(true);
    for (int page : {fpPreview, fpEditor, fpNotes})
        m_pageControl->setTabVisible(page, true);
    m_frame.ViewCommands().ShowPreview();
}

void TDocumentViews::CollapseLayout()
{
    m_leftPane->setMinimumWidth(0);
    // The left side gets 0 and the right side the whole width, at least 1.
    m_clientSplitter->setSizes({0, qMax(m_clientSplitter->width(), 1)});
    m_clientSplitter->setHandleWidth(0);
    m_leftPane->hide();
    // The current page is noted before the tabs hide, and a document page among them is selected
    // again afterwards.
    const int noted = m_pageControl->currentIndex();
    for (int page : {fpPreview, fpNotes, fpEditor})
        m_pageControl->setTabVisible(page, false);
    if (noted >= kFixedPages)
        m_pageControl->setCurrentIndex(noted);
    // With only fixed pages left, the control hides.
    if (m_pageControl->count() <= kFixedPages)
        m_pageControl->setVisible(false);
    if (m_presentationView) {
        if (m_presentationView->TreeHost())
            m_presentationView->TreeHost()->hide();
        if (m_presentationView->Preview())
            m_presentationView->Preview()->hide();
    }
}

void TDocumentViews::ShowToolbox(TFileCollectionItem* document)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TToolboxView2(page);
    // The view is entered by document id before its page exists; ToolboxViewOf still answers only
    // once the page is there.
    m_toolboxViews.insert(document->ID(), view);
    view->SetCaptionPanelVisible(false);
    view->SetDocumentId(document->ID());
    view->SetFileItem(document);
    view->SetTreeOwner(&m_frame.TreeOwner());
    QObject::connect(view, &TToolboxView2::ActiveNodeViewChanged, &m_frame, &TMainForm::SetActiveSplitterView);
    // A removed node view that was active leaves the frame with no active view.
    QObject::connect(view, &TToolboxView2::NodeViewRemoved, &m_frame, [this](TSplitterView* gone) {
        if (m_frame.ActiveSplitterView() == gone)
            m_frame.SetActiveSplitterView(nullptr);
    });
    auto* popup = new QMenu(view);
    popup->addAction(m_frame.Action(cmd::NewToolTab));
    popup->addAction(m_frame.Action(cmd::AddToolTabs));
    popup->addAction(m_frame.Action(cmd::RemoveToolTab));
    popup->addSeparator();
    popup->addAction(m_frame.Action(cmd::ShowProperties));
    view->SetPopupMenu(popup);
    layout->addWidget(view);
    const int index = m_pageControl->AddDocumentPage(page, document->ID(), Q(document->DisplayName()));
    // The view is tied to the document's node only after its page is added, and is then drawn once
    // with ukAll.
    view->NodeLink().SetTarget(&document->Node()->NodeLink());
    view->UpdateView(ukAll);
    m_pageControl->setVisible(true);
    m_pageControl->setCurrentIndex(index);
    if (view->ActiveNodeView())
        m_frame.SetActiveSplitterView(view->ActiveNodeView());
}

TToolboxView2* TDocumentViews::ToolboxViewOf(int documentId) const
{
    // The hash counts only while the page control still has the document's page; otherwise the
    // result is null.
    return m_pageControl->PageOfDocument(documentId) < 0 ? nullptr : m_toolboxViews.value(documentId);
}

} // namespace pavilo
