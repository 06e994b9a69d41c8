// The movie player module of the second monitor (see sale/forms/MoviePlayer.h).
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include "sale/forms/MoviePlayer.h"

namespace {

class MediaPlayer final : public MoviePlayer {
public:
    MediaPlayer(QWidget* parent, std::function<void()> onError)
        : m_video(new QVideoWidget(parent)), m_player(new QMediaPlayer) {
        m_player->setVideoOutput(m_video);
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_video,
                         [onError = std::move(onError)] {
                             if (onError) onError();
                         });
    }
    ~MediaPlayer() override {
        m_player->stop();
        // Either may still be delivering a signal.
        m_player->deleteLater();
        m_video->deleteLater();
    }
    QWidget* view() override { return m_video; }
    void play(const QString& file) override {
        m_player->setSource(QUrl::fromLocalFile(file));
        m_player->play();
    }
    bool stopped() const override {
        return m_player->playbackState() == QMediaPlayer::StoppedState;
    }

private:
    QVideoWidget* m_video;
    QMediaPlayer* m_player;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) MoviePlayer* quorinCreateMoviePlayer(
    QWidget* parent, std::function<void()>* onError) {
    // The FFmpeg backend comes with Qt Multimedia; the GStreamer one needs
    // plugins the terminal does not have.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return new MediaPlayer(parent, std::move(*onError));
}
