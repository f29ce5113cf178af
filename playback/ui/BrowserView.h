#pragma once
// TBrowserView: the "Preview" panel of a view host. It follows the current
// node of the structure tree and shows its page as the show would: page
// nodes composed through the document protocol, URL nodes at their
// address, anything else as "No preview available...". Notices restart
// NavigationTimer (500 ms); only a selection reloads, other changes update
// the caption and size. A hidden preview never reloads.

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "shell/ui/NodeLinkForm.h"
#include "web/qt/CustomWebBrowser.h"

namespace pavilo {

class TExternal;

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

    // What the view host and the main window call when the view is shown or
    // hidden by a layout or a tab switch.
    void ShowHandler();
    void HideHandler();

    void SetCloseButtonVisible(bool visible);
    QString Caption() const;
    bool Shown() const { return m_shown; }
    bool DocumentDone() const { return m_documentDone; }

    QTimer NavigationTimer;

protected:
    void NodeLinkChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_captionLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QPointer<TCustomWebBrowser> m_browser;
    std::shared_ptr<TExternal> m_external;
    bool m_shown = false;
    bool m_documentDone = false;
};

} // namespace pavilo
