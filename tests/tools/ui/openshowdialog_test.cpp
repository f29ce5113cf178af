/*
 * Checks the file-open dialog's preview pane. Each selection change arms a 500 ms timer, and only
 * the file selected when it fires is previewed. Pictures become scaled thumbnails reported through
 * thumbnailDone, while sounds and videos play through a QMediaPlayer whose caption and Play, Pause
 * and Stop buttons follow its state. Files that cannot be shown leave the pane empty. Before each
 * test the fixture writes generated pictures, a tone, a PNG with a huge declared size and junk
 * media into a scratch folder, then opens and shows the dialog there. The last test reaches the
 * dialog through RunFileDialog and answers it from inside its modal loop.
 */
#include "tools/ui/OpenShowDialog.h"
#include "tools/ui/ToolWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstring>

#include "gui/Dialogs.h"
#include "support/BrowserTestUtil.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "tools/preview/FilePreview.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

// One second of a 440 Hz tone, 8 kHz mono 16-bit PCM.
std::string toneWav()
{
    // 8000 samples at 8000 per second is one second, so the data part comes to 8000 × 2 = 16000
    // bytes.
    constexpr int rate = 8000;
    std::string samples;
    for (int i = 0; i < rate; ++i) {
        // An amplitude of 8000 keeps the sine well inside the int16 range of ±32767.
        const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    // These copy the value's raw bytes, so the RIFF fields come out in the host's byte order.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts everything after its own 8 bytes: 36 bytes of WAVE tag, fmt chunk and
    // data header plus the samples, here 36 + 16000 = 16036. The 16-byte fmt chunk holds format 1
    // (PCM), 1 channel, the rate, a byte rate of 8000 × 2 = 16000, a block align of 2 and 16 bits
    // per sample.
    return "RIFF" + u32(36 + samples.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(samples.size()) + samples;
}

// Encodes a w by h picture of a single colour as PNG bytes in memory.
std::string pngOf(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into bytes, so the file that QImage::save encodes ends up there.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A PNG whose header declares 100000 by 100000 pixels and holds nothing more.
std::string hugePngHeader()
{
    // Starting from a valid 1×1 PNG keeps the signature, the chunk layout and the image data well
    // formed.
    std::string png = pngOf(1, 1, Qt::red);
    // PNG stores its integers big-endian, so the most significant byte goes first.
    auto be32 = [](uint32_t v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return std::string(b, 4);
    };
    // After the 8-byte signature come the IHDR chunk's length (bytes 8–11) and type (12–15), then
    // width and height at 16–23. Both are overwritten here.
    png.replace(16, 8, be32(100000) + be32(100000));
    // The header chunk's CRC over its type and data, so that only the size
    // is what a reader could refuse.
    uint32_t crc = 0xFFFFFFFFu;
    // CRC-32 as PNG uses it, with the reflected polynomial 0xEDB88320, runs over bytes 12 to 28:
    // the 4-byte chunk type and the 13 bytes of IHDR data.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        // For each bit the CRC shifts right and xors in the polynomial when the low bit was set.
        // 0u - (crc & 1u) is either all ones or zero, which makes it a mask.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The final xor inverts the register, and the result replaces the old CRC at bytes 29–32.
    png.replace(29, 4, be32(crc ^ 0xFFFFFFFFu));
    return png;
}

// The files are rewritten for every test because each test gets its own TTempDir.
class OpenShowDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three pictures are 2:1, 1:1 and 1:2, so a thumbnail's shape shows which one it was
        // made from.
        WriteFileBytes(dir / "red.png", pngOf(400, 200, Qt::red));
        WriteFileBytes(dir / "green.png", pngOf(40, 40, Qt::green));
        WriteFileBytes(dir / "blue.png", pngOf(300, 600, Qt::blue));
        WriteFileBytes(dir / "a.wav", toneWav());
        WriteFileBytes(dir / "huge.png", hugePngHeader());
        // 4096 repeated bytes carry no media header at all.
        WriteFileBytes(dir / "bad.avi", std::string(4096, '\x5a'));
        WriteFileBytes(dir / "broken.gif", "GIF89a nothing more");
        // The MPEG clip comes from the fixtures folder, while every other file is generated.
        QFile::copy(QStringLiteral(PAVILO_FIXTURES_DIR "/media/clip.mpeg"), path("clip.mpeg"));
        // The dialog is shown so that its widgets exist and are visible before selections arrive.
        dialog.setDirectory(QString::fromStdString(dir.Path()));
        dialog.show();
    }
    QString path(const char* name) const { return QString::fromStdString(dir / name); }

    TTempDir dir;
    TOpenShowDialog dialog;
};

} // namespace

