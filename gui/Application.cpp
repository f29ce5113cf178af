/*
 * Delivers each event through QApplication::notify inside a try block, turning anything thrown
 * into an error message box.
 */
#include "gui/Application.h"

#include "gui/Dialogs.h"

namespace pavilo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(std::runtime_error(tr("Unknown error").toStdString()));
    }
    // Only reached after a catch: the event is then reported as not handled.
    return false;
}

void TApplication::ShowException(const std::exception& e)
{
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
}

} // namespace pavilo
