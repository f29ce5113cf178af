#pragma once
// TApplication: the program's application object. Its last-chance handler
// shows an exception that escaped an event handler in a message box and
// keeps the program running.

#include <QApplication>

namespace pavilo {

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The message of an exception the last-chance handler caught.
    static void ShowException(const std::exception& e);
};

} // namespace pavilo