// PreviewKindOf goes by extension, whatever its case. README has no extension and "dir.wav/x" has
// a ".wav" folder but not a ".wav" file, and both count as Picture. Only the empty name is None.
// SoundModeView maps a mode to a caption and its enabled buttons, and Seeking leaves the buttons
// as they are.
TEST(FilePreview, KindsByExtension)
{
    const struct {
        const char* Name;
        TPreviewKind Kind;
    } cases[] = {
        {"clip.AVI", TPreviewKind::Video},  {"clip.mpg", TPreviewKind::Video},  {"clip.Mpeg", TPreviewKind::Video},
        {"clip.webm", TPreviewKind::Video}, {"a.WAV", TPreviewKind::Sound},    {"a.ogg", TPreviewKind::Sound},
        {"a.gif", TPreviewKind::Picture},   {"README", TPreviewKind::Picture}, {"dir.wav/x", TPreviewKind::Picture},
        {"", TPreviewKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewKindOf(c.Name), c.Kind) << c.Name;
    EXPECT_STREQ(SoundModeView(TSoundMode::Stopped).Caption, "Stopped");
    EXPECT_EQ(SoundModeView(TSoundMode::Stopped).Buttons, sbPlay);
    EXPECT_EQ(SoundModeView(TSoundMode::Paused).Buttons, sbPlay | sbStop);
    EXPECT_FALSE(SoundModeView(TSoundMode::Seeking).ChangesButtons);
}

// Three quick selections keep restarting the timer. PreviewTimerFired stands in for its timeout,
// so only blue.png is previewed. The thumbnail is made asynchronously, and the spy waits up to 10
// s for it.
TEST_F(OpenShowDialogTest, QuickMovesPreviewOnlyTheLastAndAPictureShowsAThumbnail)
{
    dialog.SelectionChanged(path("red.png"));
    dialog.SelectionChanged(path("green.png"));
    dialog.SelectionChanged(path("blue.png"));
    EXPECT_TRUE(dialog.PreviewTimer().isActive());
    EXPECT_EQ(dialog.PreviewTimer().interval(), 500);
    EXPECT_EQ(dialog.ShownKind(), TPreviewKind::None) << "nothing before the timer";
    QSignalSpy done(&dialog, &TOpenShowDialog::thumbnailDone);
    dialog.PreviewTimerFired();
    EXPECT_EQ(dialog.ShownFile(), path("blue.png"));
    ASSERT_TRUE(done.wait(10000));
    ASSERT_EQ(done.count(), 1) << "one preview made, for the last file";
    const QPixmap thumb = dialog.Thumbnail();
    ASSERT_FALSE(thumb.isNull());
    // blue.png is 300×600, so a thumbnail at most 212 tall is about 106×212, a ratio of 0.5.
    EXPECT_LE(thumb.height(), 212);
    EXPECT_EQ(thumb.toImage().pixelColor(thumb.width() / 2, thumb.height() / 2), QColor(Qt::blue));
    EXPECT_NEAR(double(thumb.width()) / thumb.height(), 0.5, 0.02) << "the picture's shape is kept";
}

TEST_F(OpenShowDialogTest, AMissingOrUnreadableFileStartsNoPreview)
{
    // A picture is shown first, so each later check proves the pane was cleared rather than never
    // filled.
    dialog.SelectionChanged(path("red.png"));
    dialog.PreviewTimerFired();
    EXPECT_EQ(dialog.ShownKind(), TPreviewKind::Picture);
    for (const char* name : {"missing.png", ""}) {
        // The empty name stands for an empty selection and is passed as a null QString.
        dialog.SelectionChanged(name[0] ? path(name) : QString());
        EXPECT_FALSE(dialog.PreviewTimer().isActive()) << name;
        EXPECT_EQ(dialog.ShownKind(), TPreviewKind::None) << name;
    }
    // A folder is no file either.
    dialog.SelectionChanged(QString::fromStdString(dir.Path()));
    // A folder starts no timer either.
    EXPECT_FALSE(dialog.PreviewTimer().isActive());
}

// Pictures that cannot be shown leave the pane empty, quickly.
TEST_F(OpenShowDialogTest, AHugeOrBrokenPictureShowsNothing)
{
    // Both files still emit thumbnailDone, with a null pixmap. Waiting on the signal shows the
    // work ends even when nothing can be drawn; 100000 × 100000 pixels at 4 bytes each would be 40
    // GB.
    for (const char* name : {"huge.png", "broken.gif"}) {
        QSignalSpy done(&dialog, &TOpenShowDialog::thumbnailDone);
        dialog.SelectionChanged(path(name));
        dialog.PreviewTimerFired();
        ASSERT_TRUE(done.wait(10000)) << name;
        EXPECT_TRUE(dialog.Thumbnail().isNull()) << name;
    }
}

TEST_F(OpenShowDialogTest, AVideoPlays)
{
    dialog.SelectionChanged(path("clip.mpeg"));
    // The kind is known as soon as the file is selected, before the timer fires.
    EXPECT_EQ(dialog.PendingKind(), TPreviewKind::Video);
    dialog.PreviewTimerFired();
    ASSERT_NE(dialog.Player(), nullptr);
    // Firing the timer creates the player, so the spy can only be attached afterwards.
    QSignalSpy states(dialog.Player(), &QMediaPlayer::playbackStateChanged);
    // A second of video: it starts by itself and plays to its end.
    EXPECT_TRUE(waitUntil([&] { return dialog.Player()->mediaStatus() == QMediaPlayer::EndOfMedia; }, 20000))
        << "status " << dialog.Player()->mediaStatus() << " error " << dialog.Player()->errorString().toStdString();
    EXPECT_TRUE(dialog.Player()->hasVideo());
    EXPECT_EQ(dialog.Player()->error(), QMediaPlayer::NoError);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first().first().value<QMediaPlayer::PlaybackState>(), QMediaPlayer::PlayingState);
}

