/*
 * Drives one playback engine and shows its output. playFile starts a file and sets up the name,
 * length and slider; the engine then sends frames to one of three slots, which draw them and pass
 * the time stamp through reportPosition to the time label and slider. The buttons and slider act
 * on the engine, and slot_updateButtonStatus then redraws the buttons from its state. The sound
 * button is different: it follows m_audioOn, which is matched to one engine sound run by number.
 * Frames can arrive after a stop, so each frame slot first checks showsFrames.
 */
#include "TQ_MP4PlayerWnd.h"

#include "KMP4Player.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQ_MP4PlayerWnd.h"

#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMutexLocker>
#include <QPixmap>

namespace {

// The JPEG and RGB24 slots draw into a label, the YUV slot into the surface; slot_openFileSucceed
// picks the page to match.
const int kPageImage = 0;
const int kPageYuv = 1;

// The YUV and RGB24 slots test this with opposite sense, so at any setting just one of the two
// draws.
bool rgbAllowed()
{
    return TQ_AppManager::getInstance()->isAllowRGB();
}

} // namespace

TQ_MP4PlayerWnd::TQ_MP4PlayerWnd(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::TQ_MP4PlayerWnd)
{
    ui->setupUi(this);
    initPlayer();
    initLabels();
    initConnections();
    applyStyleSheet();
}

// ui is set to null because changeEvent tests it before use. The engine was created without a
// parent, so it has to be deleted here.
TQ_MP4PlayerWnd::~TQ_MP4PlayerWnd()
{
    delete ui;
    ui = nullptr;
    delete m_player; // stops audio and video and joins both threads
    m_player = nullptr;
}

void TQ_MP4PlayerWnd::initPlayer()
{
    m_pauseToggle = false;
    m_audioOn = false;
    // With Qt's default connection type, signals emitted on an engine thread are queued to this
    // widget's thread, so the slots below may touch widgets.
    m_player = new KMP4Player(nullptr);
    connect(m_player, &KMP4Player::sig_getTotalTime, this, &TQ_MP4PlayerWnd::slot_getTotalTime);
    connect(m_player, &KMP4Player::sig_oneFrameJPEG, this, &TQ_MP4PlayerWnd::slot_oneFrameJPEG);
    connect(m_player, &KMP4Player::sig_oneFrameYUV, this, &TQ_MP4PlayerWnd::slot_oneFrameYUV);
    connect(m_player, &KMP4Player::sig_oneFrameRGB24, this, &TQ_MP4PlayerWnd::slot_oneFrameRGB24);
    connect(m_player, &KMP4Player::sig_openFileSucceed, this, &TQ_MP4PlayerWnd::slot_openFileSucceed);
    connect(m_player, &KMP4Player::sig_videoStatusChanged, this, &TQ_MP4PlayerWnd::slot_videoStatusChanged);
    connect(m_player, &KMP4Player::sig_videoStreamFinished, this, &TQ_MP4PlayerWnd::slot_videoStreamFinished);
    // The sound's own reports, in order: an output that was lost, or never
    // opened, shows off.
    connect(m_player, &KMP4Player::sig_audioRunStatusChanged, this, &TQ_MP4PlayerWnd::slot_audioRunStatusChanged);
}

void TQ_MP4PlayerWnd::initLabels()
{
    ui->label_top_left->clear();
    ui->label_current_time->clear();
    ui->label_top_right->clear();
    ui->label_total_time->clear();
}

void TQ_MP4PlayerWnd::initConnections()
{
    connect(ui->pushButton_audio, &QPushButton::pressed, this, &TQ_MP4PlayerWnd::slot_btnAudioClicked);
    connect(ui->pushButton_next, &QPushButton::pressed, this, &TQ_MP4PlayerWnd::slot_btnNextClicked);
    connect(ui->pushButton_pre, &QPushButton::pressed, this, &TQ_MP4PlayerWnd::slot_btnPreClicked);
    connect(ui->pushButton_start, &QPushButton::pressed, this, &TQ_MP4PlayerWnd::slot_btnStartClicked);
    connect(this, &TQ_MP4PlayerWnd::sig_updateTimeProgress, this, &TQ_MP4PlayerWnd::slot_updateTimeProgress);
    connect(ui->horizontalSlider, &QSlider::sliderPressed, this, &TQ_MP4PlayerWnd::slot_sliderProgressPressed);
    connect(ui->horizontalSlider, &QSlider::sliderReleased, this, &TQ_MP4PlayerWnd::slot_sliderProgressRelease);
    connect(ui->horizontalSlider, &QSlider::valueChanged, this, &TQ_MP4PlayerWnd::slot_sliderProgressValueChanged);
}

void TQ_MP4PlayerWnd::applyStyleSheet()
{
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("mp4player.css"), true);
}

