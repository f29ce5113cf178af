#pragma once
// TDocumentBarBase: what the show's player knows of its document bar. The bar
// itself (TFileView) lends the editor's views and stands above the show, so
// the player holds it by this face: a widget that refreshes its list, asks to
// be pinned beside the page or hidden.

#include <QWidget>

namespace pavilo {

class TDocumentBarBase : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    // The list of open documents again (while the bar shows).
    virtual void RefreshDocuments() = 0;

signals:
    void PinToggled(bool pinned);
    void HideRequested();
};

} // namespace pavilo
