/*
 * Builds the startup splash: a painted gradient strip, the product name and version from
 * ProductInfo, and two message lines held at the bottom by a stretch. The window is centred on the
 * primary screen. CloseTimer is set up here but not started; once started it closes the window
 * after 2000 ms, and a click closes it as well.
 */
#include "shell/ui/SplashDlg.h"

#include <QHideEvent>

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/ProductInfo.h"

namespace pavilo {

namespace {

// The picture strip: a band in the program's colours.
QPixmap Strip(int width)
{
    // The strip is 70 pixels high and as wide as it is asked to be; fillRect covers every pixel,
    // so the pixmap's unset contents never show.
    QPixmap strip(width, 70);
    QPainter painter(&strip);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(24, 64, 128));
    gradient.setColorAt(1, QColor(96, 160, 224));
    painter.fillRect(strip.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 200));
    QFont font = painter.font();
    font.setPointSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(strip.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "P");
    return strip;
}

} // namespace

TSplashDlg::TSplashDlg(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("TSplashDlg");
    // The size is fixed before the strip is made, so width() below already gives 315.
    setFixedSize(315, 235);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    // There are no margins except 12 px at the bottom, so the strip runs to the window's edges.
    layout->setContentsMargins(0, 0, 0, 12);
    auto* strip = new QLabel(this);
    strip->setPixmap(Strip(width()));
    layout->addWidget(strip);

    const TProductInfo& info = ProductInfo();
    auto* product = new QLabel(QString::fromStdString(info.ProductName), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    product->setFont(big);
    product->setContentsMargins(16, 8, 16, 0);
    layout->addWidget(product);
    auto* version = new QLabel(tr("Version %1 (%2)")
                                   .arg(QString::fromStdString(info.ProductVersion),
                                        QString::fromStdString(info.FileVersion)),
                               this);
    version->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(version);
    // The stretch pushes the two message lines to the bottom of the window.
    layout->addStretch(1);
    m_message1 = new QLabel(this);
    m_message2 = new QLabel(this);
    for (QLabel* line : {m_message1, m_message2}) {
        line->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(line);
    }

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    CloseTimer.setInterval(2000);
    CloseTimer.setSingleShot(true);
    connect(&CloseTimer, &QTimer::timeout, this, &QWidget::close);
}

void TSplashDlg::SetMessage1(const QString& text)
{
    m_message1->setText(text);
    // repaint paints at once instead of waiting for the event loop, so the text shows even while
    // start-up work keeps the loop busy.
    m_message1->repaint();
}

void TSplashDlg::SetMessage2(const QString& text)
{
    m_message2->setText(text);
    m_message2->repaint();
}

QString TSplashDlg::Message1() const
{
    return m_message1->text();
}

QString TSplashDlg::Message2() const
{
    return m_message2->text();
}

void TSplashDlg::ShowNow()
{
    show();
    raise();
    repaint();
    // Pending events are handled so the window appears and paints, while clicks and key presses
    // wait for the event loop to run again.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplashDlg::mousePressEvent(QMouseEvent*)
{
    close();
}

void TSplashDlg::hideEvent(QHideEvent* event)
{
    // A window manager hides and shows the splash again as it restacks
    // windows; only the program's own hiding ends it.
    if (!event->spontaneous())
        CloseTimer.stop();
    QWidget::hideEvent(event);
}

} // namespace pavilo
