/*
 * Answers GET and HEAD requests for registered files on a loopback TCP server. Instance makes the
 * one server on first use and parents it to the application. UrlOf gives each real path a token,
 * which answer maps back to the path. For each socket, the request is gathered in a socket
 * property until its headers end. It is then checked for method, exact Host and a known token, and
 * the file is opened anew and streamed, whole or as one byte range, in pieces paced by the bytes
 * the socket has written.
 */
#include "web/qt/ReferencedFileServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <sys/stat.h>
#include <unistd.h>

#include "web/FileAccess.h"

namespace pavilo {

namespace {

// A request whose headers have not ended within this many bytes is refused with 431.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;
// The body is topped up while fewer than this many bytes wait unsent, and read at most this many
// at a time.
constexpr qint64 kPieceBytes = 256 * 1024;

// Answers with a status and no body, then closes; the socket's deleteLater on disconnect frees it.
void refuse(QTcpSocket* socket, const QByteArray& status)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

// A single "bytes=a-b" range within size, as media elements ask; false for
// anything else, which is then answered whole.
bool parseRange(const QByteArray& header, qint64 size, qint64& first, qint64& last)
{
    // Several ranges or another unit make this false, and the caller sends the file whole.
    if (!header.startsWith("bytes=") || header.contains(','))
        return false;
    const QList<QByteArray> ends = header.mid(6).trimmed().split('-');
    if (ends.size() != 2 || size <= 0)
        return false;
    bool okFirst = false, okLast = false;
    // A suffix range: "bytes=-100" of a 1000-byte file gives first 900, last 999; a suffix longer
    // than the file starts at 0.
    if (ends[0].isEmpty()) {
        const qint64 suffix = ends[1].toLongLong(&okLast);
        if (!okLast || suffix <= 0)
            return false;
        first = std::max<qint64>(0, size - suffix);
        last = size - 1;
        return true;
    }
    // An open end runs to the last byte: "bytes=500-" of 1000 bytes gives 500-999.
    first = ends[0].toLongLong(&okFirst);
    last = ends[1].isEmpty() ? size - 1 : ends[1].toLongLong(&okLast);
    if (!okFirst || (!ends[1].isEmpty() && !okLast) || first < 0 || first >= size || last < first)
        return false;
    // An end past the file is clipped: "bytes=0-5000" of 1000 bytes gives 0-999.
    last = std::min(last, size - 1);
    return true;
}

} // namespace

TReferencedFileServer* TReferencedFileServer::Instance()
{
    // The QPointer clears itself if the server is destroyed with the application. While no server
    // listens, each call makes and tries a new one, and with no application the call returns null.
    static QPointer<TReferencedFileServer> server;
    if (!server && QCoreApplication::instance()) {
        auto* made = new TReferencedFileServer;
        made->setParent(QCoreApplication::instance());
        if (made->m_server.isListening())
            server = made;
        else
            delete made;
    }
    return server;
}

TReferencedFileServer::TReferencedFileServer()
{
    // Two 64-bit random values in hex form the run's secret, which begins every token.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    m_secret = QString::number(a, 16) + QString::number(b, 16);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Sockets delete themselves once disconnected, and the QFile an answer opens is their
            // child, so it goes with them.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    // The server listens only on the loopback address, on a port the system picks; if listening
    // fails, Instance deletes this object.
    m_server.listen(QHostAddress::LocalHost);
}

QUrl TReferencedFileServer::UrlOf(const std::string& realPath)
{
    const QString path = QString::fromStdString(realPath);
    // A path already registered keeps its token, so its URL stays the same during the run.
    QString token = m_tokens.value(path);
    if (token.isEmpty()) {
        // The token is the secret followed by the count of paths registered so far, in hex: the
        // first path gets suffix 0, the eleventh a.
        token = m_secret + QString::number(m_paths.size(), 16);
        m_tokens.insert(path, token);
        m_paths.insert(token, realPath);
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    // The file's own name last, for the browser's sake (type sniffing, titles).
    const qsizetype slash = path.lastIndexOf(u'/');
    // The URL path is /token/name; a real path with no slash keeps its whole text as the name.
    url.setPath(QLatin1Char('/') + token + QLatin1Char('/') + path.mid(slash + 1));
    return url;
}

bool TReferencedFileServer::Serves(const QUrl& url) const
{
    // Only scheme, host and port are compared; the token in the path is checked when a request
    // arrives.
    return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
           url.port() == m_server.serverPort() && m_server.isListening();
}

void TReferencedFileServer::answer(QTcpSocket* socket)
{
    // Once the headers have been answered, any further bytes on the connection are read and
    // dropped.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // Headers may arrive over several readyRead calls; what has come so far is kept on the socket
    // until the blank line.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        if (request.size() > kMaxRequestBytes)
            refuse(socket, "431 Request Header Fields Too Large");
        else
            socket->setProperty("request", request);
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = request.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QByteArray host, range;
    // Header names compare without regard to case, and only Host and Range are kept.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "host")
            host = line.mid(colon + 1).trimmed();
        else if (name == "range")
            range = line.mid(colon + 1).trimmed();
    }
    const bool head = requestLine.value(0) == "HEAD";
    // The request line must have exactly three words: method, target and version.
    if (requestLine.size() != 3 || (!head && requestLine[0] != "GET")) {
        refuse(socket, "405 Method Not Allowed");
        return;
    }
    // A name that merely resolves here is another site's.
    if (host != "127.0.0.1:" + QByteArray::number(m_server.serverPort())) {
        refuse(socket, "421 Misdirected Request");
        return;
    }
    // A target /token/name splits into an empty first part, the token and the name; fewer than
    // three parts or an unknown token gives 404.
    const QList<QByteArray> parts = requestLine[1].split('/');
    const std::string path = parts.size() >= 3 ? m_paths.value(QString::fromLatin1(parts[1])) : std::string();
    // The file is opened again on every request; a failed open or fstat gives 404.
    const int fd = path.empty() ? -1 : OpenServedFile(path);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        refuse(socket, "404 Not Found");
        return;
    }
    // The QFile takes the descriptor with AutoCloseHandle and is the socket's child, so the
    // descriptor closes when the socket is deleted.
    auto* file = new QFile(socket);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(socket, "500 Internal Server Error");
        return;
    }
    const qint64 size = st.st_size;
    qint64 first = 0, last = size - 1;
    // The answer is partial only when a Range header is present and parses; then it gets 206 and a
    // Content-Range.
    const bool partial = !range.isEmpty() && parseRange(range, size, first, last);
    QByteArray headers = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    headers += "Content-Type: " + QByteArray::fromStdString(ServedFileType(path)) + "\r\n";
    // The length is that of the bytes sent: 100 for a range of 900-999.
    headers += "Content-Length: " + QByteArray::number(size > 0 ? last - first + 1 : 0) + "\r\n";
    if (partial)
        headers += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                   QByteArray::number(size) + "\r\n";
    // A file opened as a page of its own (a picture with scripts) runs none
    // of them and reaches nothing.
    headers += "Accept-Ranges: bytes\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
               "Content-Security-Policy: sandbox; default-src 'none'; img-src 'self'; style-src 'self'\r\n"
               "Connection: close\r\n\r\n";
    socket->write(headers);
    // HEAD requests and empty files end after the headers.
    if (head || size == 0) {
        socket->disconnectFromHost();
        return;
    }
    file->seek(first);
    // Bytes still to send, shared by every call of send; set to -1 once done, so later
    // bytesWritten signals find nothing to do.
    auto left = std::make_shared<qint64>(last - first + 1);
    // The body in pieces as the socket takes them: a large film is never held whole.
    auto send = [socket, file, left] {
        // The buffer is refilled only while fewer than kPieceBytes wait unsent, so memory use
        // stays near two pieces whatever the file's size.
        while (*left > 0 && socket->bytesToWrite() < kPieceBytes) {
            const QByteArray piece = file->read(std::min(*left, kPieceBytes));
            // A read that yields nothing before the range is complete aborts the connection
            // instead of closing it as if the body were whole.
            if (piece.isEmpty()) {
                socket->abort();
                return;
            }
            *left -= piece.size();
            socket->write(piece);
        }
        if (*left == 0) {
            *left = -1;
            socket->disconnectFromHost();
        }
    };
    // Each write the socket completes calls send for the next pieces; the direct call sends the
    // first ones.
    connect(socket, &QTcpSocket::bytesWritten, socket, send);
    send();
}

} // namespace pavilo
