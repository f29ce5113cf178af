#pragma once
// TOpenShowDialog: the open dialog with a preview pane on the right. 500 ms
// after the selection settles on a file it shows a thumbnail of a picture,
// plays a video, or plays a sound with Play, Pause and Stop. A preview that
// cannot be made leaves its pane empty; the dialog works the same.

#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include "tools/preview/FilePreview.h"

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QToolButton;
class QVBoxLayout;
class QVideoWidget;

namespace pavilo {

class TOpenShowDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenShowDialog(QWidget* parent = nullptr);
    ~TOpenShowDialog() override;

    // Clears the file name and runs the dialog.
    int Execute();

    // The preview timer, started by a selection of an existing file; its
    // kind says which preview it makes.
    QTimer& PreviewTimer() { return m_timer; }
    TPreviewKind PendingKind() const { return m_kind; }
    QString PendingFile() const { return m_file; }
    // What the timer does when it fires (tests fire it directly).
    void PreviewTimerFired();
    // The selection moved to path (a file, a folder or a typed name).
    void SelectionChanged(const QString& path);

    // The preview shown: its kind and file (None and empty when there is none).
    TPreviewKind ShownKind() const { return m_shownKind; }
    QString ShownFile() const { return m_shownFile; }
    // The picture's thumbnail (null until decoded, and when it cannot be).
    QPixmap Thumbnail() const;
    // The media player of a video or sound preview, none otherwise.
    QMediaPlayer* Player() const { return m_player; }
    // The sound panel's caption and its buttons ("Play", "Pause", "Stop").
    QString SoundCaption() const;
    QToolButton* SoundButton(const char* name) const;
    // Presses a sound button as the user does.
    void PressSoundButton(TSoundButton button);

Q_SIGNALS:
    // A picture's thumbnail arrived (or failed) for the shown file.
    void thumbnailDone();

protected:
    void done(int result) override;

private:
    void clearPreview();
    // The one preview panel, made anew for kind and file; its layout.
    QVBoxLayout* newPanel(TPreviewKind kind, const QString& file, const char* name);
    void showPicture(const QString& file);
    void showVideo(const QString& file);
    void showSound(const QString& file);
    QMediaPlayer* newPlayer();
    void soundModeChanged();
    void typedNameChanged(const QString& text);

    QTimer m_timer;
    TPreviewKind m_kind = TPreviewKind::None;
    QString m_file;
    TPreviewKind m_shownKind = TPreviewKind::None;
    QString m_shownFile;
    quint64 m_generation = 0;

    QWidget* m_pane = nullptr;
    QWidget* m_panel = nullptr; // the one preview panel, or none
    QLabel* m_picture = nullptr;
    QLabel* m_soundCaption = nullptr;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoWidget* m_video = nullptr;
};

} // namespace pavilo
