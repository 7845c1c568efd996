#include "Marrowvane/resources/Sound.h"

#include "Marrowvane/resources/SoundEffectPlayer.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>

// Resources of a static library must be registered by name before first use.
// (Q_INIT_RESOURCE declares a function, so this stays outside any namespace.)
static void registerSoundResources() {
    Q_INIT_RESOURCE(sounds);
}

namespace {

std::unique_ptr<SoundPlayer> makeSoundEffectPlayer(const QUrl& source) {
    if (QMediaDevices::audioOutputs().isEmpty() || !QFile::exists(QLatin1Char(':') + source.path()))
        return nullptr;
    return std::make_unique<SoundEffectPlayer>(source);
}

Sound::PlayerFactory& playerFactory() {
    static Sound::PlayerFactory factory = makeSoundEffectPlayer;
    return factory;
}

} // namespace

Sound::Sound(const QString& resourceName) : url_(QStringLiteral("qrc:/sounds/%1.wav").arg(resourceName)) {
    registerSoundResources();
}

// Made on first use and never released, like the players they keep.
Sound& Sound::click() {
    static Sound* sound = new Sound(QStringLiteral("click"));
    return *sound;
}

Sound& Sound::tick() {
    static Sound* sound = new Sound(QStringLiteral("tick"));
    return *sound;
}

Sound& Sound::success() {
    static Sound* sound = new Sound(QStringLiteral("success"));
    return *sound;
}

void Sound::setPlayerFactoryForTesting(PlayerFactory factory) {
    playerFactory() = factory ? std::move(factory) : PlayerFactory(makeSoundEffectPlayer);
}

void Sound::play() {
    std::unique_ptr<SoundPlayer> made = playerFactory()(url_);
    if (!made)
        return;
    if (!defaults::UserDefaults::standard().boolForKey(QStringLiteral("isSoundFXEnabled"), true))
        return;
    SoundPlayer* player = made.release();
    player->setParent(this);
    connect(player, &SoundPlayer::ended, this, [this, player] { removePlayer(player); });
    player->setVolume(0.6f);
    players_.push_back(player);
    player->play();
}

void Sound::removePlayer(SoundPlayer* player) {
    Q_ASSERT(QThread::currentThread() == thread());
    const auto it = std::find(players_.begin(), players_.end(), player);
    if (it == players_.end())
        return;
    players_.erase(it);
    // Deleted later: the player is still inside its ended() emission here.
    player->deleteLater();
}
