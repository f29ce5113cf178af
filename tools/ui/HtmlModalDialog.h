#pragma once
// THtmlModalDialog: a local HTML page shown as a modal dialog that hands a
// text back, as the modal-dialog kind of the HTML-form wizards needs. The
// page sets window.returnValue (each assignment is kept at once) and closes
// its window; closing the dialog otherwise hands back the last value set.
// The dialog stays on the form: only the form's document hands back a value.

#include <QDialog>
#include <QString>
#include <QUrl>

class QWebEngineView;

namespace pavilo {

class THtmlModalDialog : public QDialog {
    Q_OBJECT
public:
    // clientSize is the page's area; centred on the screen when center.
    THtmlModalDialog(const QString& url, QSize clientSize, bool center, QWidget* parent = nullptr);

    // Shows the page modally; the text it handed back, empty when none.
    static QString Execute(const QString& url, QSize clientSize, bool center, QWidget* parent = nullptr);

    QString ReturnValue() const { return m_returnValue; }
    QUrl FormUrl() const { return QUrl(m_url); }
    QWebEngineView* View() const { return m_view; }

signals:
    // The page tried to leave the form for url and stayed.
    void NavigationRefused(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class THtmlModalPage;
    QWebEngineView* m_view;
    QString m_url;
    QString m_returnValue;
    bool m_center;
    bool m_loaded = false;
};

} // namespace pavilo
