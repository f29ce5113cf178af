#pragma once
// Serves the files a document refers to outside its folder (pictures,
// media, style sheets, scripts) over HTTP on the loopback address, so that
// the browser treats them as what they are to a page: resources of another
// site. A page shows them, but its scripts cannot read them: requests for
// their bytes fail for want of CORS headers, and a canvas that draws them
// is tainted. The browser's own schemes cannot give that guarantee.
//
// Each file is reached under a path holding a secret of the run, so other
// programs on the machine cannot guess it; requests naming another host
// (a rebinding name) are refused. Only files the file rule lets through are
// ever registered, and they are opened again on every request.

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <string>

namespace pavilo {

class TReferencedFileServer : public QObject {
    Q_OBJECT
public:
    // The run's server, listening from its first use; none when it could not.
    static TReferencedFileServer* Instance();

    // The address of a referenced file (a real path), the same during the run.
    QUrl UrlOf(const std::string& realPath);
    // Whether the address is this server's.
    bool Serves(const QUrl& url) const;

private:
    TReferencedFileServer();
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QString m_secret;
    QHash<QString, std::string> m_paths; // token -> real path
    QHash<QString, QString> m_tokens;   // real path -> token
};

} // namespace pavilo
