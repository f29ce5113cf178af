/*
 * Implements the preview panel: a framed widget with a caption strip, a bar for restricted
 * documents and either a "No preview available..." label or a scroll area holding one web browser.
 * Node changes arrive through NodeLinkChanged and restart NavigationTimer; its timeout, or showing
 * the view, leads to UpdateView, which from the current node drops the browser, sizes it, or
 * navigates it to a composed page or a URL. Browser() creates the browser lazily; hiding, closing
 * and destruction send it to about:blank, and unhook stops it calling back into the view.
 * m_shownDocument, m_shownId, m_shownContent and m_scriptBytesAtLoad record what was last loaded,
 * so caption updates can skip a reload.
 */
#include "playback/ui/BrowserView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHideEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "base/TextCodec.h"
#include "documents/PVPStore.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/LinkResolver.h"
#include "model/Node.h"
#include "model/PresentationStyle.h"
#include "playback/ui/RestrictedBar.h"
#include "gui/ShownText.h"
#include "web/ComposePage.h"
#include "web/External.h"
#include "web/MonikerName.h"

namespace pavilo {

namespace {

const char* const kBlank = "about:blank";

} // namespace

// An address as the user wrote it: a relative one is a reference from the
// node's document, a local path becomes a file URL.
QString NodeAddress(const TNode* node, const std::string& url)
{
    // An empty or whitespace-only address yields about:blank.
    const size_t first = url.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return QString::fromLatin1(kBlank);
    const size_t last = url.find_last_not_of(" \t\r\n");
    // Only the trimmed part is resolved: for "  page.htm \n", first is 2 and last is 9, so the
    // slice is the 8 characters of "page.htm".
    const std::string resolved = ResolveReference(node, std::string_view(url).substr(first, last - first + 1));
    // AssumeLocalFile makes text without a scheme a local path, so it becomes a file URL.
    return QUrl::fromUserInput(QString::fromStdString(text::ToUtf8(resolved)), QString(), QUrl::AssumeLocalFile).toString();
}

int64_t PreviewProgressPercent(int32_t progress, int32_t maximum)
{
    // The product is taken in 64 bits, so even the largest int32 progress times 100 fits.
    const int64_t product = static_cast<int64_t>(progress) * 100;
    int64_t quotient = product / maximum;
    const int64_t remainder = product % maximum;
    // Rounds half away from zero; the remainder has the product's sign. Progress 2 of 3: 200/3 is
    // 66 rem 2, and 4 >= 3 gives 67. Progress 1 of 3: 33 rem 1, 2 < 3 keeps 33. Product -250 of
    // 100: -2 rem -50, 100 >= 100 gives -3.
    if (2 * (remainder < 0 ? -remainder : remainder) >= maximum)
        quotient += product < 0 ? -1 : 1;
    return quotient;
}

TBrowserView::TBrowserView(QWidget* parent) : QWidget(parent), m_external(std::make_shared<TExternal>())
{
    setObjectName(QStringLiteral("BrowserView"));
    resize(312, 198);
    // A click on the caption strip activates the view as a click on a page does.
    setFocusPolicy(Qt::ClickFocus);

    m_borderPanel = new QFrame(this);
    m_borderPanel->setObjectName(QStringLiteral("BorderPanel"));
    // A lowered outer and a raised inner bevel: an etched border.
    m_borderPanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_borderPanel->setLineWidth(1);
    m_borderPanel->setMidLineWidth(0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_borderPanel);

    m_captionPanel = new TCaptionStrip(tr("Preview"), m_borderPanel);
    // The caption strip's close button closes the view; closeEvent then schedules its deletion.
    connect(m_captionPanel, &TCaptionStrip::CloseClicked, this, &QWidget::close);

    m_noPreviewLabel = new QLabel(tr("No preview available..."), m_borderPanel);
    m_noPreviewLabel->setObjectName(QStringLiteral("NoPreviewLabel"));
    m_noPreviewLabel->setAlignment(Qt::AlignCenter);
    m_noPreviewLabel->setTextFormat(Qt::PlainText);

    m_scrollBox = new QScrollArea(m_borderPanel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setWidgetResizable(true);

    m_restrictedBar = new TRestrictedBar(m_borderPanel);
    m_restrictedBar->hide();
    connect(m_restrictedBar, &TRestrictedBar::trustRequested, this, &TBrowserView::trustDocument);

    auto* inner = new QVBoxLayout(m_borderPanel);
    inner->setContentsMargins(m_borderPanel->frameWidth(), m_borderPanel->frameWidth(),
                              m_borderPanel->frameWidth(), m_borderPanel->frameWidth());
    inner->setSpacing(0);
    inner->addWidget(m_captionPanel);
    inner->addWidget(m_restrictedBar);
    inner->addWidget(m_noPreviewLabel, 1);
    inner->addWidget(m_scrollBox, 1);
    // The view starts with the label until a showable node arrives.
    setShowable(false);

    NavigationTimer.setObjectName(QStringLiteral("NavigationTimer"));
    // Single-shot and restarted by each notice, so a burst of notices closer than 500 ms apart
    // leads to one update.
    NavigationTimer.setInterval(500);
    NavigationTimer.setSingleShot(true);
    connect(&NavigationTimer, &QTimer::timeout, this, &TBrowserView::NavigationTimerTimer);

    // The script object follows whatever the view follows.
    m_external->NodeLink().SetTarget(&NodeLink());
    setCaption(tr("Preview"));

    // The view is active while focus is on it or any child; the destructor disconnects this first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        setActive(now && (now == this || isAncestorOf(now)));
    });
}

