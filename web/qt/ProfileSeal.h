#pragma once
// The seal of restricted documents, where every request of the browser
// profile passes: those of pages, frames and dedicated, shared and service
// workers alike, and those of a page that is being left or closed.
//
// Restricted documents' pages are served under the sealed pvp name (and
// their embedded pages under sealed referenced hosts), so a request tells
// by its initiator whether it comes from one; that origin stays sealed for
// the whole run, outliving every page and view. A sealed origin reaches only
// the program's own schemes: the sealed pvp hosts, the program's pages and
// the server of referenced files; never the network, never the trusted
// origin.

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

namespace pavilo {

// What the seal knows of a request.
struct TSealRequest {
    QUrl Target;
    QUrl Initiator;  // empty for the program's own navigations and opaque origins
    QUrl FirstParty; // the top page's address
    bool ProgramNavigation = false; // a main frame the program itself loads
};

// Whether an origin is a sealed one.
bool IsSealedOrigin(const QUrl& origin);
// Whether the seal lets the request through.
bool SealAllows(const TSealRequest& request);

class TProfileSeal : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// Puts the seal on the profile once.
void SealProfile(QWebEngineProfile* profile);

} // namespace pavilo
