#pragma once
// TShowStage: the show's stage. The page's browser is placed on it as the
// page asks (its own size, or the whole stage); a panel over it says
// "Preparing next page..." and holds the picture of the page being left
// while the next one loads, and lets the new page show through a hole once
// it has loaded. What has no page shows the notice page in a box.

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TCustomWebBrowser;
class TExternal;

class TShowStage : public QWidget {
    Q_OBJECT

public:
    // Pages reach the show through external.
    TShowStage(std::shared_ptr<TExternal> external, QWidget* parent);
    ~TShowStage() override;

    // The browser while there is one; Browser makes it on first use (none
    // once the stage is going).
    TCustomWebBrowser* HeldBrowser() const;
    TCustomWebBrowser* Browser();
    // The stage is going: no browser is made any more, the one there goes.
    void Close();

    // The next page, width by height (0 by 0: the whole stage): the picture
    // of the page being left covers the stage until the new one has loaded.
    void PreparePage(int width, int height);
    // The notice page, in its box.
    void ShowNotice();
    // Lays the parts out again (the stage changed size).
    void Relayout();

    QLabel* ScreenPanel() const { return m_screenPanel; }
    QLabel* ScreenImage() const { return m_screenImage; }
    QLabel* TitleLabel() const { return m_titleLabel; }
    QLabel* ClockLabel() const { return m_clockLabel; }
    bool FullPage() const { return m_fullPage; }
    bool Revealed() const { return m_revealed; }
    // Shows the page as far as it came: its load was stopped.
    void Uncover() { reveal(); }
    TLayoutRect PageRect() const { return m_pageRect; }

    // Takes the picture of a page shortly after it showed; tests fire it.
    QTimer SnapshotTimer;
    void SnapshotTimerFired();

private:
    void placeBrowser(const TLayoutRect& rect);
    void takeSnapshot();
    void cover();
    void reveal();

    std::shared_ptr<TExternal> m_external;
    QPointer<TCustomWebBrowser> m_browser;
    QLabel* m_screenPanel = nullptr;
    QLabel* m_screenImage = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_clockLabel = nullptr;
    QPixmap m_snapshot;
    TLayoutRect m_pageRect;
    bool m_fullPage = false;
    bool m_revealed = false;
    bool m_snapshotReady = false;
    bool m_closing = false;
};

} // namespace pavilo
