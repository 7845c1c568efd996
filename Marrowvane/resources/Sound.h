#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class SoundPlayer;

// One of the application's three sound effects, from its WAV resource. Every play
// gets a new player, so quick repeats sound together; each player is kept until it
// has ended. "isSoundFXEnabled" (default on) is read at every play. Main thread only.
class Sound : public QObject {
    Q_OBJECT

public:
    static Sound& click();    // a choice in a menu, switch, type picker or settings toggle
    static Sound& tick();     // a step of the quality picker
    static Sound& success();  // the end of a conversion run

    // Plays the effect unless sound effects are off. Without an audio device or a
    // readable resource nothing plays and nothing is reported.
    void play();

    // Players started and not yet ended, in start order.
    std::size_t playerCount() const { return players_.size(); }

    // Makes the players (none: the effect cannot play). Replaced by tests; nullptr
    // restores the QSoundEffect players.
    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>(const QUrl& source)>;
    static void setPlayerFactoryForTesting(PlayerFactory factory);

private:
    explicit Sound(const QString& resourceName);
    void removePlayer(SoundPlayer* player);

    QUrl url_;
    std::vector<SoundPlayer*> players_;  // children of this object
};
