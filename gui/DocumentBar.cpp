/*
 * Builds the caption row that a document bar puts at the top of its layout: a stretching title
 * label, then a checkable pin button and a hide button. Their toggled and clicked signals are
 * forwarded as PinToggled and HideRequested. The caller keeps the returned pin so it can set the
 * pin's checked state itself.
 */
#include "gui/DocumentBar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "gui/ThemeIcon.h"

namespace pavilo {

QToolButton* TDocumentBarBase::addCaption(QBoxLayout* layout, const QString& title)
{
    auto* caption = new QWidget(this);
    auto* row = new QHBoxLayout(caption);
    row->setContentsMargins(4, 2, 2, 2);
    row->addWidget(new QLabel(title, caption), 1);
    auto* pin = new QToolButton(caption);
    pin->setCheckable(true);
    pin->setAutoRaise(true);
    pin->setIcon(ThemeIcon("window-pin", QStyle::SP_DialogApplyButton));
    pin->setToolTip(tr("Pin"));
    pin->setAccessibleName(tr("Pin"));
    row->addWidget(pin);
    auto* hide = new QToolButton(caption);
    hide->setAutoRaise(true);
    hide->setIcon(ThemeIcon("window-close", QStyle::SP_TitleBarCloseButton));
    hide->setToolTip(tr("Hide"));
    hide->setAccessibleName(tr("Hide"));
    row->addWidget(hide);
    layout->addWidget(caption);
    connect(pin, &QToolButton::toggled, this, &TDocumentBarBase::PinToggled);
    connect(hide, &QToolButton::clicked, this, &TDocumentBarBase::HideRequested);
    return pin;
}

} // namespace pavilo