TBrowserView::~TBrowserView()
{
    // Browser, NodeLinkChanged and hideEvent check this flag, so no browser is created and no
    // update starts during teardown.
    m_destroying = true;
    // Children go after this body, and the focus may leave with them.
    disconnect(qApp, nullptr, this, nullptr);
    m_scrollBox->hide();
    NavigationTimer.stop();
    NavigationTimer.disconnect(this);
    if (m_browser) {
        // The page is blanked before unhooking, while the browser still belongs to the scroll
        // area.
        m_browser->Navigate(QString::fromLatin1(kBlank));
        unhook(m_browser);
        m_browser = nullptr;
    }
    // Browsers forgotten but still owned must not call back into a view
    // whose members are already gone when the widget deletes its children.
    for (TCustomWebBrowser* leftover : findChildren<TCustomWebBrowser*>())
        unhook(leftover);
    m_external->NodeLink().SetTarget(nullptr);
    m_external.reset();
}

void TBrowserView::unhook(TCustomWebBrowser* browser)
{
    browser->disconnect(this);
    browser->OnCloseBrowser = nullptr;
    browser->ClearExternal();
}

void TBrowserView::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    m_captionPanel->SetText(caption);
    // Draws the label at once instead of at the next paint event.
    m_captionPanel->Label()->repaint();
}

QString TBrowserView::Caption() const
{
    return windowTitle();
}

void TBrowserView::setShowable(bool showable)
{
    m_scrollBox->setVisible(showable);
    m_noPreviewLabel->setVisible(!showable);
}

void TBrowserView::SetCloseButtonVisible(bool visible)
{
    m_captionPanel->SetCloseButtonVisible(visible);
}

void TBrowserView::setActive(bool active)
{
    // Only a real change reaches the caption strip.
    if (active == m_active)
        return;
    m_active = active;
    m_captionPanel->SetActive(active);
}

void TBrowserView::NodeLinkChanged()
{
    // Each change that NoteCurrentNodeChange accepts restarts the countdown.
    if (!m_destroying && NoteCurrentNodeChange())
        NavigationTimer.start();
}

void TBrowserView::NavigationTimerTimer()
{
    NavigationTimer.stop();
    RunPendingUpdate(isVisible());
}