// On failure it returns before any label, the slider or m_filePath is changed. The file's length
// is read only after StartVideo has succeeded.
bool TQ_MP4PlayerWnd::playFile(const char *path)
{
    if (!m_player)
        return false;
    if (!m_player->StartVideo(path)) {
        TQ_AppManager::getInstance()->showTips(tr("Play video failed!"));
        return false;
    }
    const int duration = m_player->fileInfo().nDurationInSecond;
    slot_getTotalTime(duration);
    // The slider counts whole seconds, so its value can go to Seek unchanged: a file of 125
    // seconds gives the range 0 to 125.
    ui->horizontalSlider->setRange(0, duration);
    m_filePath = QString::fromUtf8(path);
    // For "C:/rec/a.mp4" the last slash is at 6, so the label shows the text from 7, "a.mp4".
    // Without a separator both searches give -1 and the whole path is shown.
    const int cut = std::max(m_filePath.lastIndexOf(QLatin1Char('/')), m_filePath.lastIndexOf(QDir::separator()));
    ui->label_top_left->setText(m_filePath.mid(cut + 1));
    slot_updateVideoButtonStatus(false);
    return true;
}

// m_filePath is kept, since replay() starts that file again after this stop.
void TQ_MP4PlayerWnd::stopPlay()
{
    if (m_player)
        m_player->StopVideo();
    slot_updateButtonStatus();
}

void TQ_MP4PlayerWnd::replay()
{
    stopPlay();
    if (m_player)
        m_player->StartVideo(m_filePath.toUtf8().constData());
    slot_updateVideoButtonStatus(false);
}

void TQ_MP4PlayerWnd::slot_btnStartClicked()
{
    if (!m_player)
        return;
    // After the end of the file there is nothing to resume, so the press starts the file over;
    // otherwise it flips between pause and play.
    if (!m_player->IsVideoPlaying() && m_player->isEndOfFile()) {
        replay();
    } else {
        m_pauseToggle = !m_pauseToggle;
        m_player->SetPause(m_pauseToggle);
    }
    slot_updateButtonStatus();
}

void TQ_MP4PlayerWnd::slot_btnAudioClicked()
{
    if (!m_player)
        return;
    // The button stands for what it shows: on while the sound starts or
    // plays, until the engine reports it ended.
    if (m_audioOn) {
        m_player->StopAudio();
        m_audioOn = false;
        // Zero matches no run, so a report still queued from the sound just stopped cannot change
        // the button.
        m_audioRun = 0;
    } else {
        // Refused, the sound stays off; started, the engine opens its output
        // a moment later on its audio thread and reports off if it cannot.
        m_audioOn = m_player->StartAudio();
        m_audioRun = m_audioOn ? m_player->audioRun() : 0;
    }
    slot_updateButtonStatus();
}

void TQ_MP4PlayerWnd::slot_audioStatusChanged(int nStatus)
{
    m_audioOn = nStatus != 0;
    slot_updateAudioButtonStatus(m_audioOn);
}

void TQ_MP4PlayerWnd::slot_audioRunStatusChanged(int run, int nStatus)
{
    // If run 3 reports its end after run 4 has started, 3 differs from 4 and the button stays on.
    if (run != 0 && run == m_audioRun)
        slot_audioStatusChanged(nStatus);
}

void TQ_MP4PlayerWnd::slot_btnPreClicked()
{
    emit sig_btnPreClicked();
}

void TQ_MP4PlayerWnd::slot_btnNextClicked()
{
    emit sig_btnNextClicked();
}

void TQ_MP4PlayerWnd::slot_sliderProgressPressed()
{
    if (!m_player)
        return;
    // Set before the pause, so that position updates arriving during the drag leave the handle
    // where the user holds it.
    m_sliderHeld = true;
    m_player->SetPause(true);
    slot_updateButtonStatus();
}

void TQ_MP4PlayerWnd::slot_sliderProgressRelease()
{
    m_sliderHeld = false;
    if (!m_player)
        return;
    // Seek comes before the pause is lifted, so playback resumes from the new position. Dragging
    // itself does not seek.
    m_player->Seek(ui->horizontalSlider->value());
    m_player->SetPause(false);
    slot_updateButtonStatus();
}

void TQ_MP4PlayerWnd::slot_openFileSucceed(int nVideoAVCodecID, int, int, int, int, int, int, int, int)
{
    m_videoCodec = nVideoAVCodecID;
    // Codec id 1 gets the image page whatever the RGB setting; another id gets the YUV page only
    // while RGB is not allowed.
    const bool yuv = nVideoAVCodecID != 1 && !rgbAllowed();
    ui->stackedWidget_middle->setCurrentIndex(yuv ? kPageYuv : kPageImage);
}

