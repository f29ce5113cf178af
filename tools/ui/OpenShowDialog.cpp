/*
 * Adds a preview pane to a non-native file-open dialog. A selection change, from the list or from
 * the typed name, records a pending kind and file and restarts a 500 ms single-shot timer. When
 * the timer fires, a new panel replaces the old one unless that kind and file are already shown.
 * clearPreview bumps a generation counter, so a picture still decoding on the thread pool for an
 * earlier selection is dropped when it arrives. Video and sound previews use a QMediaPlayer and
 * QAudioOutput owned by the dialog. done() stops the timer and clears the preview before the
 * dialog closes.
 */
#include "tools/ui/OpenShowDialog.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPixmap>
#include <QSlider>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace pavilo {

namespace {

// In milliseconds. Each new selection restarts the timer, so only a selection that rests this long
// is previewed.
constexpr int kPreviewDelay = 500;
// Also sets the thumbnail box: 220 - 8 = 212 pixels square.
constexpr int kPaneWidth = 220;
constexpr int kPlayerBarHeight = 20;
// A picture larger than this many pixels previews nothing: its decoding
// alone would hold memory the dialog has no use for.
constexpr qint64 kMaxPreviewPixels = 64LL * 1024 * 1024;

// Reads only the header's size before decoding, so an oversized picture is rejected cheaply. For
// example, 10000 x 8000 = 80,000,000 pixels exceeds 67,108,864 and returns a null image.
QImage decodeThumbnail(const QString& file, QSize box)
{
    QImageReader reader(file);
    // Applies the file's orientation metadata, so a rotated photo is decoded upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The product is taken in qint64 so that large dimensions cannot overflow int before the
    // comparison.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPreviewPixels)
        return {};
    // Formats that can decode at a smaller size (JPEG) do so; the others
    // are scaled after reading.
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)).boundedTo(size));
    return reader.read();
}

} // namespace

TOpenShowDialog::TOpenShowDialog(QWidget* parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("OpenShowDialog"));
    // The preview pane needs the dialog's own widgets.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);

    m_timer.setSingleShot(true);
    m_timer.setInterval(kPreviewDelay);
    connect(&m_timer, &QTimer::timeout, this, &TOpenShowDialog::PreviewTimerFired);

    m_pane = new QWidget(this);
    m_pane->setObjectName(QStringLiteral("PreviewPane"));
    m_pane->setFixedWidth(kPaneWidth);
    auto* paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(4, 4, 2, 2);
    // The pane is appended as a new column spanning every row of the dialog's grid. If the top
    // layout is not a QGridLayout, the pane is created but placed in no layout.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pane, 0, grid->columnCount(), grid->rowCount(), 1);
    // Widens the dialog by the pane, so the file area keeps its former width.
    resize(width() + kPaneWidth, height());

    // currentChanged reports only the entry highlighted in the list. The typed name reaches
    // SelectionChanged through the line edit named "fileNameEdit"; if that child is not found,
    // typing makes no preview.
    connect(this, &QFileDialog::currentChanged, this, &TOpenShowDialog::SelectionChanged);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textEdited, this, &TOpenShowDialog::typedNameChanged);
}

TOpenShowDialog::~TOpenShowDialog()
{
    clearPreview();
}

int TOpenShowDialog::Execute()
{
    // Clears a name left from an earlier run, since the same dialog can be executed again.
    selectFile(QString());
    return exec();
}

void TOpenShowDialog::typedNameChanged(const QString& text)
{
    // A typed name is resolved against the folder being shown; empty text clears the preview.
    SelectionChanged(text.isEmpty() ? QString() : directory().absoluteFilePath(text));
}

// Stopping the timer first means a pending preview of the previous file never fires. A path that
// is not an existing readable file clears at once, without the delay. A valid file only arms the
// timer, and the old preview stays until it fires.
void TOpenShowDialog::SelectionChanged(const QString& path)
{
    m_timer.stop();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile() || !info.isReadable()) {
        m_kind = TPreviewKind::None;
        m_file.clear();
        // What is no longer selected is no longer shown.
        clearPreview();
        return;
    }
    // The kind is decided from the file name alone, not from the file's contents.
    m_kind = PreviewKindOf(info.fileName().toStdString());
    m_file = info.absoluteFilePath();
    m_timer.start();
}

void TOpenShowDialog::PreviewTimerFired()
{
    m_timer.stop();
    if (m_kind == TPreviewKind::None || m_file.isEmpty())
        return;
    // Reselecting the file already shown keeps its preview, and any playback, instead of
    // restarting it.
    if (m_kind == m_shownKind && m_file == m_shownFile)
        return;
    switch (m_kind) {
    case TPreviewKind::Picture:
        showPicture(m_file);
        break;
    case TPreviewKind::Video:
        showVideo(m_file);
        break;
    case TPreviewKind::Sound:
        showSound(m_file);
        break;
    case TPreviewKind::None:
        break;
    }
}

