// Placeholder until the preview lands.
#include "playback/ui/BrowserView.h"

#include "web/External.h"
#include "web/qt/CustomWebBrowser.h"

namespace pavilo {

TBrowserView::TBrowserView(QWidget* parent) : QWidget(parent), m_external(std::make_shared<TExternal>())
{
    NavigationTimer.setInterval(500);
    NavigationTimer.setSingleShot(false);
}
TBrowserView::~TBrowserView() = default;
void TBrowserView::UpdateView(int) {}
TCustomWebBrowser* TBrowserView::Browser() { return m_browser; }
void TBrowserView::ShowHandler() {}
void TBrowserView::HideHandler() {}
void TBrowserView::SetCloseButtonVisible(bool) {}
QString TBrowserView::Caption() const { return windowTitle(); }
void TBrowserView::NodeLinkChanged() {}
void TBrowserView::showEvent(QShowEvent* e) { QWidget::showEvent(e); }
void TBrowserView::hideEvent(QHideEvent* e) { QWidget::hideEvent(e); }

} // namespace pavilo
