#pragma once

#include "Marrowvane/resources/SoundPlayer.h"

#include <QAudioDevice>  // qsoundeffect.h of Qt 6.4 uses it without including it
#include <QSoundEffect>
#include <QUrl>

// A player over QSoundEffect, which plays uncompressed WAV with low latency and needs
// no media backend.
class SoundEffectPlayer : public SoundPlayer {
    Q_OBJECT

public:
    explicit SoundEffectPlayer(const QUrl& source, QObject* parent = nullptr);

    void setVolume(float volume) override;
    void play() override;

private:
    void endOnce();

    QSoundEffect effect_;
    bool hasStarted_ = false;
    bool hasEnded_ = false;
};
