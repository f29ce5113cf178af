#pragma once
// The real message box MessageDlg shows when no answerer is installed,
// driven in-process: drive runs once the box is up, inside its modal loop,
// and sends what a user would. A box drive leaves open is closed after it,
// so that a failing test never waits for a person.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "gui/MessageBox.h"

namespace pavilo::testing {

inline void OnNextMessageBox(std::function<void(TMessageBox&)> drive)
{
    QTimer::singleShot(0, qApp, [drive = std::move(drive)] {
        auto* box = qobject_cast<TMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is shown";
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        drive(*box);
        if (box->isVisible())
            box->reject();
    });
}

// A key pressed and released where the box's window sends it: to the widget
// that has the focus in it, the box itself when none has.
inline void PressKey(TMessageBox& box, Qt::Key key)
{
    QTest::keyClick(box.windowHandle(), key);
}

// The box's button with that caption; none when it has no such button.
inline QAbstractButton* ButtonOf(const TMessageBox& box, const QString& caption)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == caption)
            return button;
    return nullptr;
}

} // namespace pavilo::testing
