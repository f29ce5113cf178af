/*
 * A later start finds the running editor through a local socket. HandOffOrListen first tries
 * HandOff, which writes the framed request and waits for the three-byte answer, and otherwise
 * makes this process the listener. For each client, the listener's connection handler feeds the
 * bytes to a message reader of that socket's own and answers a complete request. It then delivers
 * the request on a later event-loop turn through Requested. Requests that come before anything is
 * connected to Requested wait in m_waiting and are replayed from connectNotify.
 */
#include "platform/qt/InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "shell/InstanceMessage.h"

namespace pavilo {

namespace {

// HandOff reads exactly its length without the terminating null, 3 bytes, and compares them with
// it.
constexpr char kTaken[] = "ok\n";
// A client that does not finish its request in this time is dropped.
constexpr int kRequestTimeoutMs = 5000;

// The folder exists, is ours and no one else's.
bool isPrivateFolder(const QString& path)
{
    // The result of mkdir is not checked, since an existing folder is fine; the lstat test alone
    // decides.
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    // lstat, not stat, so a link standing in for the folder fails S_ISDIR, and mode & 077 must be
    // 0: 0700 passes, 0750 fails.
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

QString TInstanceChannel::DefaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative runtime folder would resolve against the current directory, so it counts as none.
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return {};
    const QString folder = runtime + QStringLiteral("/pavilo");
    if (!isPrivateFolder(folder))
        return {};
    const std::string name = InstanceChannelName(qgetenv("DISPLAY").toStdString(),
                                                 qgetenv("WAYLAND_DISPLAY").toStdString());
    return folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".socket");
}

TInstanceChannel::TInstanceChannel(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath))
{
    // Restricts who may connect to the socket to this user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            // One reader per connection, shared with the readyRead lambda, so a request split over
            // several readyRead calls is assembled in one place.
            auto reader = std::make_shared<TInstanceMessageReader>();
            // Parented to the socket, so it goes with it; it aborts a client still connected after
            // kRequestTimeoutMs.
            auto* deadline = new QTimer(socket);
            deadline->setSingleShot(true);
            connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
            deadline->start(kRequestTimeoutMs);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
                // Reads at most kMaxInstanceMessage + 8 bytes at a time; the reader says whether
                // that asks for more, is refused or completes the request.
                const QByteArray bytes = socket->read(kMaxInstanceMessage + 8);
                const auto state = reader->Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
                if (state == TInstanceMessageReader::rsMore)
                    return;
                if (state == TInstanceMessageReader::rsRefused) {
                    // No answer is written, so the sender's HandOff gets no "ok\n" and returns
                    // false.
                    socket->abort();
                    return;
                }
                socket->write(kTaken);
                socket->flush();
                socket->disconnectFromServer();
                // Opened once the answer is on its way: the hand-off never
                // waits for a save question.
                const TCommandLine request = reader->Request();
                // Queued with a zero timer, so deliver runs only after this slot has returned.
                QTimer::singleShot(0, this, [this, request] { deliver(request); });
            });
        }
    });
}

void TInstanceChannel::deliver(const TCommandLine& request)
{
    // With no receiver yet, the request is kept, at most 64 of them; any beyond that are dropped.
    if (isSignalConnected(QMetaMethod::fromSignal(&TInstanceChannel::Requested)))
        emit Requested(request);
    else if (m_waiting.size() < 64)
        m_waiting.push_back(request);
}

void TInstanceChannel::connectNotify(const QMetaMethod& signal)
{
    if (signal != QMetaMethod::fromSignal(&TInstanceChannel::Requested) || m_waiting.empty())
        return;
    // Once the connection is made, in the order they came.
    QTimer::singleShot(0, this, [this] {
        // Moved out and cleared first, because deliver may append to m_waiting again if the
        // receiver has gone.
        const std::vector<TCommandLine> waiting = std::move(m_waiting);
        m_waiting.clear();
        for (const TCommandLine& request : waiting)
            deliver(request);
    });
}

TInstanceChannel::~TInstanceChannel()
{
    if (m_server.isListening())
        m_server.close();
}

bool TInstanceChannel::HandOff(const TCommandLine& request, int timeoutMs)
{
    const std::optional<std::string> message = ComposeInstanceMessage(request);
    // A request that cannot be composed, or no channel path, fails without connecting.
    if (!message || m_path.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const std::string framed = FramedInstanceMessage(*message);
    socket.write(framed.data(), static_cast<qint64>(framed.size()));
    // Each wait gets what is left of the budget, at least 1 ms: with 3000 ms and 2990 elapsed, it
    // waits 10 ms.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(std::max<int>(1, timeoutMs - int(clock.elapsed()))))
            return false;
    QByteArray answer;
    // Asks only for the bytes still missing, so the answer never grows past 3 bytes.
    while (answer.size() < qsizetype(sizeof kTaken - 1) && clock.elapsed() < timeoutMs) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(std::max<int>(1, timeoutMs - int(clock.elapsed()))))
            break;
        answer += socket.read(qsizetype(sizeof kTaken - 1) - answer.size());
    }
    return answer == kTaken;
}

bool TInstanceChannel::Listen()
{
    if (m_path.isEmpty())
        return false;
    if (m_server.listen(m_path))
        return true;
    // A socket left by an editor that is gone: nobody answered on it.
    QLocalServer::removeServer(m_path);
    // This second listen's result is what Listen returns.
    return m_server.listen(m_path);
}

TInstanceChannel::TOutcome TInstanceChannel::HandOffOrListen(const TCommandLine& request, int timeoutMs)
{
    if (m_path.isEmpty())
        return ioAlone;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // Held only while one start decides; a crashed holder's lock is stale at once.
    lock.setStaleLockTime(timeoutMs * 2);
    const bool locked = lock.tryLock(timeoutMs);
    // The hand-off is tried even when the lock was not taken within timeoutMs.
    if (HandOff(request, timeoutMs))
        return ioHandedOff;
    QLocalSocket probe;
    probe.connectToServer(m_path);
    const bool answering = probe.waitForConnected(100);
    probe.abort();
    // A running editor that did not take the request keeps its channel;
    // this one runs on its own.
    if (answering)
        return ioAlone;
    const bool listening = Listen();
    // Released only after listening, so a start waiting on the lock then finds this listener. On
    // the earlier returns, QLockFile's destructor releases it.
    if (locked)
        lock.unlock();
    return listening ? ioListening : ioAlone;
}

} // namespace pavilo
