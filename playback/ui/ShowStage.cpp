#include "playback/ui/ShowStage.h"

#include <QRegion>
#include <QWebEngineView>

#include "web/External.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"

namespace pavilo {

namespace {

// A grab holds device pixels; the stage is laid out in logical ones, which
// differ on a screen of a scale other than 1.
QSize logicalSize(const QPixmap& picture)
{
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

    SnapshotTimer.setInterval(60);
    SnapshotTimer.setSingleShot(true);
    connect(&SnapshotTimer, &QTimer::timeout, this, &TShowStage::SnapshotTimerFired);
}

TShowStage::~TShowStage()
{
    Close();
}

void TShowStage::Close()
{
    m_closing = true;
    SnapshotTimer.stop();
    if (TCustomWebBrowser* b = m_browser) {
        m_browser = nullptr;
        b->disconnect(this);
        TCustomWebBrowser::Discard(b);
    }
}

TCustomWebBrowser* TShowStage::HeldBrowser() const
{
    return m_browser;
}

TCustomWebBrowser* TShowStage::Browser()
{
    if (m_browser || m_closing)
        return m_browser;
    auto* b = new TCustomWebBrowser(this);
    b->setObjectName(QStringLiteral("Browser"));
    b->SetExternal(m_external);
    b->SetSilent(true);
    b->SetShowContextMenu(false);
    b->OnCloseBrowser = [this](TCustomWebBrowser* closing) {
        if (m_browser == closing)
            m_browser = nullptr;
    };
    connect(b, &QWebEngineView::loadFinished, this, [this, b] {
        if (b == m_browser)
            reveal();
    });
    b->stackUnder(m_screenPanel);
    b->show();
    m_browser = b;
    return b;
}

void TShowStage::PreparePage(int width, int height)
{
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
    reveal();
    b->Navigate(ResPageUrl(QStringLiteral("fullscreenview.htm")));
    b->show();
}

void TShowStage::Relayout()
{
    m_screenPanel->setGeometry(rect());
    if (m_browser) {
        const QSize page = ToQRect(m_pageRect).size();
        const TStagePlacement placement =
            PlacePageOnStage(width(), height(), m_fullPage ? 0 : page.width(), m_fullPage ? 0 : page.height());
        placeBrowser(placement.Page);
        if (m_revealed)
            reveal();
        m_screenImage->setGeometry(ToQRect(m_pageRect));
    }
    m_titleLabel->move(8, 8);
    m_clockLabel->adjustSize();
    m_clockLabel->move(m_screenPanel->width() - 8 - m_clockLabel->width(),
                       m_screenPanel->height() - 8 - m_clockLabel->height());
}

void TShowStage::SnapshotTimerFired()
{
    SnapshotTimer.stop();
    if (m_revealed && m_browser && m_browser->isVisible() && m_pageRect.Width() > 0) {
        m_snapshot = m_browser->grab();
        m_snapshotReady = logicalSize(m_snapshot) == ToQRect(m_pageRect).size();
    }
}

void TShowStage::placeBrowser(const TLayoutRect& rect)
{
    m_pageRect = rect;
    if (m_browser)
        m_browser->setGeometry(ToQRect(rect));
}

void TShowStage::takeSnapshot()
{
    const QRect rect = ToQRect(m_pageRect);
    // A picture taken once the page showed saves reading the frame back
    // while the audience waits for the next one.
    if (m_browser && m_browser->isVisible() && !rect.isEmpty() && !(m_revealed && m_snapshotReady))
        m_snapshot = m_browser->grab();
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
    m_snapshotReady = false;
    m_screenPanel->clearMask();
    m_screenPanel->raise();
}

void TShowStage::reveal()
{
    // The page shows through a hole in the panel, 1 pixel inside the stage.
    m_revealed = true;
    m_screenImage->hide();
    // The picture of this page for the change to the next, once it is drawn.
    SnapshotTimer.start();
    const TLayoutRect hole = RevealedPart(m_pageRect, width(), height());
    m_screenPanel->setMask(QRegion(m_screenPanel->rect()).subtracted(QRegion(ToQRect(hole))));
}

} // namespace pavilo
