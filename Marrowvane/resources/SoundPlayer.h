#pragma once

#include <QObject>

// One playback of a sound effect. Sound makes a new player for every play and keeps
// it until ended(); tests put players of their own in its place.
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SoundPlayer() override;

    virtual void setVolume(float volume) = 0;
    // Returns at once; the sound plays on in the background.
    virtual void play() = 0;

signals:
    // Emitted once, when the sound has played to its end or could not be played.
    void ended();
};
