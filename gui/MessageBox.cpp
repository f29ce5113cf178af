#include "gui/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace pavilo {

namespace {

// How long a guarded question takes no input after it shows.
constexpr int kButtonDelay = 1000;

struct TButtonInfo {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
    TModalResult Result;
};

constexpr TButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbRetry, QMessageBox::Retry, mrRetry}, {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbDiscard, QMessageBox::Discard, mrDiscard}, {mbAbort, QMessageBox::Abort, mrAbort},
};

// Buttons named for their answer.
struct TNamedButton {
    TMsgDlgBtn Button;
    const char* Caption;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
};

const TNamedButton kNamed[] = {
    {mbRecover, QT_TRANSLATE_NOOP("QObject", "Recover"), QMessageBox::AcceptRole, mrRecover},
    {mbStart, QT_TRANSLATE_NOOP("QObject", "Start"), QMessageBox::AcceptRole, mrStart},
    {mbAlways, QT_TRANSLATE_NOOP("QObject", "Always for this presentation"), QMessageBox::YesRole, mrAlways},
    {mbDontStart, QT_TRANSLATE_NOOP("QObject", "Don't start"), QMessageBox::RejectRole, mrDontStart},
    {mbSaveAs, QT_TRANSLATE_NOOP("QObject", "Save &As..."), QMessageBox::ActionRole, mrSaveAs},
};

constexpr int kNamedButtons = mbRecover | mbStart | mbAlways | mbDontStart | mbSaveAs;

} // namespace

TMessageBox::TMessageBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent)
    : QMessageBox(parent), m_buttons(buttons), m_guarded(buttons & (mbStart | mbAlways))
{
    setWindowTitle(QApplication::applicationDisplayName());
    setTextFormat(Qt::PlainText);
    setText(text);
    switch (type) {
    case mtWarning:
        setIcon(QMessageBox::Warning);
        break;
    case mtError:
        setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons standard;
    for (const TButtonInfo& b : kButtons)
        if (buttons & b.Button)
            standard |= b.Standard;
    if (!standard && !(buttons & kNamedButtons))
        standard = QMessageBox::Ok;
    setStandardButtons(standard);
    QPushButton* defaultButton = nullptr;
    for (const TNamedButton& b : kNamed) {
        if (!(buttons & b.Button))
            continue;
        QPushButton* button = addButton(QObject::tr(b.Caption), b.Role);
        // The first named answer is the default, except where the safe one must be.
        if (!defaultButton || (m_guarded && b.Button == mbDontStart))
            defaultButton = button;
        if (b.Role == QMessageBox::RejectRole)
            setEscapeButton(button);
        m_named.emplace_back(button, b.Result);
    }
    if (m_guarded) {
        // Off before the default is set: setting it would give it the focus.
        for (QAbstractButton* button : this->buttons())
            button->setEnabled(false);
        setFocusPolicy(Qt::StrongFocus);
        ButtonTimer.setSingleShot(true);
        ButtonTimer.setInterval(kButtonDelay);
        connect(&ButtonTimer, &QTimer::timeout, this, &TMessageBox::ButtonTimerFired);
    }
    if (defaultButton)
        setDefaultButton(defaultButton);
    if ((buttons & mbDefaultCancel) && (buttons & mbCancel))
        setDefaultButton(QMessageBox::Cancel);
}

int TMessageBox::Ask()
{
    const int clicked = exec();
    for (const auto& [button, result] : m_named)
        if (clickedButton() == button)
            return result;
    if (m_buttons & mbDontStart)
        return mrDontStart;
    for (const TButtonInfo& b : kButtons)
        if (clicked == b.Standard)
            return b.Result;
    return (m_buttons & mbCancel) ? mrCancel : (m_buttons & mbNo) ? mrNo : mrOk;
}

void TMessageBox::ButtonTimerFired()
{
    ButtonTimer.stop();
    for (QAbstractButton* button : buttons())
        button->setEnabled(true);
}

void TMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    if (!m_guarded)
        return;
    // Where the keys go until the user moves to a button; the window
    // taking the focus later gives it back here too.
    setFocus(Qt::OtherFocusReason);
    ButtonTimer.start();
}

void TMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (!m_guarded) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    // A key that reaches the box found no button the user moved to: it was
    // meant for the show.
    event->accept();
}

} // namespace pavilo
