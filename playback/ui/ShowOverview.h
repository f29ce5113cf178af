#pragma once
// TShowOverview: the show's pages at a glance, over the stage. O opens it
// with the page the show stands at highlighted; the arrows move the
// highlight, Enter or a click takes the show there as every jump does, and
// Esc or O again closes it with the show where it stood.
//
// Each tile is a miniature of the stage with the page's number in show
// order and its title. A page in which nothing acts unseen is loaded for its
// miniature out of sight, one at a time, composed as the show composes its
// pages ahead: the tiles in view first, from the highlight outwards, each
// filling in as it comes. Other tiles (pages with scripts or media,
// addresses, programs) show their title, or the picture of the page the
// show stood at when the overview opened. Miniatures stay for the next
// opening, within a budget.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "playback/OverviewGrid.h"

namespace pavilo {

class INavigationHost;
class TCustomWebBrowser;
class TNode;
class TNodeLink;
class TShowStage;

class TShowOverview : public QWidget {
    Q_OBJECT

public:
    // Covers parent while open; pages are pictured at the size of stage,
    // and the show moves through show.
    TShowOverview(INavigationHost& show, TShowStage* stage, QWidget* parent);
    ~TShowOverview() override;

    // Opens with the show's pages in show order; shown is a picture of the
    // page the show stands at, as it shows now, or none.
    void Open(const QPixmap& shown = {});
    void Close();
    // Shows it over host from the next Open: the show's window, or the
    // presenter console on a screen of its own.
    void SetHost(QWidget* host);
    bool IsOpen() const { return isVisibleTo(parentWidget()); }
    // A key of the show; while open, every key is the overview's (true).
    bool HandleKey(int key);

    // The tiles, for the tests.
    int TileCount() const { return static_cast<int>(m_tiles.size()); }
    int Highlighted() const { return m_highlighted; }
    TNode* TileNode(int index) const;
    // Where the tile lies in the overview now; empty when out of view.
    QRect TileRect(int index) const;
    // The tile's miniature, or none yet.
    QPixmap TilePicture(int index);
    // Pages loaded for their miniatures so far; whether one loads now.
    int PagesLoaded() const { return m_pagesLoaded; }
    bool Loading() const { return m_loadingIndex >= 0; }
    TCustomWebBrowser* PictureBrowser() const { return m_browser; }
    // What the miniatures kept take, and how much they may.
    qint64 PictureBytes() const { return m_pictureBytes; }
    qint64 PictureBudget = 64ll << 20;

    // Looks for the settled frame of the page loaded for a miniature, and
    // gives up on a page that does not finish loading.
    QTimer FrameTimer;
    QTimer LoadTimer;

signals:
    // A tile was chosen and the show taken there.
    void Chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TTile {
        std::unique_ptr<TNodeLink> Link;
        // The miniature's key is known for the node as it is now.
        bool Checked = false;
        bool Loadable = false;
        bool Failed = false;
        uint64_t Key = 0;
    };
    struct TPicture {
        std::unique_ptr<TNodeLink> Link;
        uint64_t Key = 0;
        QPixmap Pixmap;
        uint64_t Used = 0;
    };

    QRect gridArea() const;
    void layOut();
    int tileAt(const QPoint& at) const;
    void setScroll(int scroll);
    void highlight(int index);
    void choose(int index);
    void check(int index);
    const TPicture* pictureOf(int index);
    void keepPicture(TNode* node, uint64_t key, const QImage& page);
    void trimPictures();
    QSize stageSize() const;
    QWidget* pictureHost() const;
    TCustomWebBrowser* browser();
    void loadNext();
    void loaded(bool ok);
    void frameTimerFired();
    void finishLoad(bool pictured);
    void stopLoading();
    void paintTile(class QPainter& painter, int index, const QRect& tile);

    INavigationHost& m_show;
    QPointer<TShowStage> m_stage;
    std::vector<TTile> m_tiles;
    std::unordered_map<const TNode*, TPicture> m_pictures;
    qint64 m_pictureBytes = 0;
    uint64_t m_useCount = 0;
    TOverviewGrid m_grid;
    int m_scroll = 0;
    int m_highlighted = -1;
    int m_shownIndex = -1;
    int m_hovered = -1;
    int m_pressed = -1;
    QPointer<QWidget> m_focusBefore;

    QPointer<TCustomWebBrowser> m_browser;
    int m_loadingIndex = -1;
    uint64_t m_loadingKey = 0;
    int m_frames = 0;
    QImage m_lastFrame;
    // The last page pictured: a grab can still hold it when the next has
    // loaded.
    QImage m_previousPage;
    int m_pagesLoaded = 0;
};

} // namespace pavilo
