#pragma once
// The bar above a view of a document from elsewhere: its pages reach no
// network until the user trusts it. Shared by the preview and the player.

#include <QFrame>

class QLabel;
class QPushButton;

namespace pavilo {

class TRestrictedBar : public QFrame {
    Q_OBJECT
public:
    explicit TRestrictedBar(QWidget* parent = nullptr);

    QLabel* Message() const { return m_message; }
    QPushButton* TrustButton() const { return m_trust; }

Q_SIGNALS:
    void trustRequested();

private:
    QLabel* m_message;
    QPushButton* m_trust;
};

} // namespace pavilo
