/*
 * Lays out a fixed-height frame as a column: a row with the stretching label on the left and the
 * close button on the right, then a 2 px sunken line. The label's bold weight is the only store of
 * the active state, and the button's clicked signal is forwarded as CloseClicked.
 */
#include "gui/CaptionStrip.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace pavilo {

namespace {

// Column margins and spacing are 0, so the row gets what the 2 px line leaves: 20 px.
constexpr int kCaptionHeight = 22;
constexpr int kCloseButtonSize = 16;

} // namespace

TCaptionStrip::TCaptionStrip(const QString& text, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CaptionStrip"));
    setFixedHeight(kCaptionHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    // The button keeps 2 px from the right edge, the label 2 px from it.
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(2);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("CaptionLabel"));
    m_label->setAccessibleName(tr("Caption"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setMinimumWidth(0);
    // An ignored width lets a long title be cut off instead of widening the strip or crowding out
    // the button.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_label, 1);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(
        QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    m_closeButton->setIconSize(QSize(12, 12));
    m_closeButton->setToolTip(tr("Close View"));
    m_closeButton->setAccessibleName(tr("Close View"));
    connect(m_closeButton, &QToolButton::clicked, this, &TCaptionStrip::CloseClicked);
    row->addWidget(m_closeButton);
    column->addLayout(row, 1);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(2);
    column->addWidget(line);
}

QString TCaptionStrip::Text() const
{
    return m_label->text();
}

void TCaptionStrip::SetText(const QString& text)
{
    m_label->setText(text);
}

void TCaptionStrip::SetActive(bool active)
{
    QFont font = m_label->font();
    // The font is set only when the weight actually changes.
    if (font.bold() == active)
        return;
    font.setBold(active);
    m_label->setFont(font);
}

// Read from the label's font; no separate flag is kept.
bool TCaptionStrip::Active() const
{
    return m_label->font().bold();
}

void TCaptionStrip::SetCloseButtonVisible(bool visible)
{
    m_closeButton->setVisible(visible);
}

} // namespace pavilo
