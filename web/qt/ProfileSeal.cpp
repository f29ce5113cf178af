#include "web/qt/ProfileSeal.h"

#include <QVariant>
#include <QWebEngineProfile>

#include "web/FileAccess.h"
#include "web/MonikerName.h"
#include "web/qt/PvpSchemeHandler.h"
#include "web/qt/ReferencedFileServer.h"

namespace pavilo {

namespace {

bool isReferencedFileServer(const QUrl& url)
{
    TReferencedFileServer* server = TReferencedFileServer::Instance();
    return server && server->Serves(url);
}

// The schemes whose answers the program gives itself, none of which reaches
// the network.
bool isLocalScheme(const QString& scheme)
{
    return scheme == QLatin1String(kResScheme) || scheme == QLatin1String(kNotesScheme) ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

// Where a sealed origin may go.
bool sealedMayReach(const QUrl& target)
{
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String(kPvpScheme))
        return IsSealedHost(target.host().toStdString());
    return isLocalScheme(scheme) || isReferencedFileServer(target);
}

} // namespace

bool IsSealedOrigin(const QUrl& origin)
{
    if (origin.scheme().compare(QLatin1String(kPvpScheme), Qt::CaseInsensitive) == 0)
        return IsSealedHost(origin.host().toStdString());
    // A document of the referenced files' server (a picture shown as a page)
    // belongs to no one document: it is held as a restricted one.
    return isReferencedFileServer(origin);
}

bool SealAllows(const TSealRequest& request)
{
    if (IsSealedOrigin(request.Initiator))
        return sealedMayReach(request.Target);
    if (!request.Initiator.isEmpty() || request.ProgramNavigation)
        return true;
    // An opaque origin (a sandboxed or data: frame, a worker from a data: or
    // blob: address) counts as the top page it sits in; one that names no
    // page at all is held as sealed.
    if (request.FirstParty.isEmpty() || IsSealedOrigin(request.FirstParty))
        return sealedMayReach(request.Target);
    return true;
}

void TProfileSeal::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    TSealRequest request;
    request.Target = info.requestUrl();
    request.Initiator = info.initiator();
    if (!request.Initiator.isValid() || request.Initiator.toString() == QLatin1String("null"))
        request.Initiator = QUrl();
    request.FirstParty = info.firstPartyUrl();
    request.ProgramNavigation = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
                                info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped;
    if (!SealAllows(request))
        info.block(true);
}

void SealProfile(QWebEngineProfile* profile)
{
    if (profile->property("paviloSealed").toBool())
        return;
    profile->setProperty("paviloSealed", true);
    profile->setUrlRequestInterceptor(new TProfileSeal(profile));
}

} // namespace pavilo
