#pragma once
// Takes the URLs the desktop is asked to open for one scheme, instead of
// handing them to another program.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace pavilo::testing {

class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit TUrlRecorder(const QString& scheme) : m_scheme(scheme) { QDesktopServices::setUrlHandler(scheme, this, "open"); }
    ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> Urls;
public slots:
    void open(const QUrl& url) { Urls << url; }

private:
    QString m_scheme;
};

} // namespace pavilo::testing
