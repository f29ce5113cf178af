/*
 * Builds the presenter's window over a TFullScreenView and keeps it in step with the show. Follow
 * reads the player's node and root to fill the title, position, notes and next title. A 500 ms
 * timer refreshes the clock, times and pictures while the window is visible. The talk's time is
 * kept in steady-clock milliseconds from Now, as a start, a pause moment and the total paused
 * time. A per-document target in minutes is read from and written to the settings store under the
 * presentation's file name.
 */
#include "playback/ui/PresenterConsole.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTime>
#include <QVBoxLayout>

#include <chrono>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "notes/NotesDocument.h"
#include "playback/ui/FullScreenView.h"
#include "web/ShowOrder.h"

namespace pavilo {

namespace {

// Where the target durations live, one value per presentation file.
std::string targetsKeyPath()
{
    // Each presentation's target is stored as one integer in this key, named by the document's
    // file name.
    return registry::ShowKeyPath() + "\\Targets";
}

// The notes as the presenter reads them: never a file or an address, so a
// document's notes read nothing of the user's.
class TNotesReader : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // A value that is not null, or the document reads a local file itself.
    QVariant loadResource(int type, const QUrl&) override
    {
        // Images get a transparent 1x1 picture and every other resource an empty string, so
        // nothing is ever fetched from a path or an address.
        if (type == QTextDocument::ImageResource) {
            QImage none(1, 1, QImage::Format_ARGB32);
            none.fill(Qt::transparent);
            return none;
        }
        return QString(QLatin1String(""));
    }
};

// Hours are not padded, minutes and seconds are, and milliseconds are cut off: 3725000 ms is 3725
// s, shown as "1:02:05".
QString durationText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QLabel* pictureLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(160, 120);
    // Ignored size policies let the layout size the box freely, so a large pixmap never makes the
    // window grow.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setStyleSheet(QStringLiteral("background:#000; border:1px solid #555; color:#bbb"));
    return label;
}

} // namespace

