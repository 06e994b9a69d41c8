#pragma once
// The second monitor's advertisement movie player. Qt Multimedia and its
// codecs are large: they live in a module of their own beside the program,
// loaded the first time the second monitor plays a movie, never on the way
// to the login.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // The video area, a child of the parent it was made for.
    virtual QWidget* view() = 0;
    // Starts the file; the error callback is called when it cannot be played.
    virtual void play(const QString& file) = 0;
    // The movie ended, or never started.
    virtual bool stopped() const = 0;
};

// A player over parent, or nullptr when the player module is not there.
std::unique_ptr<MoviePlayer> CreateMoviePlayer(QWidget* parent, std::function<void()> onError);
