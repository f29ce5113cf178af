#include "web/qt/PvpSchemeHandler.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "base/TextCodec.h"
#include "tools/links/ScanDoc.h"
#include "web/FileAccess.h"
#include "web/PageBuffer.h"
#include "web/PvpMon.h"

namespace pavilo {

namespace {

// Only web addresses are followed; local files are served here, from the
// places the document uses, and never through file URLs.
QUrl redirectionUrl(const std::string& target)
{
    const QUrl url(QString::fromStdString(target));
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    return {};
}

// The local path a target names: a path, or a file URL.
std::string localPathOf(const std::string& target)
{
    if (!target.empty() && target.front() == '/')
        return target;
    const QUrl url(QString::fromStdString(target));
    if (url.isLocalFile())
        return url.toLocalFile().toStdString();
    return {};
}

void replyBytes(QWebEngineUrlRequestJob* job, const QByteArray& type, const std::string& bytes)
{
    auto* device = new QBuffer(job);
    device->setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    device->open(QIODevice::ReadOnly);
    job->reply(type, device);
}

} // namespace

void RegisterPvpScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The file rule serves the files the document's pages refer to.
    SetReferencedFiles(ReferencedLocalFiles);
    QWebEngineUrlScheme scheme(kPvpScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No local access: the files a page shows come through the scheme
    // itself, so a page can reach no file URL.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void InstallPvpScheme(QWebEngineProfile* profile)
{
    if (!profile)
        profile = QWebEngineProfile::defaultProfile();
    if (profile->urlSchemeHandler(kPvpScheme))
        return;
    profile->installUrlSchemeHandler(kPvpScheme, new TPvpSchemeHandler(profile));
}

void TPvpSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const std::string host = url.host().toStdString();
    if (host != MonikerName()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    TPVPMoniker moniker;
    const TPvpAnswer answer =
        moniker.ParseDisplayName(TPVPMoniker::DisplayName(host, url.path(QUrl::FullyDecoded).toStdString()));
    if (answer.Kind == TPvpAnswer::paRedirect) {
        const std::string path = localPathOf(answer.Target);
        if (!path.empty()) {
            std::string bytes;
            if (ReadServedFile(CurrentPageNode(), path, bytes)) {
                replyBytes(job, QByteArray::fromStdString(ServedFileType(path)), bytes);
            } else {
                // Nothing outside the document's own files is read.
                moniker.ErrorText = "The file is not part of the document";
                replyBytes(job, QByteArrayLiteral("text/html"),
                           TPVPMoniker::ErrorPage(moniker.ErrorText, moniker.RequestUrl));
            }
            return;
        }
        const QUrl target = redirectionUrl(answer.Target);
        if (target.isEmpty())
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        else
            job->redirect(target);
        return;
    }
    const std::unique_ptr<TMyStream> stream = moniker.OpenContent();
    const std::string& bytes = stream->Bytes();
    // The program writes UTF-8; other pages keep their own declaration,
    // else the browser's default encoding (Windows-1252) applies.
    replyBytes(job,
               text::IsValidUtf8(bytes) ? QByteArrayLiteral("text/html;charset=utf-8") : QByteArrayLiteral("text/html"),
               bytes);
}

} // namespace pavilo
