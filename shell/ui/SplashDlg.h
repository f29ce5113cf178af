#pragma once
// TSplashDlg: the borderless window shown while the program starts: a
// picture strip, the product name, the version line and two message lines.
// It closes by itself CloseTimer's 2000 ms after it is started, or on a
// click; closing hides it.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace pavilo {

class TSplashDlg : public QWidget {
    Q_OBJECT

public:
    explicit TSplashDlg(QWidget* parent = nullptr);

    void SetMessage1(const QString& text);
    void SetMessage2(const QString& text);
    QString Message1() const;
    QString Message2() const;
    // Shows the window and paints it at once.
    void ShowNow();

    QTimer CloseTimer;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_message1 = nullptr;
    QLabel* m_message2 = nullptr;
};

} // namespace pavilo
