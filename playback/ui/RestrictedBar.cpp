/*
 * Builds the notice bar placed over a view of a document from elsewhere: an information icon, a
 * wrapping message and a trust button in one row. The bar keeps no state of its own. A click on
 * the button is passed on as the trustRequested signal, and the widget hosting the bar decides
 * what trusting does.
 */
#include "playback/ui/RestrictedBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace pavilo {

TRestrictedBar::TRestrictedBar(QWidget* parent) : QFrame(parent)
{
    // The object names let findChild locate the bar, its message and its button by name.
    setObjectName(QStringLiteral("RestrictedBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // The palette's tool-tip colours: a notice, in light and dark themes alike.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    m_message = new QLabel(tr("This presentation came from elsewhere. Its pages cannot reach the network."), this);
    m_message->setObjectName(QStringLiteral("RestrictedMessage"));
    m_message->setWordWrap(true);
    m_trust = new QPushButton(tr("Trust this presentation"), this);
    m_trust->setObjectName(QStringLiteral("TrustButton"));
    m_trust->setAccessibleName(m_trust->text());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(icon);
    // Stretch factor 1 gives the message all the spare width, so it wraps while the icon and the
    // button keep their own size.
    layout->addWidget(m_message, 1);
    layout->addWidget(m_trust);
    connect(m_trust, &QPushButton::clicked, this, &TRestrictedBar::trustRequested);
}

} // namespace pavilo
