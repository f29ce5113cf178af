#pragma once
// TDocumentBarBase: what the show's player knows of its document bar. The bar
// itself (TFileView) lends the editor's views and stands above the show, so
// the player holds it by this face: a widget that refreshes its list, asks to
// be pinned beside the page or hidden.

#include <QWidget>

class QBoxLayout;
class QToolButton;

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

protected:
    // The bar's caption at the top of layout: its title, the pin and the hide
    // buttons, which raise the signals above. Returns the pin.
    QToolButton* addCaption(QBoxLayout* layout, const QString& title);
};

} // namespace pavilo
