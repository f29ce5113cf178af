/*
 * Draws a full-window grid of the show's pages over the player, moves a highlight by keys, pointer
 * or wheel, and sends the show to the chosen page. Open walks the show from its home page forward
 * and makes one tile per page, each holding a link to its node; Close tears this down and gives
 * focus back. Miniatures are made one at a time: loadNext points a hidden, script-less browser
 * placed under the stage at a visible tile's page. After loadFinished the frame timer grabs until
 * two equal frames settle, and keepPicture scales that grab onto a stage-shaped image. Pictures
 * are cached per node with a hash of everything they show, and are trimmed least-recently-used
 * once they pass PictureBudget bytes.
 */
#include "playback/ui/ShowOverview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "gui/Colors.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/LinkResolver.h"
#include "model/NodeLink.h"
#include "playback/ShowAhead.h"
#include "playback/ShowableNodes.h"
#include "playback/ui/NavigationCommands.h"
#include "playback/ui/ShowStage.h"
#include "web/ComposePage.h"
#include "web/MonikerName.h"
#include "web/PageBuffer.h"
#include "web/qt/CustomWebBrowser.h"

namespace pavilo {

namespace {

// A dark stage under the tiles; the page shown and the one being
// pictured stay covered.
const QColor kVeil(8, 9, 12);
const QColor kAccent(0x4c, 0xa3, 0xff);
const QColor kOnStage(0xff, 0xb7, 0x4d);
const QColor kTitleText(0xdc, 0xdf, 0xe4);
const QColor kDimText(0x8b, 0x91, 0x9c);
const QColor kFrame(255, 255, 255, 40);
// Corner radius of each picture, in pixels; the highlight ring around it uses 4 more.
constexpr int kCorner = 6;
// A page that has loaded gives its settled frame within these tries.
constexpr int kFrameInterval = 50;
// With grabs 50 ms apart, a page gets at most 40 grabs (about 2 s) before its latest frame is kept
// as it stands.
constexpr int kMostFrames = 40;

// A page the overview may load for its miniature: nothing in it acts
// unseen, and it is no program's page.
bool loadable(const TNode* node)
{
    // Only showable page nodes that are not programs qualify, and the page needs source text that
    // MayPrepareAhead accepts.
    if (!IsShowableNode(node) || !node->InheritsFrom(TNodeClass::ncPageNode) ||
        node->InheritsFrom(TNodeClass::ncApplicationNode))
        return false;
    const std::string& text = static_cast<const TPageNode*>(node)->Source().Text();
    return !text.empty() && MayPrepareAhead(text);
}

// What a miniature shows depends on: the page as composed, or the address;
// how it is placed and coloured on a stage of that size; its trust.
uint64_t pictureKey(TNode* node, QSize stage)
{
    const TPVNode* pv = AsPVNode(node);
    std::string text;
    if (node->InheritsFrom(TNodeClass::ncPageNode))
        text = ComposedPage(node, PageBase(node));
    else if (node->InheritsFrom(TNodeClass::ncURLNode))
        text = static_cast<const TURLNode*>(node)->Url();
    // The NUL ends the page text before the class, size, colour, scrollbar, trust and stage
    // fields, so a change in any of these gives another text.
    text += '\0';
    text += std::to_string(static_cast<int>(node->ClassId()));
    if (pv)
        text += ':' + std::to_string(pv->Width()) + 'x' + std::to_string(pv->Height()) + '/' +
                std::to_string(pv->PanelColor()) + (pv->Scrollbars() ? "s" : "");
    text += IsRestricted(node) ? "r@" : "@";
    // Example: a 1920x1080 stage ends the text with "@1920x1080", or "r@1920x1080" when the node
    // is restricted.
    text += std::to_string(stage.width()) + 'x' + std::to_string(stage.height());
    // Only equality with a stored key matters: when a tile's key differs from its picture's key,
    // pictureOf drops that picture.
    return std::hash<std::string>{}(text);
}

QColor panelColour(const TNode* node)
{
    const TPVNode* pv = AsPVNode(node);
    // Black stands in for the panel colour when the node has no PV data.
    return pv ? ToQColor(pv->PanelColor()) : QColor(Qt::black);
}

// What a tile without its miniature says of its page.
QString kindText(const TNode* node, bool loadable)
{
    // Empty for a tile still expected to get its miniature. Otherwise programs, addresses and
    // pages with source are named, checked in that order.
    if (!node || loadable)
        return {};
    if (node->InheritsFrom(TNodeClass::ncApplicationNode))
        return TShowOverview::tr("Program");
    if (node->InheritsFrom(TNodeClass::ncURLNode))
        return TShowOverview::tr("Web address");
    if (node->InheritsFrom(TNodeClass::ncPageNode) && !static_cast<const TPageNode*>(node)->Source().Text().empty())
        return TShowOverview::tr("Plays when shown");
    return {};
}

// The keys that move the highlight.
constexpr std::pair<int, TOverviewMove> kMoveKeys[] = {
    {Qt::Key_Left, TOverviewMove::omLeft},     {Qt::Key_Right, TOverviewMove::omRight},
    {Qt::Key_Up, TOverviewMove::omUp},         {Qt::Key_Down, TOverviewMove::omDown},
    {Qt::Key_PageUp, TOverviewMove::omPageUp}, {Qt::Key_PageDown, TOverviewMove::omPageDown},
    {Qt::Key_Home, TOverviewMove::omFirst},    {Qt::Key_End, TOverviewMove::omLast},
};

QRect toQRect(const TLayoutRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

TShowOverview::TShowOverview(INavigationHost& show, TShowStage* stage, QWidget* parent)
    : QWidget(parent), m_show(show), m_stage(stage)
{
    setObjectName(QStringLiteral("ShowOverview"));
    setAccessibleName(tr("Overview"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Opaque painting holds because paintEvent fills its whole rect with kVeil before anything
    // else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    // The parent's resize and hide events reach eventFilter, which keeps the overview covering the
    // parent and closes it when the parent hides.
    parent->installEventFilter(this);
    FrameTimer.setInterval(kFrameInterval);
    connect(&FrameTimer, &QTimer::timeout, this, &TShowOverview::frameTimerFired);
    // If a page has not been pictured 15 s after its load starts, the timer calls
    // finishLoad(false) and the tile is marked failed.
    LoadTimer.setInterval(15000);
    LoadTimer.setSingleShot(true);
    connect(&LoadTimer, &QTimer::timeout, this, [this] { finishLoad(false); });
}

TShowOverview::~TShowOverview()
{
    // Any load is stopped and the browser disconnected before it is discarded, so a late
    // loadFinished cannot reach loaded.
    stopLoading();
    if (m_browser) {
        m_browser->disconnect(this);
        TCustomWebBrowser::Discard(m_browser);
    }
}

// ---------------------------------------------------------------------------
// Opening and closing

void TShowOverview::Open(const QPixmap& shown)
{
    // Tiles are rebuilt on each opening; cached pictures outlive them because they are stored per
    // node.
    stopLoading();
    m_tiles.clear();
    TNode* root = m_show.ShowRoot();
    TNode* current = m_show.ShowNode();
    // The pages as the show counts them: its home, then forward.
    std::unordered_set<const TNode*> seen;
    // The walk ends on a null step, or when ShowStepTarget returns a page already listed, so
    // forward steps that loop back still list each page once.
    for (TNode* node = root ? ShowStepTarget(ssHome, current, root) : nullptr; node && seen.insert(node).second;
         node = ShowStepTarget(ssForward, node, root)) {
        TTile tile;
        tile.Link = std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this);
        tile.Link->SetTarget(&node->NodeLink());
        // The index is captured by value. The callback checks it against TileCount because Close
        // clears the tiles while links may still report.
        const int index = static_cast<int>(m_tiles.size());
        // A page changed while open is pictured again; its title shows anew.
        tile.Link->OnChange = [this, index](TNodeLink& link) {
            // The tree selecting or opening the node changes no picture.
            if (const TNode* changed = link.GetNode(); changed && (changed->ViewFlags() & vfViewChange))
                return;
            // Unchecking makes check recompute the key, so pictureOf sees the mismatch and drops
            // the stale miniature. loadNext is queued for the event loop rather than called inside
            // the link's notification.
            if (index < TileCount())
                m_tiles[index].Checked = false;
            update();
            QTimer::singleShot(0, this, &TShowOverview::loadNext);
        };
        m_tiles.push_back(std::move(tile));
    }
    // The page shown, or the menu page it was reached from.
    m_shownIndex = -1;
    // Walks up from the current node, so a page reached from a menu page marks that menu page as
    // shown; stays -1 when no ancestor is a tile.
    for (TNode* n = current; n && m_shownIndex < 0; n = n->Parent())
        for (int i = 0; i < TileCount() && m_shownIndex < 0; ++i)
            if (TileNode(i) == n)
                m_shownIndex = i;
    // The highlight starts on the shown tile, else on the first; it is -1 only when there are no
    // tiles.
    m_highlighted = m_tiles.empty() ? -1 : std::max(0, m_shownIndex);
    m_hovered = m_pressed = -1;

    m_focusBefore = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    layOut();
    // The player's grab of the shown page becomes its miniature at once. This is skipped when the
    // grab is empty or when the shown tile is only an ancestor of the current node. check runs
    // first so that the tile's Key is set.
    if (!shown.isNull() && m_shownIndex >= 0 && TileNode(m_shownIndex) == current && IsShowableNode(current)) {
        check(m_shownIndex);
        keepPicture(current, m_tiles[m_shownIndex].Key, shown.toImage());
    }
    // Computed from scroll 0, so the highlighted tile is brought into view from the top of the
    // grid.
    m_scroll = m_grid.ScrollToShow(0, m_highlighted, gridArea().height());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    loadNext();
}

void TShowOverview::Close()
{
    // m_previousPage is cleared too, because the settling test compares frames within one opening
    // only.
    stopLoading();
    // The browser's renderer goes with it; the miniatures stay.
    if (m_browser) {
        m_browser->disconnect(this);
        TCustomWebBrowser::Discard(m_browser);
        m_browser = nullptr;
    }
    m_previousPage = QImage();
    // Focus is read before hide, since hiding the focused widget moves focus elsewhere; only then
    // is it handed back to the widget focused at Open.
    const bool hadFocus = hasFocus();
    hide();
    m_tiles.clear();
    m_highlighted = m_shownIndex = m_hovered = m_pressed = -1;
    if (hadFocus && m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

bool TShowOverview::HandleKey(int key)
{
    if (!IsOpen())
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        choose(m_highlighted);
    else if (key == Qt::Key_Escape || key == Qt::Key_O)
        Close();
    // Arrow, page, Home and End keys become a move that MoveInOverview resolves in the grid;
    // highlight ignores a negative result.
    for (const auto& [k, move] : kMoveKeys)
        if (k == key)
            highlight(MoveInOverview(m_grid, m_highlighted, move, gridArea().height()));
    // Nothing else moves the show behind the overview.
    return true;
}

void TShowOverview::choose(int index)
{
    // A page removed meanwhile is no longer in the show.
    TNode* node = TileNode(index);
    TNode* root = m_show.ShowRoot();
    TNode* above = node;
    // The node must still be under the show root. A tile whose node is gone or moved out of the
    // show does nothing.
    while (above && above != root)
        above = above->Parent();
    if (!node || !root || above != root)
        return;
    // node was read before Close clears the tiles, so it is still at hand for ShowGoTo.
    Close();
    m_show.ShowGoTo(node);
    emit Chosen();
}

TNode* TShowOverview::TileNode(int index) const
{
    // Null for an index out of range or for a tile whose node is gone.
    return index >= 0 && index < TileCount() ? m_tiles[index].Link->GetNode() : nullptr;
}

// ---------------------------------------------------------------------------
// The grid

QRect TShowOverview::gridArea() const
{
    // The header band is three text lines tall and the grid gets the rest, never a negative
    // height. Example: a font height of 16 on a 768-tall overview gives a grid from y = 48, 720
    // tall.
    const int header = fontMetrics().height() * 3;
    return QRect(0, header, width(), std::max(0, height() - header));
}

void TShowOverview::layOut()
{
    TOverviewMetrics metrics;
    // A caption is one text line plus 16 px of padding.
    metrics.CaptionHeight = fontMetrics().height() + 16;
    const QRect area = gridArea();
    const QSize stage = stageSize();
    m_grid = LayOutOverview(area.width(), area.height(), TileCount(), stage.width(), stage.height(), metrics);
    // The old scroll is kept where the new layout allows it.
    m_scroll = std::clamp(m_scroll, 0, m_grid.MaxScroll(area.height()));
}

QRect TShowOverview::TileRect(int index) const
{
    if (index < 0 || index >= TileCount())
        return {};
    const QRect area = gridArea();
    // Grid coordinates are offset by the area and by the scroll. A tile not touching the visible
    // area gives an empty rect.
    const QRect tile = toQRect(m_grid.TileRect(index)).translated(area.left(), area.top() - m_scroll);
    return tile.intersects(area) ? tile : QRect();
}

int TShowOverview::tileAt(const QPoint& at) const
{
    const QRect area = gridArea();
    if (!area.contains(at))
        return -1;
    // Adds the scroll back to reach grid coordinates, the inverse of TileRect; -1 outside the grid
    // area.
    return m_grid.TileAt(at.x() - area.left(), at.y() - area.top() + m_scroll);
}

void TShowOverview::setScroll(int scroll)
{
    // Clamped to 0..MaxScroll; an unchanged value repaints nothing. A new scroll may bring tiles
    // without miniatures into view, so loading resumes.
    scroll = std::clamp(scroll, 0, m_grid.MaxScroll(gridArea().height()));
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    update();
    loadNext();
}

void TShowOverview::highlight(int index)
{
    // Negative indexes are ignored, so a move with no target leaves the highlight where it is;
    // scrolling then follows the highlight.
    if (index < 0 || index == m_highlighted)
        return;
    m_highlighted = index;
    setScroll(m_grid.ScrollToShow(m_scroll, index, gridArea().height()));
    update();
}

void TShowOverview::SetHost(QWidget* host)
{
    // An open overview is closed first. The event filter moves from the old parent to the new one,
    // so resize and hide tracking follow.
    if (!host || host == parentWidget())
        return;
    if (IsOpen())
        Close();
    parentWidget()->removeEventFilter(this);
    setParent(host);
    hide();
    host->installEventFilter(this);
}

QWidget* TShowOverview::pictureHost() const
{
    // Under the stage, on the audience's screen, whichever window shows the
    // overview.
    return m_stage ? m_stage->window() : parentWidget();
}

QSize TShowOverview::stageSize() const
{
    // Falls back to the parent's size when there is no stage or the stage has no area yet.
    if (m_stage && !m_stage->size().isEmpty())
        return m_stage->size();
    return parentWidget()->size();
}

// ---------------------------------------------------------------------------
// Miniatures

void TShowOverview::check(int index)
{
    // Runs once per tile until Checked is cleared by a node change or a resize. Failed is reset,
    // so a changed page gets another try; nodes without PV data get key 0.
    TTile& tile = m_tiles[index];
    if (tile.Checked)
        return;
    TNode* node = tile.Link->GetNode();
    tile.Checked = true;
    tile.Failed = false;
    tile.Loadable = node && loadable(node);
    tile.Key = node && AsPVNode(node) ? pictureKey(node, stageSize()) : 0;
}

const TShowOverview::TPicture* TShowOverview::pictureOf(int index)
{
    TNode* node = TileNode(index);
    if (!node)
        return nullptr;
    check(index);
    const auto it = m_pictures.find(node);
    if (it == m_pictures.end())
        return nullptr;
    // Another node now at the address of one gone, or a page changed.
    if (it->second.Link->GetNode() != node || it->second.Key != m_tiles[index].Key) {
        // Bytes count 4 per device pixel of the pixmap, the same amount keepPicture added.
        m_pictureBytes -= it->second.Pixmap.width() * qint64(it->second.Pixmap.height()) * 4;
        m_pictures.erase(it);
        return nullptr;
    }
    // An ever-rising use stamp lets trimPictures evict the least recently used pictures first.
    it->second.Used = ++m_useCount;
    return &it->second;
}

QPixmap TShowOverview::TilePicture(int index)
{
    const TPicture* picture = index >= 0 && index < TileCount() ? pictureOf(index) : nullptr;
    return picture ? picture->Pixmap : QPixmap();
}

void TShowOverview::keepPicture(TNode* node, uint64_t key, const QImage& page)
{
    const TPVNode* pv = AsPVNode(node);
    const QSize stage = stageSize();
    // Nothing is kept for a node without PV data, an empty grab, or a stage of no size; the last
    // check also keeps the divisions below from dividing by zero.
    if (!pv || page.isNull() || stage.isEmpty())
        return;
    // The stage in small: the page where the show places it, on its panel
    // colour, at the size the tiles have now.
    const qreal ratio = devicePixelRatioF();
    // Measured in device pixels, at least 1x1. On a 2x screen a 240x135 tile gets a 480x270 image.
    const QSize size = (QSizeF(m_grid.TileWidth, m_grid.PictureHeight) * ratio).toSize().expandedTo(QSize(1, 1));
    QImage small(size, QImage::Format_RGB32);
    small.fill(panelColour(node));
    const TStagePlacement placement = PlacePageOnStage(stage.width(), stage.height(), pv->Width(), pv->Height());
    const double sx = double(size.width()) / stage.width();
    const double sy = double(size.height()) / stage.height();
    // The page sits where PlacePageOnStage puts it on the real stage, scaled per axis. Example: a
    // 1920x1080 stage and a 480x270 image give sx = sy = 0.25, so a page at (160,0) sized
    // 1600x1080 lands at (40,0) sized 400x270.
    const QRect target(qRound(placement.Page.Left * sx), qRound(placement.Page.Top * sy),
                       std::max(1, qRound(placement.Page.Width() * sx)),
                       std::max(1, qRound(placement.Page.Height() * sy)));
    {
        // The painter ends with the block, before the image is turned into a pixmap.
        QPainter painter(&small);
        painter.drawImage(target.topLeft(),
                          page.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap pixmap = QPixmap::fromImage(small);
    pixmap.setDevicePixelRatio(ratio);

    auto it = m_pictures.find(node);
    // An older picture of the node is removed first, with its bytes, since emplace leaves an
    // existing entry in place.
    if (it != m_pictures.end()) {
        m_pictureBytes -= it->second.Pixmap.width() * qint64(it->second.Pixmap.height()) * 4;
        m_pictures.erase(it);
    }
    TPicture picture;
    // The picture's own link lets pictureOf and trimPictures tell that its node has gone.
    picture.Link = std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this);
    picture.Link->SetTarget(&node->NodeLink());
    picture.Key = key;
    picture.Pixmap = pixmap;
    picture.Used = ++m_useCount;
    m_pictureBytes += size.width() * qint64(size.height()) * 4;
    m_pictures.emplace(node, std::move(picture));
    trimPictures();
}

void TShowOverview::trimPictures()
{
    if (m_pictureBytes <= PictureBudget)
        return;
    // The pictures in view stay; of the others, the longest unseen go first.
    std::unordered_set<const TNode*> inView;
    const auto [first, last] = m_grid.TilesInView(m_scroll, gridArea().height());
    for (int i = first; i < last && i < TileCount(); ++i)
        inView.insert(TileNode(i));
    std::vector<std::pair<uint64_t, const TNode*>> byUse;
    for (const auto& [node, picture] : m_pictures)
        if (!inView.count(node) || !picture.Link->GetNode())
            byUse.emplace_back(picture.Link->GetNode() ? picture.Used : 0, node);
    std::sort(byUse.begin(), byUse.end());
    for (const auto& [used, node] : byUse) {
        // Evicts only until the total fits the budget. When only pictures in view remain, the
        // total can stay above it.
        if (m_pictureBytes <= PictureBudget)
            break;
        const auto it = m_pictures.find(node);
        m_pictureBytes -= it->second.Pixmap.width() * qint64(it->second.Pixmap.height()) * 4;
        m_pictures.erase(it);
    }
}

TCustomWebBrowser* TShowOverview::browser()
{
    if (m_browser)
        return m_browser;
    // Out of sight under the stage, yet drawn, as the pages ahead wait.
    auto* b = new TCustomWebBrowser(pictureHost());
    b->setObjectName(QStringLiteral("OverviewBrowser"));
    b->SetSilent(true);
    b->SetShowContextMenu(false);
    b->setFocusPolicy(Qt::NoFocus);
    // The browser never takes focus or mouse input, so it draws nothing away from the stage.
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only pages without scripts or media come here; should one slip by,
    // it still neither runs nor sounds.
    b->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    b->page()->setAudioMuted(true);
    // A browser that closes itself clears the member, and the next load makes a new one.
    b->OnCloseBrowser = [this](TCustomWebBrowser* closing) {
        if (m_browser == closing)
            m_browser = nullptr;
    };
    connect(b, &QWebEngineView::loadFinished, this, &TShowOverview::loaded);
    b->lower();
    b->show();
    m_browser = b;
    return b;
}

void TShowOverview::loadNext()
{
    // One load at a time. A pending load, or a closed or hidden overview, makes this a no-op;
    // finishLoad calls it again for the next tile.
    if (Loading() || !IsOpen() || !isVisible())
        return;
    const auto [first, last] = m_grid.TilesInView(m_scroll, gridArea().height(), 1);
    // The tiles in view, widened by 1 as TilesInView is asked, are tried in PictureOrder around
    // the highlighted tile.
    for (int index : PictureOrder(first, std::min(last, TileCount()), m_highlighted)) {
        check(index);
        TTile& tile = m_tiles[index];
        // Skips tiles that cannot load, have failed, or already have a picture with the current
        // key.
        if (!tile.Loadable || tile.Failed || pictureOf(index))
            continue;
        TNode* node = tile.Link->GetNode();
        // Its files are read by the rule of the page shown, as for the
        // pages ahead: only a page of the same document.
        if (DocumentOf(node) != DocumentOf(CurrentPageNode())) {
            tile.Failed = true;
            continue;
        }
        const auto* page = static_cast<const TPageNode*>(node);
        const bool sealed = IsRestricted(node);
        // The node's restriction goes into the page's URL and onto the browser alike.
        const QString url = QString::fromStdString(AheadPageUrl(ComposedPage(node, PageBase(node)), sealed));
        TCustomWebBrowser* b = browser();
        const QSize stage = stageSize();
        const TStagePlacement placement =
            PlacePageOnStage(stage.width(), stage.height(), page->Width(), page->Height());
        // The browser takes the page's place on the stage, mapped into the host's coordinates, so
        // the page renders at its shown size and position.
        const QPoint origin = m_stage ? m_stage->mapTo(pictureHost(), QPoint()) : QPoint();
        b->setGeometry(toQRect(placement.Page).translated(origin));
        b->SetScrollBars(page->Scrollbars());
        b->SetRestricted(sealed);
        m_loadingIndex = index;
        // The key is taken now, so the picture kept at the end of the load carries the key of the
        // page as it was loaded.
        m_loadingKey = tile.Key;
        m_frames = 0;
        m_lastFrame = QImage();
        ++m_pagesLoaded;
        // The 15 s limit covers the whole load, frames included; finishLoad stops it.
        LoadTimer.start();
        b->Navigate(url);
        return;
    }
}

void TShowOverview::loaded(bool ok)
{
    // A loadFinished with no load pending, as after stopLoading, is ignored. A failed load marks
    // the tile; a good one starts the frame grabs.
    if (!Loading())
        return;
    if (!ok) {
        finishLoad(false);
        return;
    }
    FrameTimer.start();
}

void TShowOverview::frameTimerFired()
{
    if (!Loading() || !m_browser) {
        FrameTimer.stop();
        return;
    }
    // A grab at the load's end can still hold the frame before: the same
    // frame twice, not the last page's unless it stays so, is the page's.
    QImage now = m_browser->grab().toImage();
    ++m_frames;
    // Example: grabs A, B, B settle at the third when B differs from the last picture kept. If B
    // equals that picture, grabbing goes on until the 13th grab, and B is then taken as the page.
    const bool settled = m_frames >= 2 && now == m_lastFrame && (now != m_previousPage || m_frames > 12);
    if (settled || m_frames >= kMostFrames) {
        m_lastFrame = std::move(now);
        finishLoad(true);
        return;
    }
    m_lastFrame = std::move(now);
}

void TShowOverview::finishLoad(bool pictured)
{
    FrameTimer.stop();
    LoadTimer.stop();
    const int index = m_loadingIndex;
    m_loadingIndex = -1;
    // The index is cleared first, so the loadNext at the end sees no pending load. A tile cleared
    // meanwhile by Close ends the call here.
    if (index < 0 || index >= TileCount())
        return;
    if (TNode* node = TileNode(index); pictured && node && !m_lastFrame.isNull()) {
        // The kept frame becomes the comparison for the next page's settling.
        m_previousPage = m_lastFrame;
        keepPicture(node, m_loadingKey, m_lastFrame);
    } else {
        // A failed tile is not tried again until check resets it.
        m_tiles[index].Failed = true;
    }
    m_lastFrame = QImage();
    update();
    loadNext();
}

void TShowOverview::stopLoading()
{
    FrameTimer.stop();
    LoadTimer.stop();
    // Forgotten first: the stop may report the load's end at once.
    const bool loading = Loading();
    m_loadingIndex = -1;
    m_lastFrame = QImage();
    if (loading && m_browser)
        m_browser->stop();
}

// ---------------------------------------------------------------------------
// Painting

void TShowOverview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), kVeil);

    const QRect area = gridArea();
    const int margin = TOverviewMetrics{}.Margin;
    // The header: what this is, how many pages, and the keys.
    QFont heading = font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    heading.setBold(true);
    const QFontMetrics headingMetrics(heading);
    // The heading's baseline is centred in the header band and nudged down by 4 px.
    const int baseline = area.top() / 2 + headingMetrics.ascent() / 2 - headingMetrics.descent() / 2 + 4;
    p.setFont(heading);
    p.setPen(kTitleText);
    const QString title = tr("Overview");
    p.drawText(margin, baseline, title);
    p.setFont(font());
    p.setPen(kDimText);
    p.drawText(margin + headingMetrics.horizontalAdvance(title) + 16, baseline,
               TileCount() == 0   ? tr("No pages")
               : TileCount() == 1 ? tr("1 page")
                                  : tr("%n pages", nullptr, TileCount()));
    const QString keys = tr("Arrows move   \u00b7   Enter shows the page   \u00b7   Esc closes");
    p.drawText(width() - margin - fontMetrics().horizontalAdvance(keys), baseline, keys);

    p.setClipRect(area);
    const auto [first, last] = m_grid.TilesInView(m_scroll, area.height());
    for (int i = first; i < last && i < TileCount(); ++i)
        paintTile(p, i, toQRect(m_grid.TileRect(i)).translated(area.left(), area.top() - m_scroll));

    // Where the view stands in a grid that scrolls: the rows fade under
    // the header and at the foot, and a thumb on the right.
    if (const int most = m_grid.MaxScroll(area.height()); most > 0) {
        const QColor clear(kVeil.red(), kVeil.green(), kVeil.blue(), 0);
        const QColor solid(kVeil.red(), kVeil.green(), kVeil.blue(), 255);
        for (const auto& [edge, from, to] :
             {std::tuple{QRect(area.left(), area.top(), area.width(), 18), solid, clear},
              std::tuple{QRect(area.left(), area.bottom() - 17, area.width(), 18), clear, solid}}) {
            // There is no top fade when scrolled to the top, and no foot fade when scrolled to the
            // bottom.
            if ((from == solid && m_scroll == 0) || (to == solid && m_scroll == most))
                continue;
            QLinearGradient fade(edge.topLeft(), edge.bottomLeft());
            fade.setColorAt(0, from);
            fade.setColorAt(1, to);
            p.fillRect(edge, fade);
        }
        const int track = area.height() - 16;
        // The thumb's length is the visible share of the content, at least 24 px. Example: a 616
        // px area (track 600) over content 1848 tall gives a 200 px thumb, moving over the
        // remaining 400 px as the scroll goes from 0 to most.
        const int thumb = std::max(24, track * area.height() / m_grid.ContentHeight);
        const int top = area.top() + 8 + (track - thumb) * m_scroll / most;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(QRectF(width() - 10, top, 4, thumb), 2, 2);
    }
}

void TShowOverview::paintTile(QPainter& p, int index, const QRect& tile)
{
    TNode* node = TileNode(index);
    const TPVNode* pv = AsPVNode(node);
    const bool highlighted = index == m_highlighted;
    const QRect picture(tile.topLeft(), QSize(tile.width(), m_grid.PictureHeight));

    if (highlighted) {
        p.setPen(QPen(kAccent, 3));
        p.setBrush(Qt::NoBrush);
        // The ring sits 5 px outside the picture, so it does not cover the miniature.
        p.drawRoundedRect(QRectF(picture).adjusted(-5, -5, 5, 5), kCorner + 4, kCorner + 4);
    }
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(picture), kCorner, kCorner);
    p.save();
    // The miniature or card is clipped to the rounded picture; restore lifts the clip before the
    // frame and caption.
    p.setClipPath(rounded, Qt::IntersectClip);
    if (const TPicture* shown = pictureOf(index)) {
        p.drawPixmap(picture, shown->Pixmap);
    } else {
        // The title alone, on a plain card.
        QLinearGradient card(picture.topLeft(), picture.bottomLeft());
        card.setColorAt(0, QColor(0x2c, 0x30, 0x39));
        card.setColorAt(1, QColor(0x1b, 0x1e, 0x24));
        p.fillRect(picture, card);
        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 1.15);
        p.setFont(big);
        p.setPen(pv ? kTitleText : kDimText);
        // One text line is left free at the bottom for the kind line.
        const QRect text = picture.adjusted(14, 10, -14, -10 - fontMetrics().height());
        p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap,
                   pv ? ShownText(pv->Title(), 200) : QStringLiteral("\u2014"));
        p.setFont(font());
        p.setPen(kDimText);
        p.drawText(picture.adjusted(10, 0, -10, -6), Qt::AlignLeft | Qt::AlignBottom,
                   kindText(node, m_tiles[index].Loadable && !m_tiles[index].Failed));
    }
    p.restore();
    // Hover brightens the frame only on a tile that is not highlighted.
    p.setPen(QPen(index == m_hovered && !highlighted ? QColor(255, 255, 255, 110) : kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);

    // The caption: the page's number in show order and its title.
    const QRect caption(tile.left(), picture.bottom() + 1, tile.width(), tile.bottom() - picture.bottom());
    QFont number = font();
    number.setBold(true);
    const QString digits = QString::number(index + 1);
    const int numberWidth = QFontMetrics(number).horizontalAdvance(digits);
    p.setFont(number);
    p.setPen(highlighted ? kAccent : kDimText);
    p.drawText(caption.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, digits);
    // The page the show stands at says so at the caption's end.
    int onStageWidth = 0;
    if (index == m_shownIndex) {
        QFont small = font();
        small.setBold(true);
        const QString text = tr("On stage");
        onStageWidth = QFontMetrics(small).horizontalAdvance(text) + 18;
        const QRect mark(caption.right() - onStageWidth + 1, caption.top(), onStageWidth, caption.height());
        p.setPen(Qt::NoPen);
        p.setBrush(kOnStage);
        p.drawEllipse(QPointF(mark.left() + 4, mark.center().y() + 0.5), 3.5, 3.5);
        p.setFont(small);
        p.setPen(kOnStage);
        p.drawText(mark.adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p.setFont(font());
    p.setPen(highlighted ? QColor(Qt::white) : kTitleText);
    // The title takes the room between the number and the "On stage" mark, elided to fit.
    const QRect titleRect = caption.adjusted(numberWidth + 12, 0, -2 - onStageWidth - 6, 0);
    // A tile whose node is gone is captioned "(removed)".
    const QString shownTitle = pv ? ShownText(pv->Title(), 200) : tr("(removed)");
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(shownTitle, Qt::ElideRight, titleRect.width()));
}

// ---------------------------------------------------------------------------
// Pointer, wheel, size

void TShowOverview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
    // Miniatures are of the stage as it was.
    for (TTile& tile : m_tiles)
        tile.Checked = false;
    if (IsOpen()) {
        // The highlighted tile is scrolled back into view in the new layout before loading
        // resumes.
        setScroll(m_grid.ScrollToShow(m_scroll, m_highlighted, gridArea().height()));
        loadNext();
    }
}

void TShowOverview::mouseMoveEvent(QMouseEvent* event)
{
    const int under = tileAt(event->position().toPoint());
    setCursor(under >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (under != m_hovered) {
        m_hovered = under;
        update();
    }
}

void TShowOverview::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_hovered >= 0) {
        m_hovered = -1;
        update();
    }
}

void TShowOverview::mousePressEvent(QMouseEvent* event)
{
    // A press is remembered only for the left button on a tile, and it highlights that tile at
    // once.
    m_pressed = event->button() == Qt::LeftButton ? tileAt(event->position().toPoint()) : -1;
    if (m_pressed >= 0)
        highlight(m_pressed);
}

void TShowOverview::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    // Choosing needs the release over the same tile, so dragging off the tile cancels.
    if (event->button() == Qt::LeftButton && pressed >= 0 && tileAt(event->position().toPoint()) == pressed)
        choose(pressed);
}

void TShowOverview::wheelEvent(QWheelEvent* event)
{
    // A notch moves half a row.
    setScroll(m_scroll - event->angleDelta().y() * (m_grid.TileHeight + m_grid.Gap) / 240);
    event->accept();
}

bool TShowOverview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && IsOpen())
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::Hide && IsOpen())
            Close();
    }
    // The event always goes on to the parent widget; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

} // namespace pavilo
