#pragma once
// One editor per user and display: the first start listens on a local
// socket in a folder private to the user ($XDG_RUNTIME_DIR/pavilo, 0700),
// named after the display; a later start on the same display hands its
// documents over and ends. The running editor takes a request only whole and
// well formed (shell/InstanceMessage.h): a run switch and absolute paths to
// open, nothing else.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <vector>

#include "shell/RunMode.h"

namespace pavilo {

class TInstanceChannel : public QObject {
    Q_OBJECT

public:
    enum TOutcome {
        ioHandedOff, // the running editor took the request
        ioListening, // this process is the editor others hand to
        ioAlone,     // neither (no private folder, or the socket cannot be made)
    };

    // The channel of this user and display, or empty when there is no folder
    // private to the user for it.
    static QString DefaultPath();
    explicit TInstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~TInstanceChannel() override;

    // Hands the request to the editor listening when one answers within
    // timeoutMs, else listens itself. Two starts at once agree through a
    // lock file beside the socket.
    TOutcome HandOffOrListen(const TCommandLine& request, int timeoutMs = 3000);
    // Sends the request and waits for the answer; true when it was taken.
    bool HandOff(const TCommandLine& request, int timeoutMs);
    bool Listen();
    const QString& SocketPath() const { return m_path; }

signals:
    // A second start's request, taken and answered. Requests taken before
    // anything is connected (the editor still starting) wait for it.
    void Requested(const pavilo::TCommandLine& request);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void deliver(const TCommandLine& request);

    QString m_path;
    std::vector<TCommandLine> m_waiting;
    QLocalServer m_server;
};

} // namespace pavilo
