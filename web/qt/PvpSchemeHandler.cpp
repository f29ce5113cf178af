#include "web/qt/PvpSchemeHandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "base/AsciiCase.h"
#include "base/TextCodec.h"
#include "base/Translatable.h"
#include "model/DocumentNodes.h"
#include "web/FileAccess.h"
#include "web/PageBuffer.h"
#include "web/PvpMon.h"
#include "web/qt/ProfileSeal.h"
#include "web/qt/PvpWebPage.h"
#include "web/qt/ReferencedFileServer.h"

#include <unistd.h>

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

// A sealed page starts no worker: a shared worker belongs to no page, and
// its WebSockets pass no request filter. The policy goes after a doctype, so
// the page keeps its rendering mode; frames made from it inherit it.
std::string sealedPage(std::string bytes)
{
    static const std::string policy = "<meta http-equiv=\"Content-Security-Policy\" content=\"worker-src 'none'\">";
    size_t at = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        at = 3;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    if (bytes.size() - at >= 9 && LowerAscii(std::string_view(bytes).substr(at, 9)) == "<!doctype") {
        const size_t close = bytes.find('>', at);
        at = close == std::string::npos ? bytes.size() : close + 1;
    } else {
        at = 0;
    }
    return bytes.insert(at, policy);
}

// The largest page of its own a sealed origin is served whole, with its policy.
constexpr qint64 kMaxSealedPageBytes = qint64(64) << 20;

void replyBytes(QWebEngineUrlRequestJob* job, const QByteArray& type, const std::string& bytes)
{
    auto* device = new QBuffer(job);
    device->setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    device->open(QIODevice::ReadOnly);
    job->reply(type, device);
}

// A composed page. The program writes UTF-8; other pages keep their own
// declaration, else the browser's default encoding (Windows-1252) applies.
void replyPage(QWebEngineUrlRequestJob* job, const std::string& bytes, bool sealed)
{
    replyBytes(job, text::IsValidUtf8(bytes) ? QByteArrayLiteral("text/html;charset=utf-8") : QByteArrayLiteral("text/html"),
               sealed ? sealedPage(bytes) : bytes);
}

// Streams a file the rule serves, so that a large one is never held whole;
// a page for a sealed origin is read whole to carry its policy.
void replyFile(QWebEngineUrlRequestJob* job, const std::string& realPath, bool sealed)
{
    const int fd = OpenServedFile(realPath);
    if (fd < 0) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(job);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    const QByteArray type = QByteArray::fromStdString(ServedFileType(realPath));
    if (sealed && type == "text/html") {
        if (file->size() > kMaxSealedPageBytes) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        replyBytes(job, type, sealedPage(file->readAll().toStdString()));
        return;
    }
    job->reply(type, file);
}

// Where a file is served from so that no script of the page reads it: the
// program's server for pictures, media, style sheets and scripts, a pvp host
// of the file's own for pages.
void redirectElsewhere(QWebEngineUrlRequestJob* job, const std::string& real, bool sealed)
{
    // Pictures, media, style sheets and scripts come as another site's, so
    // that a canvas drawing them is tainted; pages get a host of their own.
    if (ServedFileType(real) != "text/html") {
        if (TReferencedFileServer* server = TReferencedFileServer::Instance()) {
            job->redirect(server->UrlOf(real));
            return;
        }
    }
    QUrl elsewhere;
    elsewhere.setScheme(QString::fromLatin1(kPvpScheme));
    elsewhere.setHost(QString::fromStdString(ReferencedFileHost(real, sealed)));
    elsewhere.setPath(QString::fromStdString(real));
    job->redirect(elsewhere);
}

// Answers a request for a local path as the file rule says: the page's own
// files from here, a referenced file by a redirection to its own host, so
// that no script of the page reads it. A sealed page reads no file at all:
// its own files are embedded as referenced ones are. False when the file is
// not served.
bool answerLocalFile(QWebEngineUrlRequestJob* job, const std::string& path, bool mainHost, bool sealed)
{
    switch (LocalFileAccess(CurrentPageNode(), path)) {
    case TLocalFileAccess::lfSameOrigin:
        if (sealed) {
            redirectElsewhere(job, RealLocalPath(path), true);
        } else if (mainHost) {
            replyFile(job, RealLocalPath(path), false);
        } else {
            QUrl own;
            own.setScheme(QString::fromLatin1(kPvpScheme));
            own.setHost(QString::fromStdString(MonikerName()));
            own.setPath(QString::fromStdString(path));
            job->redirect(own);
        }
        return true;
    case TLocalFileAccess::lfReferenced:
        redirectElsewhere(job, RealLocalPath(path), sealed);
        return true;
    case TLocalFileAccess::lfRefused:
        break;
    }
    return false;
}