void TBrowserView::UpdateView(int kind)
{
    // ukNone changes nothing, not even the caption.
    if (kind == ukNone)
        return;
    TNode* node = Node();
    // A node without a parent is never showable.
    bool showable = node && node->Parent();
    const TPVNode* pv = AsPVNode(node);
    // The caption is set for every kind above ukNone, even when nothing reloads below.
    setCaption(pv && showable ? tr("Preview - ") + ShownText(pv->Title()) : tr("Preview"));
    showable = showable && IsShowableKind(node);
    setShowable(showable);
    const bool restrictedDocument = restricted(node, showable);
    // An unshowable node takes the browser out of the scroll area and discards it; the next
    // showable node gets a new one from Browser().
    if (!showable) {
        if (m_browser) {
            TCustomWebBrowser* browser = m_browser;
            m_browser = nullptr;
            unhook(browser);
            m_scrollBox->takeWidget();
            TCustomWebBrowser::Discard(browser);
        }
        return;
    }
    // Sizes only while shown: a PV node with width and height, say 800 by 600, gets a browser of
    // exactly that size inside the scroll area, and a zero in either lets it follow the area.
    // Scrolling is reset to the top left.
    if (m_shown && pv) {
        if (TCustomWebBrowser* browser = Browser()) {
            if (pv->Width() != 0 && pv->Height() != 0) {
                m_scrollBox->setWidgetResizable(false);
                browser->setGeometry(0, 0, pv->Width(), pv->Height());
            } else {
                m_scrollBox->setWidgetResizable(true);
            }
            m_scrollBox->horizontalScrollBar()->setValue(0);
            m_scrollBox->verticalScrollBar()->setValue(0);
            browser->SetScrollBars(pv->Scrollbars());
        }
    }
    const TFileNode* document = DocumentOf(node);
    const uint64_t scriptBytes = document ? document->ScriptBytesWritten() : 0;
    const bool shownBefore = document == m_shownDocument && node->ID() == m_shownId;
    // A caption update never reloads another node, nor a page whose own script has written since
    // it was loaded.
    if (kind == ukCaptions && (!shownBefore || scriptBytes != m_scriptBytesAtLoad))
        return;
    std::string content = shownContent(node);
    // A caption update reloads only when the page's content has changed since the last load.
    if (kind == ukCaptions && content == m_shownContent)
        return;
    // These four fields describe the load that follows.
    m_shownDocument = document;
    m_shownId = node->ID();
    m_shownContent = std::move(content);
    m_scriptBytesAtLoad = scriptBytes;
    m_external->NodeLink().SetTarget(&NodeLink());
    m_documentDone = false;
    QString url = QString::fromLatin1(kBlank);
    // Page nodes are composed first; one with empty source stays on about:blank.
    if (node->InheritsFrom(TNodeClass::ncPageNode)) {
        ComposePage(node);
        if (!static_cast<const TPageNode*>(node)->Source().Text().empty())
            url = QString::fromStdString(RootUrl());
    } else if (node->InheritsFrom(TNodeClass::ncURLNode)) {
        url = NodeAddress(node, static_cast<const TURLNode*>(node)->Url());
    }
    // Creates a browser if none is held; null while destroying.
    if (TCustomWebBrowser* browser = Browser()) {
        browser->SetRestricted(restrictedDocument);
        browser->Navigate(url);
    }
}

std::string TBrowserView::shownContent(const TNode* node) const
{
    if (!node || !node->InheritsFrom(TNodeClass::ncPageNode))
        return {};
    const auto* page = static_cast<const TPageNode*>(node);
    std::string content = page->Source().Text();
    // The zero bytes keep source and style apart, so source "ab" with style "c" differs from "a"
    // with "bc".
    content += '\0';
    content += page->CSSFileName();
    // A presentation style reference adds the style's text, so a change of that style also
    // reloads.
    if (IsPresentationStyleReference(page->CSSFileName()))
        content += '\0' + PresentationStyleOf(page);
    return content;
}

bool TBrowserView::restricted(TNode* node, bool showable)
{
    const bool restrictedDocument = IsRestricted(node);
    m_restrictedBar->setVisible(showable && restrictedDocument);
    return restrictedDocument;
}

void TBrowserView::trustDocument()
{
    TFileNode* document = DocumentOf(Node());
    if (!document)
        return;
    // Trusts through the file item when it shows this very document, otherwise on the node.
    if (FileItem() && FileItem()->Node() == document)
        FileItem()->Trust();
    else
        document->SetTrusted(true);
    // The page again, now with the network.
    UpdateView(ukAll);
}