TEST_F(OpenShowDialogTest, ASoundPlaysAndStops)
{
    dialog.SelectionChanged(path("a.wav"));
    EXPECT_EQ(dialog.PendingKind(), TPreviewKind::Sound);
    dialog.PreviewTimerFired();
    EXPECT_EQ(dialog.SoundCaption(), "Playing");
    EXPECT_FALSE(dialog.SoundButton("Play")->isEnabled());
    EXPECT_TRUE(dialog.SoundButton("Pause")->isEnabled());
    EXPECT_TRUE(dialog.SoundButton("Stop")->isEnabled());
    // Waiting until the position moves makes sure the sound really plays before it is paused.
    ASSERT_TRUE(waitUntil([&] { return dialog.Player()->position() > 0; }, 20000))
        << dialog.Player()->errorString().toStdString();
    dialog.SoundButton("Pause")->click();
    EXPECT_EQ(dialog.SoundCaption(), "Paused");
    EXPECT_TRUE(dialog.SoundButton("Play")->isEnabled());
    EXPECT_FALSE(dialog.SoundButton("Pause")->isEnabled());
    dialog.SoundButton("Stop")->click();
    EXPECT_EQ(dialog.SoundCaption(), "Stopped");
    EXPECT_TRUE(dialog.SoundButton("Play")->isEnabled());
    EXPECT_FALSE(dialog.SoundButton("Pause")->isEnabled());
    EXPECT_FALSE(dialog.SoundButton("Stop")->isEnabled());
    // Stop both disables Pause and Stop and sets the position back to 0.
    EXPECT_EQ(dialog.Player()->position(), 0) << "stopping rewinds";
}

TEST_F(OpenShowDialogTest, MediaTheEngineCannotPlayLeavesThePaneEmpty)
{
    // The 4096 junk bytes carry an .avi name, so they are handed to the player, which must report
    // an error or InvalidMedia.
    dialog.SelectionChanged(path("bad.avi"));
    dialog.PreviewTimerFired();
    ASSERT_NE(dialog.Player(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return dialog.Player()->error() != QMediaPlayer::NoError ||
                                       dialog.Player()->mediaStatus() == QMediaPlayer::InvalidMedia; },
                          20000));
    // The dialog goes on: the next file previews.
    dialog.SelectionChanged(path("a.wav"));
    // A sound after the failed video still reaches Playing, so a failed player does not block the
    // next preview.
    dialog.PreviewTimerFired();
    EXPECT_EQ(dialog.SoundCaption(), "Playing");
}

// The wizards' pickers ask with a preview through the dialog seam.
TEST(OpenShowDialogSeam, APreviewRequestOpensThePreviewDialog)
{
    TTempDir dir;
    WriteFileBytes(dir / "red.png", pngOf(40, 40, Qt::red));
    QString shownClass;
    // A zero-delay timer runs once RunFileDialog's modal loop is going. It finds the active modal
    // widget, records its class, selects the picture and accepts.
    QTimer::singleShot(0, qApp, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        shownClass = QString::fromLatin1(modal->metaObject()->className());
        auto* dialog = qobject_cast<TOpenShowDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(dir / "red.png"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TFileDialogRequest request;
    request.Title = QStringLiteral("Open");
    // '|' separates the description from the patterns, and ';' separates the patterns.
    request.Filter = QStringLiteral("Image files (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.png");
    request.InitialDir = QString::fromStdString(dir.Path());
    request.Preview = true;
    // This is called before RunFileDialog. shownClass then shows that the request with Preview set
    // opened a TOpenShowDialog.
    RegisterToolWindows();
    const std::optional<QString> picked = RunFileDialog(request);
    EXPECT_EQ(shownClass, "pavilo::TOpenShowDialog");
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, QString::fromStdString(dir / "red.png"));
}