// A sealed page may not step into the trusted origin, whatever name it
// learnt: what it starts there would no longer be sealed.
bool crossesOutOfSeal(const QWebEngineUrlRequestJob* job, bool sealedTarget)
{
    const QUrl initiator = job->initiator();
    return !sealedTarget && initiator.scheme() == QLatin1String(kPvpScheme) &&
           IsSealedHost(initiator.host().toStdString());
}

} // namespace

void RegisterPvpScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--js-flags"))
        flags = (flags + ' ' + PageHeapLimitArgument()).trimmed();
    // WebRTC sends STUN and TURN past every request filter: no UDP of its own,
    // and without a proxy no way out at all.
    if (!flags.contains("webrtc-ip-handling-policy"))
        flags = (flags + " --force-webrtc-ip-handling-policy=disable_non_proxied_udp").trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QWebEngineUrlScheme scheme(kPvpScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No local access: the files a page shows come through the scheme
    // itself, so a page can reach no file URL.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    QWebEngineUrlScheme res(kResScheme);
    res.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    res.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(res);
    QWebEngineUrlScheme notes(kNotesScheme);
    notes.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    notes.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(notes);
}

QString ResPageUrl(const QString& name)
{
    return QStringLiteral("res://") + QCoreApplication::applicationFilePath() + QLatin1Char('/') + name;
}

void TResSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString path = job->requestUrl().path();
    const QString name = path.section(QLatin1Char('/'), -1);
    // The page in the program's language where there is one.
    const QString language = QString::fromStdString(ProgramLanguage());
    const QString translated = QStringLiteral(":/res/%1/%2").arg(language, name);
    const bool hasTranslation = !language.isEmpty() && QFile::exists(translated);
    auto* file = new QFile(hasTranslation ? translated : QStringLiteral(":/res/") + name, job);
    if (name.isEmpty() || name.contains(QLatin1String("..")) || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(QByteArrayLiteral("text/html"), file);
}

void InstallPvpScheme(QWebEngineProfile* profile)
{
    if (!profile)
        profile = QWebEngineProfile::defaultProfile();
    if (profile->urlSchemeHandler(kPvpScheme))
        return;
    profile->installUrlSchemeHandler(kPvpScheme, new TPvpSchemeHandler(profile));
    profile->installUrlSchemeHandler(kResScheme, new TResSchemeHandler(profile));
    SealProfile(profile);
}

void TPvpSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const std::string host = url.host().toStdString();
    const std::string path = url.path(QUrl::FullyDecoded).toStdString();
    const bool sealed = host == SealedMonikerName();
    if (host != MonikerName() && !sealed) {
        bool sealedReference = false;
        const std::string served = ReferencedFileOfHost(host, &sealedReference);
        if (served.empty() || crossesOutOfSeal(job, sealedReference))
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        else if (RealLocalPath(path) == served)
            replyFile(job, served, sealedReference);
        // What a referenced page or style sheet refers to beside itself.
        else if (!answerLocalFile(job, path, false, sealedReference))
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (crossesOutOfSeal(job, sealed)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A page the show composed ahead, once, on the root of its own trust.
    if (const QString query = url.query(QUrl::FullyDecoded); path == "/" && query.startsWith(QLatin1String("ahead="))) {
        std::string bytes;
        if (!TakeAheadPage(query.mid(6).toStdString(), sealed, bytes))
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        else
            replyPage(job, bytes, sealed);
        return;
    }
    // The trusted name serves no restricted document's content: a page
    // loaded while its document was trusted must not fetch what arrived
    // since from a restricted one.
    if (!sealed) {
        if (CurrentPageNode() && IsRestricted(CurrentPageNode())) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
    }
    TPVPMoniker moniker;
    const TPvpAnswer answer = moniker.ParseDisplayName(TPVPMoniker::DisplayName(MonikerName(), path));
    if (answer.Kind == TPvpAnswer::paRedirect) {
        const std::string local = localPathOf(answer.Target);
        if (!local.empty()) {
            if (!answerLocalFile(job, local, true, sealed)) {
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
    replyPage(job, stream->Bytes(), sealed);
}

} // namespace pavilo
