#pragma once
// A web server on the loopback address for browser tests: it serves the
// pages it is given, answers everything else with 404 so no page waits on
// it, and records every byte it receives, on TCP and, at the same port
// number, every UDP datagram (STUN and TURN of WebRTC). A test of what may
// not leave the program expects its log to stay empty.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QVariant>

namespace pavilo::testing {

class TLoopbackServer : public QObject {
public:
    TLoopbackServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { received(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // One port for both, so a page names one address for every route.
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_server.listen(QHostAddress::LocalHost);
            if (m_udp.bind(QHostAddress::LocalHost, m_server.serverPort()))
                break;
            m_server.close();
        }
        connect(&m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp.hasPendingDatagrams()) {
                QByteArray datagram(int(m_udp.pendingDatagramSize()), '\0');
                m_udp.readDatagram(datagram.data(), datagram.size());
                UdpLog += datagram;
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QMap<QString, QByteArray> Pages;
    QByteArray Log; // everything received over TCP
    QByteArray UdpLog; // every datagram received

private:
    void received(QTcpSocket* socket)
    {
        const QByteArray more = socket->readAll();
        Log += more;
        // A request may come in pieces: it is answered once whole.
        const QByteArray data = socket->property("request").toByteArray() + more;
        socket->setProperty("request", data);
        const QList<QByteArray> words = data.split(' ');
        if (words.size() < 2 || !data.contains("\r\n\r\n"))
            return;
        socket->setProperty("request", QByteArray());
        const QByteArray body = words[0] == "GET" ? Pages.value(QString::fromLatin1(words[1])) : QByteArray();
        if (body.isEmpty()) {
            // Answered, so that no page waits on it.
            socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
    QUdpSocket m_udp;
};

} // namespace pavilo::testing
