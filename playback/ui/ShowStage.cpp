/*
 * Runs the show's stage: one browser shows the current page under a full-stage label panel, and
 * further browsers load pages ahead out of sight beneath it. PreparePage puts a grab of the page
 * being left into the panel's image and raises the panel whole. The shown browser's loadFinished
 * then calls reveal, which cuts a hole in the panel over the page rect and emits PageRevealed.
 * ShowAhead instead swaps in a waiting browser that has already loaded, and can keep the page left
 * as a loaded page ahead. Close sets m_closing, after which no browser is made again, and discards
 * every browser held.
 */
#include "playback/ui/ShowStage.h"

#include <QRegion>
#include <QWebEngineView>

#include <algorithm>

#include "web/External.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"

namespace pavilo {

namespace {

// A grab holds device pixels; the stage is laid out in logical ones, which
// differ on a screen of a scale other than 1.
QSize logicalSize(const QPixmap& picture)
{
    // The result is the device pixels divided by the pixel ratio: a 2000 by 1200 grab at ratio 2
    // gives 1000 by 600, the size takeSnapshot compares with the page rect.
    return picture.deviceIndependentSize().toSize();
}

QRect ToQRect(const TLayoutRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

TShowStage::TShowStage(std::shared_ptr<TExternal> external, QWidget* parent)
    : QWidget(parent), m_external(std::move(external))
{
    setObjectName(QStringLiteral("Panel1"));
    setAutoFillBackground(true);
    // The stage takes the page's panel colour, white text on it; the toolbar
    // keeps the desktop's colours.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setMouseTracking(true);

    // Relayout sets this panel to the whole stage, so its text shows wherever neither the snapshot
    // image nor the hole covers it.
    m_screenPanel = new QLabel(tr("Preparing next page..."), this);
    m_screenPanel->setObjectName(QStringLiteral("ScreenPanel"));
    m_screenPanel->setAlignment(Qt::AlignCenter);
    m_screenPanel->setAutoFillBackground(true);
    m_screenPanel->setMouseTracking(true);
    m_screenImage = new QLabel(m_screenPanel);
    m_screenImage->setObjectName(QStringLiteral("ScreenImage"));
    m_screenImage->setCursor(Qt::WaitCursor);
    m_screenImage->hide();
    m_titleLabel = new QLabel(m_screenPanel);
    m_titleLabel->hide();
    m_clockLabel = new QLabel(m_screenPanel);
    m_clockLabel->hide();

}

TShowStage::~TShowStage()
{
    Close();
}

void TShowStage::Close()
{
    m_closing = true;
    // All browsers are gathered, and m_ahead and m_browser are emptied before any is discarded, so
    // no member still points at a browser that is going; null QPointers are skipped below.
    std::vector<TCustomWebBrowser*> going{m_browser};
    for (TAhead& ahead : m_ahead)
        going.push_back(ahead.Browser);
    m_ahead.clear();
    m_browser = nullptr;
    for (TCustomWebBrowser* b : going) {
        if (b) {
            // Disconnected first, so a late loadFinished from a going browser no longer reaches
            // reveal.
            b->disconnect(this);
            TCustomWebBrowser::Discard(b);
        }
    }
}

TCustomWebBrowser* TShowStage::HeldBrowser() const
{
    return m_browser;
}

TCustomWebBrowser* TShowStage::makeBrowser()
{
    auto* b = new TCustomWebBrowser(this);
    b->setObjectName(QStringLiteral("Browser"));
    b->SetExternal(m_external);
    b->SetSilent(true);
    b->SetShowContextMenu(false);
    // When a page closes its own browser, the stage forgets it, so Browser makes a new one on next
    // use.
    b->OnCloseBrowser = [this](TCustomWebBrowser* closing) {
        if (m_browser == closing)
            m_browser = nullptr;
    };
    // The shown browser reveals whether or not its load succeeded. A browser ahead records ok, and
    // only a true value counts as loaded for HasAhead with loaded, AheadPicture and ShowAhead.
    connect(b, &QWebEngineView::loadFinished, this, [this, b](bool ok) {
        if (b == m_browser) {
            reveal();
            return;
        }
        for (TAhead& ahead : m_ahead)
            if (ahead.Browser == b)
                ahead.Loaded = ok;
    });
    return b;
}

TCustomWebBrowser* TShowStage::Browser()
{
    // This returns null once closing, so callers must check it, as ShowNotice does.
    if (m_browser || m_closing)
        return m_browser;
    TCustomWebBrowser* b = makeBrowser();
    // It is stacked under the panel, so the panel hides it until reveal cuts the hole.
    b->stackUnder(m_screenPanel);
    b->show();
    m_browser = b;
    return b;
}

// A browser no longer needed goes at once: one kept for reuse holds on to
// the engine's shared memory of every page it showed.
void TShowStage::retire(TCustomWebBrowser* browser)
{
    if (!browser)
        return;
    browser->disconnect(this);
    TCustomWebBrowser::Discard(browser);
}

void TShowStage::PrepareAhead(const std::string& key, const QString& url, bool restricted, bool scrollbars,
                              int width, int height)
{
    // A key already waiting is ignored, so each key has at most one browser.
    if (m_closing || HasAhead(key))
        return;
    TCustomWebBrowser* b = makeBrowser();
    // Out of sight, yet drawn: under the page shown and the panel.
    const TStagePlacement placement = PlacePageOnStage(this->width(), this->height(), width, height);
    b->setGeometry(ToQRect(placement.Page));
    b->stackUnder(m_browser ? static_cast<QWidget*>(m_browser) : m_screenPanel);
    b->SetScrollBars(scrollbars);
    b->SetRestricted(restricted);
    m_ahead.push_back({b, key, width, height, false});
    b->Navigate(url);
    b->show();
}

void TShowStage::KeepAhead(const std::vector<std::string>& keys)
{
    for (auto it = m_ahead.begin(); it != m_ahead.end();) {
        // Keys not listed go. With a, b and c waiting and keys {b}, only b stays; erase returns
        // the next iterator before the browser is retired.
        if (std::find(keys.begin(), keys.end(), it->Key) == keys.end()) {
            TCustomWebBrowser* b = it->Browser;
            it = m_ahead.erase(it);
            retire(b);
        } else {
            ++it;
        }
    }
}

bool TShowStage::HasAhead(const std::string& key, bool loaded) const
{
    return std::any_of(m_ahead.begin(), m_ahead.end(), [&](const TAhead& ahead) {
        // With loaded false, any browser under the key matches; the null check skips browsers
        // destroyed elsewhere, which the QPointer clears.
        return ahead.Browser && ahead.Key == key && (ahead.Loaded || !loaded);
    });
}

QPixmap TShowStage::AheadPicture(const std::string& key) const
{
    for (const TAhead& ahead : m_ahead)
        if (ahead.Browser && ahead.Loaded && ahead.Key == key)
            return ahead.Browser->grab();
    return {};
}

int TShowStage::AheadCount(bool loaded) const
{
    return static_cast<int>(std::count_if(m_ahead.begin(), m_ahead.end(), [&](const TAhead& ahead) {
        return ahead.Browser && (ahead.Loaded || !loaded);
    }));
}

bool TShowStage::ShowAhead(const std::string& key, const std::string& leavingKey)
{
    const auto it = std::find_if(m_ahead.begin(), m_ahead.end(),
                                 [&](const TAhead& ahead) { return ahead.Browser && ahead.Loaded && ahead.Key == key; });
    if (it == m_ahead.end() || m_closing)
        return false;
    TCustomWebBrowser* leaving = m_browser;
    TCustomWebBrowser* b = it->Browser;
    const TStagePlacement placement = PlacePageOnStage(width(), height(), it->Width, it->Height);
    // The size of the page being left is saved before it is overwritten, so it can be stored with
    // that page if it is kept.
    const int leftWidth = m_shownWidth, leftHeight = m_shownHeight;
    m_shownWidth = it->Width;
    m_shownHeight = it->Height;
    // The entry is erased before the leaving browser may be pushed back, so the list never holds
    // the same browser twice.
    m_ahead.erase(it);
    // The page left, wholly shown, waits for the way back as it is.
    const bool keepLeaving = leaving && m_revealed && !leavingKey.empty() && leaving->isVisible();
    m_browser = b;
    m_fullPage = placement.FullPage;
    placeBrowser(placement.Page);
    // Above the page being left, which goes in the same paint.
    b->stackUnder(m_screenPanel);
    // The browser has already loaded and sends no further loadFinished, so the hole is cut and
    // PageRevealed emitted here.
    reveal();
    if (keepLeaving) {
        m_ahead.push_back({leaving, leavingKey, leftWidth, leftHeight, true});
        leaving->stackUnder(b);
    } else {
        retire(leaving);
    }
    return true;
}

void TShowStage::PreparePage(int width, int height)
{
    m_shownWidth = width;
    m_shownHeight = height;
    // The snapshot is taken at the old page rect before placeBrowser moves to the new one, so the
    // picture of the page left sits where it showed.
    takeSnapshot();
    cover();
    const TStagePlacement placement = PlacePageOnStage(this->width(), this->height(), width, height);
    m_fullPage = placement.FullPage;
    placeBrowser(placement.Page);
}

void TShowStage::ShowNotice()
{
    TCustomWebBrowser* b = Browser();
    if (!b)
        return;
    b->hide();
    m_fullPage = false;
    placeBrowser(NoticeBoxOnStage(width(), height()));
    b->SetScrollBars(false);
    b->SetRestricted(true);
    // The hole is cut at the box before the notice loads; the browser's loadFinished cuts it again
    // later.
    reveal();
    b->Navigate(ResPageUrl(QStringLiteral("fullscreenview.htm")));
    b->show();
}

void TShowStage::Relayout()
{
    m_screenPanel->setGeometry(rect());
    if (m_browser) {
        const QSize page = ToQRect(m_pageRect).size();
        // A full page passes 0 by 0 so it fills the stage at its new size; otherwise the page
        // keeps the size of its current rect.
        const TStagePlacement placement =
            PlacePageOnStage(width(), height(), m_fullPage ? 0 : page.width(), m_fullPage ? 0 : page.height());
        placeBrowser(placement.Page);
        // The hole is recut only when revealed; a covered stage stays covered.
        if (m_revealed)
            reveal();
        m_screenImage->setGeometry(ToQRect(m_pageRect));
    }
    for (const TAhead& ahead : m_ahead)
        if (ahead.Browser)
            ahead.Browser->setGeometry(ToQRect(PlacePageOnStage(width(), height(), ahead.Width, ahead.Height).Page));
    m_titleLabel->move(8, 8);
    m_clockLabel->adjustSize();
    // The clock sits 8 pixels in from the bottom-right corner: a 1920 by 1080 panel and a 100 by
    // 20 clock give position 1812, 1052.
    m_clockLabel->move(m_screenPanel->width() - 8 - m_clockLabel->width(),
                       m_screenPanel->height() - 8 - m_clockLabel->height());
}

void TShowStage::placeBrowser(const TLayoutRect& rect)
{
    // The rect is kept even with no browser, because takeSnapshot and reveal read it.
    m_pageRect = rect;
    if (m_browser)
        m_browser->setGeometry(ToQRect(rect));
}

void TShowStage::takeSnapshot()
{
    const QRect rect = ToQRect(m_pageRect);
    // The page as it is when left, scrolled or changed by its scripts.
    if (m_browser && m_browser->isVisible() && !rect.isEmpty() && m_revealed)
        m_snapshot = m_browser->grab();
    // A missing snapshot, or one whose logical size does not match, becomes a plain fill of the
    // window colour, at least 1 by 1, so an empty rect still yields a pixmap.
    if (m_snapshot.isNull() || logicalSize(m_snapshot) != rect.size()) {
        m_snapshot = QPixmap(rect.size().expandedTo(QSize(1, 1)));
        m_snapshot.fill(palette().color(QPalette::Window));
    }
    m_screenImage->setPixmap(m_snapshot);
    m_screenImage->setGeometry(rect);
    m_screenImage->show();
}

void TShowStage::cover()
{
    m_revealed = false;
    // With the mask cleared the panel is opaque over the whole stage, and raise puts it above any
    // browser made since.
    m_screenPanel->clearMask();
    m_screenPanel->raise();
}

void TShowStage::reveal()
{
    // The page shows through a hole in the panel, 1 pixel inside the stage.
    m_revealed = true;
    m_screenImage->hide();
    const TLayoutRect hole = RevealedPart(m_pageRect, width(), height());
    // Only the hole from RevealedPart is cut out; the rest of the panel stays painted around the
    // page.
    m_screenPanel->setMask(QRegion(m_screenPanel->rect()).subtracted(QRegion(ToQRect(hole))));
    emit PageRevealed();
}

} // namespace pavilo
