#pragma once
// The box MessageDlg shows when no answerer is installed. Its text is plain
// text whatever it holds: a name from a document, page or package shows as
// written, never as markup.
//
// A question that would start a program (it offers Start) comes up in the
// middle of a show, where the presenter's keys are meant for the show. For
// its first second no button takes input (ButtonTimer enables them); the
// focus rests on the box itself until the user moves to a button (Tab, the
// mouse), so Space, Enter and the arrows answer nothing; "Don't start" is
// the default, and Esc or closing the box gives it.

#include <QMessageBox>
#include <QTimer>

#include <utility>
#include <vector>

#include "gui/Dialogs.h"

namespace pavilo {

class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    TMessageBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent = nullptr);

    // Shows the box modally; the answer as MessageDlg returns it.
    int Ask();

    // Whether the box keeps the show's keys from answering it.
    bool Guarded() const { return m_guarded; }
    // Runs from the show of a guarded box; a test fires it directly.
    QTimer ButtonTimer;
    void ButtonTimerFired();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMsgDlgButtons m_buttons;
    bool m_guarded;
    std::vector<std::pair<QAbstractButton*, TModalResult>> m_named;
};

} // namespace pavilo
