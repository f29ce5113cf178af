/*
 * Implements the document bar: a QToolBox with one page per open document, each page tagged with
 * its document's ID. UpdateView rebuilds the pages from the owner's open documents. groupChanged
 * then borrows the current document's editor view through lend, which shows each of its view hosts
 * as the tree alone with editing off. GiveBack restores layout, editing, caption, parent and
 * visibility. One view is lent at a time, tracked by m_hosted and the saved state beside it.
 */
#include "tools/ui/FileView.h"

#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/PVPStore.h"
#include "tree/ui/NodeTreeView.h"
#include "tree/ui/NodeTreeView2.h"
#include "tools/ui/SplitterView.h"
#include "tools/ui/ToolboxView.h"

namespace pavilo {

namespace {

// Dynamic property on each group page that holds its document's ID, read back by GroupDocument.
constexpr const char* kDocumentIdProperty = "documentId";

// The view hosts a lent view holds: a toolbox view's tool tabs, or the view
// host itself.
std::vector<TSplitterView*> HostsOf(QWidget* view)
{
    std::vector<TSplitterView*> hosts;
    if (auto* toolbox = qobject_cast<TToolboxView2*>(view)) {
        for (int i = 0; i < toolbox->TabCount(); ++i)
            if (TSplitterView* host = toolbox->NodeViewOf(i))
                hosts.push_back(host);
    } else if (auto* host = qobject_cast<TSplitterView*>(view)) {
        hosts.push_back(host);
    }
    return hosts;
}

} // namespace

TFileView::TFileView(IFileViewOwner& owner, QWidget* parent) : TDocumentBarBase(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("Fileview"));
    setAutoFillBackground(true);
    resize(240, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pin = addCaption(layout, tr("Fileview"));

    m_noFiles = new QLabel(tr("No files available..."), this);
    m_noFiles->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noFiles, 1);
    m_groups = new QToolBox(this);
    m_groups->setObjectName(QStringLiteral("FileGroupBar"));
    m_groups->hide();
    layout->addWidget(m_groups, 1);
    // Skipped while UpdateView rearranges pages, since UpdateView calls groupChanged itself once
    // it is done.
    connect(m_groups, &QToolBox::currentChanged, this, [this] {
        if (!m_syncing)
            groupChanged();
    });
}

TFileView::~TFileView()
{
    // Without this the lent view, then a child of one of the bar's pages, would be destroyed with
    // the bar.
    GiveBack();
}

int TFileView::GroupCount() const
{
    return m_groups->count();
}

int TFileView::GroupDocument(int group) const
{
    QWidget* page = m_groups->widget(group);
    // An index with no page, including -1, reads as document -1.
    return page ? page->property(kDocumentIdProperty).toInt() : -1;
}

void TFileView::OpenGroup(int group)
{
    m_groups->setCurrentIndex(group);
}

void TFileView::UpdateView(int kind)
{
    if (kind == ukNone)
        return;
    m_syncing = true;
    TFileCollection& files = m_owner.OpenDocuments();
    // Groups of documents gone or closed go, their view given back first.
    for (int g = m_groups->count() - 1; g >= 0; --g) {
        TFileCollectionItem* item = files.FindItemID(GroupDocument(g));
        if (item && item->IsOpen())
            continue;
        QWidget* page = m_groups->widget(g);
        // The view must leave the page before deleteLater, or it would be deleted as the page's
        // child.
        if (m_hosted && page->isAncestorOf(m_hosted))
            GiveBack();
        m_groups->removeItem(g);
        page->deleteLater();
    }
    for (int i = 0; i < files.Count(); ++i) {
        TFileCollectionItem* item = files.Items(i);
        if (!item->IsOpen())
            continue;
        bool present = false;
        for (int g = 0; g < m_groups->count() && !present; ++g)
            present = GroupDocument(g) == item->ID();
        if (present)
            continue;
        auto* page = new QWidget;
        page->setProperty(kDocumentIdProperty, item->ID());
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_groups->addItem(page, QString::fromStdString(item->DisplayName()));
    }
    m_groups->setVisible(m_groups->count() > 0);
    m_noFiles->setVisible(m_groups->count() == 0);
    TFileCollectionItem* active = m_owner.ActiveDocument();
    for (int g = 0; g < m_groups->count(); ++g)
        if (active && GroupDocument(g) == active->ID()) {
            m_groups->setCurrentIndex(g);
            break;
        }
    // groupChanged runs once, after the flag is cleared, for whichever page ended up current.
    m_syncing = false;
    groupChanged();
}

