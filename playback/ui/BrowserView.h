#pragma once
// TBrowserView: the "Preview" panel of a view host. It follows the current
// node of the structure tree and shows its page as the show would: page
// nodes composed through the document protocol, URL nodes at their
// address, anything else as "No preview available...". Notices restart
// NavigationTimer (500 ms); a selection reloads, and so does a change of
// the page's content from elsewhere (an undo, the editor); other changes
// update the caption and size. A hidden preview never reloads.

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <string>
#include <memory>

#include "playback/ShowableNodes.h"
#include "gui/CaptionStrip.h"
#include "gui/NodeLinkForm.h"
#include "web/qt/CustomWebBrowser.h"

class QFrame;

namespace pavilo {

class TRestrictedBar;

class TExternal;
class TFileNode;

class TPVNode;

// An address as the user wrote it: a relative one is a reference from the
// node's document, a local path becomes a file URL; blank is about:blank.
QString NodeAddress(const TNode* node, const std::string& url);

// progress * 100 / maximum (maximum > 0), rounded to the nearest integer,
// halves away from zero; the product never overflows.
int64_t PreviewProgressPercent(int32_t progress, int32_t maximum);

class TBrowserView : public QWidget, public TNodeLinkForm {
    Q_OBJECT

public:
    explicit TBrowserView(QWidget* parent = nullptr);
    ~TBrowserView() override;

    // 0 nothing, 1 caption, visibility and size, 2 also reloads.
    void UpdateView(int kind) override;

    // The browser, created when none is held (none while being destroyed).
    TCustomWebBrowser* Browser();
    // The browser held, without creating one.
    TCustomWebBrowser* HeldBrowser() const { return m_browser; }
    TExternal& External() { return *m_external; }

    // What happens when the view is shown or hidden by a layout or a tab
    // switch; the view's own show and hide events run them, so a host calls
    // them only for a change the widget does not see.
    void ShowHandler();
    void HideHandler();

    void SetCloseButtonVisible(bool visible);
    QString Caption() const;
    bool Shown() const { return m_shown; }
    bool DocumentDone() const { return m_documentDone; }

    QTimer NavigationTimer;
    // What NavigationTimer does when it fires; tests call it directly.
    void NavigationTimerTimer();

    // The parts of the window, for the host and the tests.
    QFrame* BorderPanel() const { return m_borderPanel; }
    QLabel* NoPreviewLabel() const { return m_noPreviewLabel; }
    TCaptionStrip* CaptionPanel() const { return m_captionPanel; }
    QLabel* CaptionLabel() const { return m_captionPanel->Label(); }
    QToolButton* CloseButton() const { return m_captionPanel->CloseButton(); }
    QScrollArea* ScrollBox1() const { return m_scrollBox; }
    TRestrictedBar* RestrictedBar() const { return m_restrictedBar; }

protected:
    void NodeLinkChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setCaption(const QString& caption);
    void setShowable(bool showable);
    void setActive(bool active);
    // Unhooks the browser from the view: no script object, no handlers.
    void unhook(TCustomWebBrowser* browser);
    void documentComplete();
    void progressChange(int progress, int maximum);
    // Whether the node's document may reach the network; shows the bar.
    bool restricted(TNode* node, bool showable);
    void trustDocument();
    // A page's content as shown: its source and style. A change of it
    // from elsewhere (an undo, the editor) shows the page again; its own
    // script's writes do not, so a page never reloads itself.
    std::string shownContent(const TNode* node) const;

    QFrame* m_borderPanel = nullptr;
    QLabel* m_noPreviewLabel = nullptr;
    TCaptionStrip* m_captionPanel = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    TRestrictedBar* m_restrictedBar = nullptr;
    QPointer<TCustomWebBrowser> m_browser;
    std::shared_ptr<TExternal> m_external;
    const TFileNode* m_shownDocument = nullptr;
    int32_t m_shownId = 0;
    std::string m_shownContent;
    uint64_t m_scriptBytesAtLoad = 0;
    bool m_shown = false;
    bool m_documentDone = false;
    bool m_destroying = false;
    bool m_active = false;
};

} // namespace pavilo
