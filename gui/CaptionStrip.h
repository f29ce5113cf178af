#pragma once
// TCaptionStrip: the caption above a view (the structure tree's host, the
// preview, a toolbox): its title on the left, bold while the view holds the
// focus, a "Close View" button on the right, a sunken line beneath.

#include <QFrame>

class QLabel;
class QToolButton;

namespace pavilo {

class TCaptionStrip : public QFrame {
    Q_OBJECT

public:
    explicit TCaptionStrip(const QString& text = {}, QWidget* parent = nullptr);

    QString Text() const;
    // Titles are shown as typed: no markup, no accelerator.
    void SetText(const QString& text);
    void SetActive(bool active);
    bool Active() const;
    void SetCloseButtonVisible(bool visible);

    QLabel* Label() const { return m_label; }
    QToolButton* CloseButton() const { return m_closeButton; }

signals:
    void CloseClicked();

private:
    QLabel* m_label = nullptr;
    QToolButton* m_closeButton = nullptr;
};

} // namespace pavilo
