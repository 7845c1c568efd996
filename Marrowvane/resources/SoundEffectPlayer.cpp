/*
 * Turns the effect's playing and status changes into a single ended() signal.
 */
#include "Marrowvane/resources/SoundEffectPlayer.h"

SoundEffectPlayer::SoundEffectPlayer(const QUrl& source, QObject* parent) : SoundPlayer(parent) {
    connect(&effect_, &QSoundEffect::playingChanged, this, [this] {
        // Not playing counts as the end only after playback was seen to start.
        if (effect_.isPlaying())
            hasStarted_ = true;
        else if (hasStarted_)
            endOnce();
    });
    connect(&effect_, &QSoundEffect::statusChanged, this, [this] {
        if (effect_.status() == QSoundEffect::Error)
            endOnce();
    });
    // Set after both connections, so an error raised while loading is not missed.
    effect_.setSource(source);
}

void SoundEffectPlayer::setVolume(float volume) {
    effect_.setVolume(volume);
}

void SoundEffectPlayer::play() {
    // Before the file is loaded this queues the play; it starts once loading ends.
    effect_.play();
}

void SoundEffectPlayer::endOnce() {
    if (hasEnded_)
        return;
    hasEnded_ = true;
    emit ended();
}