// The generation bump invalidates every thumbnail decode still outstanding. Deleting the panel
// deletes its child widgets, so the picture label, caption and video widget are only nulled. The
// player and audio output are parented to the dialog, so they are deleted here explicitly.
void TOpenShowDialog::clearPreview()
{
    ++m_generation;
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    delete m_panel;
    m_panel = nullptr;
    m_picture = nullptr;
    m_soundCaption = nullptr;
    m_video = nullptr;
    delete m_player;
    m_player = nullptr;
    delete m_audio;
    m_audio = nullptr;
    // Resetting the shown kind and file lets the next timer event build a fresh panel even for the
    // same file.
    m_shownKind = TPreviewKind::None;
    m_shownFile.clear();
}

// Tears down any previous preview first, so at most one panel exists in the pane at a time.
QVBoxLayout* TOpenShowDialog::newPanel(TPreviewKind kind, const QString& file, const char* name)
{
    clearPreview();
    m_shownKind = kind;
    m_shownFile = file;
    m_panel = new QWidget(m_pane);
    m_panel->setObjectName(QString::fromLatin1(name));
    m_pane->layout()->addWidget(m_panel);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

void TOpenShowDialog::showPicture(const QString& file)
{
    QVBoxLayout* layout = newPanel(TPreviewKind::Picture, file, "PicturePanel");
    m_picture = new QLabel(m_panel);
    m_picture->setObjectName(QStringLiteral("Thumbnail"));
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);

    // Decoding happens away from the dialog: a large or broken picture never
    // holds it up, and a later selection drops this one's result.
    const QSize box(kPaneWidth - 8, kPaneWidth - 8);
    // The captured generation and the QPointer let the result detect a cleared preview or a
    // destroyed dialog.
    const quint64 generation = m_generation;
    QPointer<TOpenShowDialog> guard(this);
    // Only decoding and scaling run on the pool thread; no widget is touched there.
    QThreadPool::globalInstance()->start([guard, generation, file, box] {
        QImage image = decodeThumbnail(file, box);
        // Scales again for formats that ignored the requested scaled size and returned the full
        // picture.
        if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Queued to the application object, which lives in the main thread, so the delivery runs
        // there even if the dialog has since been deleted.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, image] {
                // Drops the result if the dialog is gone, if clearPreview ran since the decode
                // started, or if there is no label to fill.
                if (!guard || guard->m_generation != generation || !guard->m_picture)
                    return;
                if (!image.isNull())
                    guard->m_picture->setPixmap(QPixmap::fromImage(image));
                // Emitted for a null image too, so a waiter also learns that decoding failed.
                Q_EMIT guard->thumbnailDone();
            },
            Qt::QueuedConnection);
    });
}

QPixmap TOpenShowDialog::Thumbnail() const
{
    return m_picture ? m_picture->pixmap() : QPixmap();
}

// Both objects are parented to the dialog, not the panel, which is why clearPreview deletes them
// itself. setLoops(1) plays the file once.
QMediaPlayer* TOpenShowDialog::newPlayer()
{
    m_player = new QMediaPlayer(this);
    m_player->setLoops(1);
    m_player->setPlaybackRate(1.0);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    return m_player;
}

void TOpenShowDialog::showVideo(const QString& file)
{
    QVBoxLayout* layout = newPanel(TPreviewKind::Video, file, "VideoPanel");
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    m_panel->setPalette(palette);
    m_video = new QVideoWidget(m_panel);
    auto* tracker = new QSlider(Qt::Horizontal, m_panel);
    tracker->setObjectName(QStringLiteral("Tracker"));
    layout->addWidget(m_video, 1);
    layout->addWidget(tracker);

    QMediaPlayer* player = newPlayer();
    player->setVideoOutput(m_video);
    connect(player, &QMediaPlayer::durationChanged, tracker, [tracker](qint64 d) { tracker->setRange(0, int(d)); });
    connect(player, &QMediaPlayer::positionChanged, tracker, [tracker](qint64 p) { tracker->setValue(int(p)); });
    // sliderMoved is sent only when the user drags, so tracking the player's position does not
    // seek it back.
    connect(tracker, &QSlider::sliderMoved, player, [player](int p) { player->setPosition(p); });
    // A file the engine cannot play leaves the panel empty.
    connect(player, &QMediaPlayer::errorOccurred, m_video, [this] {
        if (m_video)
            m_video->hide();
    });
    // Plays once it is open.
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        // Starts playback once the media has loaded and nothing is playing.
        if (status == QMediaPlayer::LoadedMedia && player->playbackState() == QMediaPlayer::StoppedState)
            player->play();
    });
    player->setSource(QUrl::fromLocalFile(file));
}