void TQ_MP4PlayerWnd::slot_getTotalTime(int nTotalTime)
{
    ui->label_total_time->setText(formatSecondsHMS(nTotalTime));
}

void TQ_MP4PlayerWnd::slot_videoStatusChanged(int)
{
    // The status argument is ignored; the buttons are drawn from what the engine says now.
    slot_updateButtonStatus();
}

void TQ_MP4PlayerWnd::slot_videoStreamFinished()
{
    stopPlay();
}

// True also means m_player is not null, which reportPosition relies on.
bool TQ_MP4PlayerWnd::showsFrames() const
{
    return m_player && m_player->IsVideoPlaying();
}

void TQ_MP4PlayerWnd::slot_oneFrameYUV(QByteArray yuvData, int nLength, int nWidth, int nHeight, int nTimeStamp)
{
    if (rgbAllowed() || !showsFrames())
        return;
    // The surface reads a whole I420 picture.
    if (nLength < nWidth * nHeight * 3 / 2 || yuvData.size() < nLength)
        return;
    {
        QMutexLocker l(&m_frameMutex);
        ui->widget_yuv->OnReadDataYUV(yuvData, nWidth, nHeight);
    }
    reportPosition(nTimeStamp);
}

void TQ_MP4PlayerWnd::slot_oneFrameRGB24(QByteArray rgb24Data, int nLength, int nWidth, int nHeight, int nTimeStamp)
{
    if (!rgbAllowed() || !showsFrames())
        return;
    {
        QMutexLocker l(&m_frameMutex);
        // Shown only when the copy holds the whole picture.
        const qint64 needed = 3LL * nWidth * nHeight;
        if (nWidth > 0 && nHeight > 0 && nLength >= needed && rgb24Data.size() >= needed) {
            // The row length is passed because QImage otherwise expects rows padded to 4 bytes: 5
            // pixels take 15 bytes here, not 16. The image only points into rgb24Data, and the
            // pixmap made from it holds its own copy.
            const QImage image(reinterpret_cast<const uchar *>(rgb24Data.constData()), nWidth, nHeight, 3 * nWidth,
                               QImage::Format_RGB888);
            ui->label_center_bg->setPixmap(QPixmap::fromImage(image));
        }
    }
    reportPosition(nTimeStamp);
}

void TQ_MP4PlayerWnd::slot_oneFrameJPEG(QByteArray jpegData, int nLength, int nTimeStamp)
{
    if (!showsFrames())
        return;
    {
        QMutexLocker l(&m_frameMutex);
        // Takes the smaller of the stated length and the real size, so decoding cannot run past
        // the array.
        const QImage image = QImage::fromData(reinterpret_cast<const uchar *>(jpegData.constData()),
                                              std::min(nLength, jpegData.size()), "JPEG");
        // The decoded picture must be at least as large as its compressed data. At 4 bytes a
        // pixel, 640 x 480 gives 1228800 bytes, well above a JPEG of 50000.
        if (!image.isNull() && image.sizeInBytes() >= nLength)
            ui->label_center_bg->setPixmap(QPixmap::fromImage(image));
    }
    reportPosition(nTimeStamp);
}

void TQ_MP4PlayerWnd::reportPosition(int timeStamp)
{
    emit sig_updateTimeProgress(m_player->positionOf(timeStamp));
}

void TQ_MP4PlayerWnd::slot_updateTimeProgress(int second)
{
    ui->label_current_time->setText(formatSecondsHMS(second));
    // The time label keeps running during a drag. Setting the value here causes no seek, because
    // the slot on valueChanged is empty.
    if (!m_sliderHeld)
        ui->horizontalSlider->setValue(second);
}

void TQ_MP4PlayerWnd::slot_updateButtonStatus()
{
    if (!m_player)
        return;
    // The start picture stands for both stopped and paused, the two states in which nothing moves.
    slot_updateVideoButtonStatus(!m_player->IsVideoPlaying() || m_player->isPaused());
    slot_updateAudioButtonStatus(m_audioOn);
}

// True shows what a press would do, start; for the sound button below, true shows the present
// state, sound on.
void TQ_MP4PlayerWnd::slot_updateVideoButtonStatus(bool bStart)
{
    setButtonPicture(ui->pushButton_start, bStart ? QStringLiteral("sd_start.png") : QStringLiteral("sd_stop.png"));
}

void TQ_MP4PlayerWnd::slot_updateAudioButtonStatus(bool bStart)
{
    setButtonPicture(ui->pushButton_audio,
                     bStart ? QStringLiteral("audio_open_30.png") : QStringLiteral("audio_close_30.png"));
}

void TQ_MP4PlayerWnd::setButtonPicture(QWidget *button, const QString &file)
{
    setSkinBorderImage(button, file);
    button->setFixedSize(30, 30);
}

void TQ_MP4PlayerWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && ui)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
