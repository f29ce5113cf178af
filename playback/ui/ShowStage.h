#pragma once
// TShowStage: the show's stage. The page's browser is placed on it as the
// page asks (its own size, or the whole stage); a panel over it says
// "Preparing next page..." and holds the picture of the page being left
// while the next one loads, and lets the new page show through a hole once
// it has loaded. What has no page shows the notice page in a box.
//
// Pages prepared ahead wait out of sight, each in a browser of its own under
// the page shown, loaded and drawn; showing one swaps it in at once.

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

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

    // Loads the page at url out of sight, known by key, to be shown as a
    // page of width by height (0 by 0: the whole stage).
    void PrepareAhead(const std::string& key, const QString& url, bool restricted, bool scrollbars, int width,
                      int height);
    // Lets go of the pages prepared under other keys.
    void KeepAhead(const std::vector<std::string>& keys);
    // Whether a page is prepared under key (and has loaded, if asked).
    bool HasAhead(const std::string& key, bool loaded = false) const;
    // A picture of the page prepared under key, once it has loaded.
    QPixmap AheadPicture(const std::string& key) const;
    // How many wait (that have loaded, if asked).
    int AheadCount(bool loaded = false) const;
    // Shows the page prepared under key in place of the page shown; false
    // when none has loaded. The page left waits on under leavingKey (the
    // page it shows, as it is), unless that is empty.
    bool ShowAhead(const std::string& key, const std::string& leavingKey = {});

signals:
    // The page shown has loaded and shows (or its load was stopped).
    void PageRevealed();

private:
    struct TAhead {
        QPointer<TCustomWebBrowser> Browser;
        std::string Key;
        int Width = 0, Height = 0;
        bool Loaded = false;
    };
    TCustomWebBrowser* makeBrowser();
    // A browser done with: blank and out of sight for a next page ahead, or
    // gone when enough wait already.
    void retire(TCustomWebBrowser* browser);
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
    std::vector<TAhead> m_ahead;
    // The size the page shown asked for.
    int m_shownWidth = 0, m_shownHeight = 0;
    QPixmap m_snapshot;
    TLayoutRect m_pageRect;
    bool m_fullPage = false;
    bool m_revealed = false;
    bool m_closing = false;
};

} // namespace pavilo