TPresenterConsole::TPresenterConsole(TFullScreenView& player)
    : QWidget(&player, Qt::Window | Qt::FramelessWindowHint), m_player(player)
{
    setObjectName(QStringLiteral("PresenterConsole"));
    setWindowTitle(tr("Presenter Console"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TPresenterConsole, QWidget#PresenterConsole { background:#1e1e1e; }"
                                 "QLabel { color:#e0e0e0; }"
                                 "QPushButton, QSpinBox { padding:4px 10px; }"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    setPalette(p);
    // Now must be set before m_startedAt is computed further down, which calls it.
    Now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };

    m_title = new QLabel(this);
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_title->setFont(big);
    m_current = pictureLabel(this, "CurrentPicture");
    m_next = pictureLabel(this, "NextPicture");
    m_nextTitle = new QLabel(this);
    m_nextTitle->setObjectName(QStringLiteral("NextTitle"));
    m_notes = new TNotesReader(this);
    m_notes->setObjectName(QStringLiteral("Notes"));
    m_notes->setReadOnly(true);
    m_notes->setOpenLinks(false);
    m_notes->setFocusPolicy(Qt::NoFocus);
    m_notes->setStyleSheet(QStringLiteral("QTextBrowser { background:#2a2a2a; color:#f0f0f0; border:none; }"));

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("Position"));
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("Elapsed"));
    m_remaining = new QLabel(this);
    m_remaining->setObjectName(QStringLiteral("Remaining"));
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("Clock"));
    for (QLabel* l : {m_position, m_elapsed, m_remaining, m_clock})
        l->setFont(big);
    m_pause = new QPushButton(tr("Pause"), this);
    m_pause->setObjectName(QStringLiteral("Pause"));
    auto* reset = new QPushButton(tr("Reset"), this);
    m_target = new QSpinBox(this);
    m_target->setObjectName(QStringLiteral("Target"));
    m_target->setRange(0, 600);
    m_target->setSuffix(tr(" min"));
    m_target->setSpecialValueText(tr("No target"));
    m_target->setToolTip(tr("The time this presentation should take"));
    auto* smaller = new QPushButton(QStringLiteral("A-"), this);
    smaller->setToolTip(tr("Smaller notes"));
    auto* larger = new QPushButton(QStringLiteral("A+"), this);
    larger->setToolTip(tr("Larger notes"));
    m_swap = new QPushButton(tr("Swap Screens"), this);
    m_swap->setObjectName(QStringLiteral("Swap"));
    auto* toShow = new QPushButton(tr("Show the Audience View"), this);
    toShow->setObjectName(QStringLiteral("ShowAudienceView"));
    // The buttons never take focus, so Space, Enter and the other show keys are not swallowed by a
    // focused button.
    for (QPushButton* b : {m_pause, reset, smaller, larger, m_swap, toShow})
        b->setFocusPolicy(Qt::NoFocus);
    // The target only takes focus when clicked, so the show keys reach the console until the
    // presenter picks the spin box.
    m_target->setFocusPolicy(Qt::ClickFocus);

    auto* nextCaption = new QLabel(tr("Next"), this);
    auto* notesCaption = new QLabel(tr("Notes"), this);
    auto* right = new QVBoxLayout;
    right->addWidget(nextCaption);
    right->addWidget(m_next, 3);
    right->addWidget(m_nextTitle);
    auto* notesBar = new QHBoxLayout;
    notesBar->addWidget(notesCaption);
    notesBar->addStretch();
    notesBar->addWidget(smaller);
    notesBar->addWidget(larger);
    right->addLayout(notesBar);
    right->addWidget(m_notes, 4);
    auto* stage = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_title);
    left->addWidget(m_current, 1);
    stage->addLayout(left, 3);
    stage->addLayout(right, 2);
    auto* status = new QHBoxLayout;
    status->addWidget(m_position);
    status->addSpacing(24);
    status->addWidget(m_elapsed);
    status->addWidget(m_pause);
    status->addWidget(reset);
    status->addSpacing(24);
    status->addWidget(m_target);
    status->addWidget(m_remaining);
    status->addStretch();
    status->addWidget(m_clock);
    status->addSpacing(24);
    status->addWidget(m_swap);
    status->addWidget(toShow);
    auto* keys = new QLabel(tr("Right, Space, N: next    Left, P: back    Home: first    B, W: blank    "
                               "number, Enter: go to page    O: overview    C: console or show    Esc: end"),
                            this);
    keys->setObjectName(QStringLiteral("Keys"));
    keys->setStyleSheet(QStringLiteral("color:#909090"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(stage, 1);
    layout->addLayout(status);
    layout->addWidget(keys);

    connect(m_pause, &QPushButton::clicked, this, [this] { SetPaused(!m_paused); });
    connect(reset, &QPushButton::clicked, this, &TPresenterConsole::ResetTime);
    connect(smaller, &QPushButton::clicked, this, [this] { ChangeNotesSize(-1); });
    connect(larger, &QPushButton::clicked, this, [this] { ChangeNotesSize(1); });
    connect(m_swap, &QPushButton::clicked, this, &TPresenterConsole::SwapRequested);
    connect(toShow, &QPushButton::clicked, this, &TPresenterConsole::ShowRequested);
    // Each change is written at once under the document's file name; with no store or no document
    // file it only updates the times.
    connect(m_target, qOverload<int>(&QSpinBox::valueChanged), this, [this](int minutes) {
        if (m_store && !documentKey().isEmpty())
            if (std::unique_ptr<TSettingsKey> key = m_store->OpenKey(targetsKeyPath(), true))
                key->WriteInteger(documentKey().toStdString(), minutes);
        updateTimes();
    });

    ClockTimer.setInterval(500);
    connect(&ClockTimer, &QTimer::timeout, this, &TPresenterConsole::ClockTimerFired);
    // The talk's time runs from the show's start.
    m_startedAt = player.ShowStartedAt() ? player.ShowStartedAt() : Now();
    // A step of 0 only sets the first notes size, from the window's font.
    ChangeNotesSize(0);
}

TPresenterConsole::~TPresenterConsole() = default;

void TPresenterConsole::SetSettingsStore(TSettingsStore* store)
{
    m_store = store;
    int minutes = 0;
    if (store && !documentKey().isEmpty())
        if (std::unique_ptr<TSettingsKey> key = store->OpenKey(targetsKeyPath(), false))
            minutes = key->ReadInteger(documentKey().toStdString()).value_or(0);
    // Blocks valueChanged so that loading a stored value does not write it back at once.
    const QSignalBlocker quiet(m_target);
    // Missing store, document or stored value all give 0, which the spin box shows as "No target".
    m_target->setValue(minutes);
    updateTimes();
}

QString TPresenterConsole::documentKey() const
{
    TNode* root = m_player.ShowRoot();
    const TFileNode* document = root ? DocumentOf(root) : nullptr;
    // An empty key means the targets of this show are not stored.
    return document ? QString::fromStdString(document->FileName()) : QString();
}

void TPresenterConsole::SetTargetMinutes(int minutes)
{
    m_target->setValue(minutes);
}

void TPresenterConsole::Follow()
{
    TNode* node = m_player.Node();
    const auto* pv = dynamic_cast<const TPVNode*>(node);
    m_title->setText(pv ? ShownText(pv->Title()) : QString());
    // Where the show stands in its order.
    TNode* root = m_player.ShowRoot();
    int position = 0, count = 0;
    // Walks the whole order from its first page, counting pages and noting the 1-based index of
    // the current node. The 100000 cap ends a walk whose steps never run out. A node not in the
    // order leaves position at 0, so only the page count is shown.
    for (TNode* n = ShowStepTarget(ssHome, node, root); n && count < 100000; n = ShowStepTarget(ssForward, n, root)) {
        ++count;
        if (n == node)
            position = count;
    }
    // English has no translation to give its singular.
    m_position->setText(position > 0 ? tr("Page %1 of %2").arg(position).arg(count)
                        : count == 1  ? tr("1 page")
                                      : tr("%n pages", nullptr, count));
    // The notes, as the notes view keeps them.
    std::string notes = pv ? pv->OutlineText().Text() : std::string();
    // Rich-text notes are converted the same way the notes view converts them, so both show the
    // same HTML.
    if (IsRichTextNotes(notes))
        notes = ConvertRichTextNotes(notes);
    m_notes->setHtml(QString::fromStdString(notes));
    TNode* next = ShowStepTarget(ssForward, node, root);
    const auto* nextPv = dynamic_cast<const TPVNode*>(next);
    m_nextTitle->setText(nextPv ? ShownText(nextPv->Title()) : tr("End of show"));
    updatePictures();
    updateTimes();
}

void TPresenterConsole::SetPaused(bool paused)
{
    if (paused == m_paused)
        return;
    // Pausing remembers the moment. Resuming adds the paused span to m_pausedFor: paused at 10000
    // and resumed at 25000 adds 15000.
    if (paused)
        m_pausedAt = Now();
    else
        m_pausedFor += Now() - m_pausedAt;
    m_paused = paused;
    m_pause->setText(paused ? tr("Resume") : tr("Pause"));
    updateTimes();
}

void TPresenterConsole::ResetTime()
{
    m_startedAt = Now();
    m_pausedFor = 0;
    // Setting m_pausedAt as well means a reset while paused shows 0 until the presenter resumes.
    m_pausedAt = m_startedAt;
    updateTimes();
}

qint64 TPresenterConsole::ElapsedMs() const
{
    // While paused, time stops at the pause moment. The clamp keeps a Now earlier than the start
    // from giving a negative time.
    const qint64 until = m_paused ? m_pausedAt : Now();
    return std::max<qint64>(0, until - m_startedAt - m_pausedFor);
}

void TPresenterConsole::ChangeNotesSize(int steps)
{
    // The first call picks the size: a 9 pt window font gives max(14, 13) = 14. A font sized in
    // pixels reports -1, which also gives 14.
    if (m_notesPoints == 0)
        m_notesPoints = std::max(14, font().pointSize() + 4);
    // Each step is 2 points, kept between 8 and 72: from 14, three steps down gives 8 and a fourth
    // stays at 8.
    m_notesPoints = std::clamp(m_notesPoints + steps * 2, 8, 72);
    QFont f = m_notes->font();
    f.setPointSize(m_notesPoints);
    m_notes->setFont(f);
    // The document's default font is set too, because setHtml in Follow would otherwise render
    // with the document's own default.
    m_notes->document()->setDefaultFont(f);
}

void TPresenterConsole::ClockTimerFired()
{
    m_clock->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    updateTimes();
    updatePictures();
}

void TPresenterConsole::updateTimes()
{
    const qint64 elapsed = ElapsedMs();
    m_elapsed->setText(durationText(elapsed) + (m_paused ? tr(" (paused)") : QString()));
    const int minutes = m_target->value();
    if (minutes <= 0) {
        m_remaining->clear();
        return;
    }
    // Remaining time is rounded up to the second (left + 999), so 59001 ms left shows "0:01:00
    // left". Overtime is shown as a positive duration in red: a 30-minute target at 31 minutes
    // shows "0:01:00 over".
    const qint64 left = qint64(minutes) * 60000 - elapsed;
    m_remaining->setText(left >= 0 ? tr("%1 left").arg(durationText(left + 999))
                                   : tr("%1 over").arg(durationText(-left)));
    m_remaining->setStyleSheet(left >= 0 ? QString() : QStringLiteral("color:#ff6060"));
}

void TPresenterConsole::updatePictures()
{
    // Grabbing the audience picture is skipped while the console is hidden.
    if (!isVisible())
        return;
    // What the audience sees, scaled into its box.
    const QPixmap shown = m_player.AudiencePicture();
    // A null audience picture keeps the last picture shown rather than blanking the box.
    if (!shown.isNull())
        m_current->setPixmap(shown.scaled(m_current->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QPixmap next = m_player.NextPagePicture();
    // Without a prepared next page, the box shows the next title as text, which also clears any
    // earlier pixmap.
    if (next.isNull())
        m_next->setText(m_nextTitle->text());
    else
        m_next->setPixmap(next.scaled(m_next->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPresenterConsole::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only while the console is shown; hideEvent stops it.
    ClockTimer.start();
    Follow();
    // Fired once at once, so the clock and pictures do not wait for the first 500 ms tick.
    ClockTimerFired();
}

void TPresenterConsole::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ClockTimer.stop();
}

void TPresenterConsole::closeEvent(QCloseEvent* event)
{
    // Closing the console ends the show, as closing the show's window does.
    event->ignore();
    // The close is left to the player, which owns this window as its child.
    m_player.close();
}

} // namespace pavilo