void TFileView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    groupChanged();
}

void TFileView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps what it shows.
    if (!event->spontaneous())
        GiveBack();
}

void TFileView::groupChanged()
{
    // Only a bar that shows holds a view; the editor keeps its own otherwise.
    const int group = m_groups->currentIndex();
    // With no page (-1) or a hidden bar nothing happens, and any lent view stays where it is.
    if (group < 0 || !isVisible())
        return;
    const int documentId = GroupDocument(group);
    QWidget* view = m_owner.ViewOfDocument(documentId);
    // The same view stays lent without being reset. Only a different or absent view causes the
    // current one to be given back.
    if (view != m_hosted) {
        GiveBack();
        if (view)
            lend(view, m_groups->widget(group));
    }
    TSplitterView* host = nullptr;
    if (auto* toolbox = qobject_cast<TToolboxView2*>(view))
        host = toolbox->ActiveNodeView();
    else
        host = qobject_cast<TSplitterView*>(view);
    // Runs on every call, even when the view did not change, so the editor follows the opened
    // group.
    m_owner.ActivateViewHost(host);
    m_owner.TurnToDocument(documentId);
}

void TFileView::lend(QWidget* view, QWidget* group)
{
    // Visibility and parent are recorded before anything changes, for GiveBack to restore.
    m_wasVisible = view->isVisible();
    view->hide();
    m_hostedParent = view->parentWidget();
    m_hosted = view;
    m_layouts.clear();
    if (auto* toolbox = qobject_cast<TToolboxView2*>(view))
        toolbox->SetCaptionPanelVisible(false);
    if (auto* single = qobject_cast<TSplitterView*>(view); single && single->TreeHost()) {
        // isHidden reads the caption's own flag. isVisible would be false here because the view
        // was just hidden.
        m_captionShown = !single->TreeHost()->CaptionLabel()->parentWidget()->isHidden();
        single->TreeHost()->SetCaptionVisible(false);
    }
    // The tree alone, and nothing in it that edits.
    for (TSplitterView* host : HostsOf(view)) {
        // Each host's previous layout is stored with a QPointer, so GiveBack skips a host
        // destroyed while the view was lent.
        m_layouts.emplace_back(host, host->Layout());
        host->SetLayout(1);
        if (TNodeTreeView* tree = host->Tree())
            tree->SetEditable(false);
    }
    view->setParent(group);
    group->layout()->addWidget(view);
    view->show();
}

void TFileView::GiveBack()
{
    QWidget* view = m_hosted;
    // Cleared first, so a call reached while giving back finds nothing to give back.
    m_hosted = nullptr;
    if (!view)
        return;
    view->hide();
    for (auto& [host, layout] : m_layouts)
        if (host) {
            host->SetLayout(layout);
            if (TNodeTreeView* tree = host->Tree())
                tree->SetEditable(true);
        }
    m_layouts.clear();
    if (auto* single = qobject_cast<TSplitterView*>(view); single && single->TreeHost())
        single->TreeHost()->SetCaptionVisible(m_captionShown);
    QWidget* parent = m_hostedParent;
    if (parent) {
        view->setParent(parent);
        // The view is appended to the parent's layout, not put back at its former index.
        if (parent->layout())
            parent->layout()->addWidget(view);
    }
    m_hostedParent = nullptr;
    // Shown again where it showed, or where its page turned current while it
    // was away.
    view->setVisible(m_wasVisible || (parent && parent->isVisible()));
}

} // namespace pavilo