void TOpenShowDialog::showSound(const QString& file)
{
    QVBoxLayout* layout = newPanel(TPreviewKind::Sound, file, "SoundPanel");
    m_soundCaption = new QLabel(m_panel);
    m_soundCaption->setObjectName(QStringLiteral("SoundCaption"));
    m_soundCaption->setAlignment(Qt::AlignCenter);
    auto* bar = new QWidget(m_panel);
    bar->setFixedHeight(kPlayerBarHeight);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    // Name serves both as the object name that SoundButton looks up and as the untranslated
    // tooltip text.
    struct {
        const char* Name;
        QStyle::StandardPixmap Icon;
        TSoundButton Button;
    } const kinds[] = {{QT_TR_NOOP("Play"), QStyle::SP_MediaPlay, sbPlay},
                       {QT_TR_NOOP("Pause"), QStyle::SP_MediaPause, sbPause},
                       {QT_TR_NOOP("Stop"), QStyle::SP_MediaStop, sbStop}};
    for (const auto& k : kinds) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(k.Name));
        button->setToolTip(tr(k.Name));
        button->setIcon(style()->standardIcon(k.Icon));
        button->setFixedHeight(kPlayerBarHeight);
        button->setAutoRaise(true);
        const TSoundButton which = k.Button;
        connect(button, &QToolButton::clicked, this, [this, which] { PressSoundButton(which); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addWidget(m_soundCaption, 1);
    layout->addWidget(bar);

    QMediaPlayer* player = newPlayer();
    connect(player, &QMediaPlayer::playbackStateChanged, this, &TOpenShowDialog::soundModeChanged);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, &TOpenShowDialog::soundModeChanged);
    connect(player, &QMediaPlayer::errorOccurred, this, &TOpenShowDialog::soundModeChanged);
    player->setSource(QUrl::fromLocalFile(file));
    // The caption and buttons show the playing state at once; soundModeChanged corrects them as
    // the player reports.
    m_soundCaption->setText(tr("Playing"));
    SoundButton("Play")->setEnabled(false);
    SoundButton("Pause")->setEnabled(true);
    SoundButton("Stop")->setEnabled(true);
    player->play();
}

QString TOpenShowDialog::SoundCaption() const
{
    return m_soundCaption ? m_soundCaption->text() : QString();
}

QToolButton* TOpenShowDialog::SoundButton(const char* name) const
{
    return m_panel ? m_panel->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
}

void TOpenShowDialog::PressSoundButton(TSoundButton button)
{
    // Ignored unless a sound preview with its player is shown.
    if (!m_player || m_shownKind != TPreviewKind::Sound)
        return;
    switch (button) {
    case sbPlay:
        m_player->play();
        break;
    case sbPause:
        m_player->pause();
        break;
    case sbStop:
        // Stopping also rewinds.
        m_player->stop();
        break;
    }
    // Refreshes the caption and buttons at once rather than waiting for the player's signals.
    soundModeChanged();
}

void TOpenShowDialog::soundModeChanged()
{
    if (!m_player || !m_soundCaption)
        return;
    // Mapping: an error, invalid media or no media gives NotReady. Playing while stalled or
    // buffering gives Seeking, and playing otherwise gives Playing. Paused gives Paused, still
    // loading gives Open, and anything else gives Stopped.
    TSoundMode mode = TSoundMode::NotReady;
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    if (m_player->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia ||
        status == QMediaPlayer::NoMedia)
        mode = TSoundMode::NotReady;
    else if (m_player->playbackState() == QMediaPlayer::PlayingState)
        mode = status == QMediaPlayer::StalledMedia || status == QMediaPlayer::BufferingMedia ? TSoundMode::Seeking
                                                                                               : TSoundMode::Playing;
    else if (m_player->playbackState() == QMediaPlayer::PausedState)
        mode = TSoundMode::Paused;
    else if (status == QMediaPlayer::LoadingMedia)
        mode = TSoundMode::Open;
    else
        mode = TSoundMode::Stopped;
    const TSoundModeView view = SoundModeView(mode);
    m_soundCaption->setText(tr(view.Caption));
    // A mode whose view does not change the buttons updates only the caption. Each button is
    // enabled when its flag is set in the view's mask.
    if (view.ChangesButtons) {
        SoundButton("Play")->setEnabled(view.Buttons & sbPlay);
        SoundButton("Pause")->setEnabled(view.Buttons & sbPause);
        SoundButton("Stop")->setEnabled(view.Buttons & sbStop);
    }
}

void TOpenShowDialog::done(int result)
{
    // Stopping the timer keeps a preview from starting after close, and clearing stops any
    // playback.
    m_timer.stop();
    clearPreview();
    QFileDialog::done(result);
}

} // namespace pavilo