TCustomWebBrowser* TBrowserView::Browser()
{
    // Returns whatever is held while destroying; never creates one then.
    if (m_browser || m_destroying)
        return m_browser;
    // A browser let go of on hiding is still ours: free it now.
    if (QWidget* leftover = m_scrollBox->takeWidget()) {
        if (auto* old = qobject_cast<TCustomWebBrowser*>(leftover)) {
            unhook(old);
            TCustomWebBrowser::Discard(old);
        } else {
            // Anything else in the scroll area is deleted too.
            leftover->deleteLater();
        }
    }
    auto* browser = new TCustomWebBrowser;
    browser->setObjectName(QStringLiteral("Browser"));
    // A starting size until UpdateView sizes it.
    browser->setGeometry(0, 0, 640, 480);
    browser->SetExternal(m_external);
    browser->SetSilent(true);
    // A browser that closes itself is unhooked and forgotten; m_browser, a QPointer, also clears
    // itself if the browser is deleted.
    browser->OnCloseBrowser = [this](TCustomWebBrowser* closing) {
        unhook(closing);
        if (m_browser == closing)
            m_browser = nullptr;
    };
    connect(browser, &QWebEngineView::loadFinished, this, [this] { documentComplete(); });
    // QtWebEngine reports progress in percent.
    connect(browser, &QWebEngineView::loadProgress, this, [this](int progress) { progressChange(progress, 100); });
    // The scroll area takes ownership of the browser.
    m_scrollBox->setWidget(browser);
    browser->show();
    m_browser = browser;
    return browser;
}

void TBrowserView::documentComplete()
{
    if (const TPVNode* pv = AsPVNode(Node()))
        setCaption(tr("Preview - ") + ShownText(pv->Title()));
    // Stays true until the next navigation clears it.
    m_documentDone = true;
}

void TBrowserView::progressChange(int progress, int maximum)
{
    const TPVNode* pv = AsPVNode(Node());
    if (!pv)
        return;
    const QString title = ShownText(pv->Title());
    // With QtWebEngine's maximum of 100, progress 42 shows "Preview - Title (42%)"; a maximum of
    // zero or less shows just the title.
    if (maximum > 0)
        // One pass, so that a title holding "%2" stays as it is.
        setCaption(tr("Preview - %1 (%2%)").arg(title, QString::number(PreviewProgressPercent(progress, maximum))));
    else
        setCaption(tr("Preview - ") + title);
}

void TBrowserView::ShowHandler()
{
    // The show event and a host that calls this after showing the view are
    // one showing: the page loads once.
    if (!isVisible() || m_shown)
        return;
    // Set before UpdateView, which sizes the browser only while m_shown holds.
    m_shown = true;
    NavigationTimer.stop();
    UpdateView(ukAll);
}

void TBrowserView::HideHandler()
{
    // The browser is blanked and unhooked but left in the scroll area; Browser() discards it
    // before making the next one.
    m_shown = false;
    NavigationTimer.stop();
    if (m_browser) {
        m_documentDone = false;
        m_browser->Navigate(QString::fromLatin1(kBlank));
        unhook(m_browser);
        m_browser = nullptr;
    }
}

void TBrowserView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, sent by the window system, do not run the handler.
    if (!event->spontaneous())
        ShowHandler();
}

void TBrowserView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hides during destruction are ignored; the destructor does the teardown itself.
    if (!event->spontaneous() && !m_destroying)
        HideHandler();
}

void TBrowserView::closeEvent(QCloseEvent* event)
{
    // A pending update is dropped and the page blanked; the browser stays held until the view is
    // deleted.
    NavigationTimer.stop();
    if (m_browser) {
        m_documentDone = false;
        m_browser->Navigate(QString::fromLatin1(kBlank));
    }
    QWidget::closeEvent(event);
    // An accepted close deletes the view later, and its destructor unhooks the browser.
    if (event->isAccepted())
        deleteLater();
}

} // namespace pavilo
