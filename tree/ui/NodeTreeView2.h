#pragma once
// TNodeTreeView2: the host of a structure tree inside a view host: a
// caption strip (label, and a close button "Close View") above the tree.
// Its NodeLink targets the document's root.

#include <QLabel>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

#include "gui/CaptionStrip.h"
#include "gui/NodeLinkForm.h"

namespace pavilo {

class ITreeViewOwner;
class TNodeTreeView;

class TNodeTreeView2 : public QWidget, public TNodeLinkForm {
    Q_OBJECT

public:
    explicit TNodeTreeView2(QWidget* parent = nullptr);
    ~TNodeTreeView2() override;

    TNodeTreeView* InnerTree() const { return m_innerTree; }
    // Hands the inner tree its owner (TNodeTreeView::SetOwner).
    void SetOwner(ITreeViewOwner* owner);
    void SetCaptionVisible(bool visible);
    void SetCloseButtonVisible(bool visible);
    QString Caption() const;
    QLabel* CaptionLabel() const;
    QToolButton* CloseButton() const;

    // Caption strip and window title from the root's Title.
    void UpdateView(int kind) override;

protected:
    void NodeLinkChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeClicked();

    TCaptionStrip* m_captionStrip = nullptr;
    TNodeTreeView* m_innerTree = nullptr;
    QPoint m_captionPressPoint;
    bool m_captionPressed = false;
};

} // namespace pavilo
