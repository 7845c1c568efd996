/*
 * Checks that sound effects overlap, obey the stored on/off setting and let go of their players,
 * and that haptic feedback comes after its sound. The fixture installs a factory of fake players
 * that end only on request, and both fakes append to one event list, which makes the order of
 * sound and haptic comparable. Effects are reached through static functions and outlive a test, so
 * the fixture has to end leftover players and reset both the factory and the setting. The resource
 * tests at the end use no fixture and work with the bundled WAV files and real players.
 */
#include "EventLoop.h"

#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/resources/Sound.h"
#include "Marrowvane/resources/SoundPlayer.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace {

// Plays nothing; the test ends it when it likes.
class FakePlayer : public SoundPlayer {
public:
    explicit FakePlayer(std::vector<std::string>* events) : events_(events) {}
    void setVolume(float value) override { volume = value; }
    void play() override {
        isPlaying = true;
        events_->push_back("sound");
    }
    // Raises the signal on which the effect drops this player from its count.
    void end() { emit ended(); }

    float volume = 1.0f;
    bool isPlaying = false;

private:
    // Borrowed from the fixture, which owns the one list that both fakes write to.
    std::vector<std::string>* events_;
};

class RecordingPerformer : public appkit::HapticFeedbackPerformer {
public:
    explicit RecordingPerformer(std::vector<std::string>* events) : events_(events) {}
    void perform(appkit::HapticFeedbackPattern, appkit::HapticPerformanceTime time) override {
        // Only an explicit "now" is told apart; any other time, the default included, is logged as
        // plain "haptic".
        events_->push_back(time == appkit::HapticPerformanceTime::now ? "haptic now" : "haptic");
    }

private:
    std::vector<std::string>* events_;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sound::setPlayerFactoryForTesting([this](const QUrl& source) -> std::unique_ptr<SoundPlayer> {
            sources.push_back(source);
            auto player = std::make_unique<FakePlayer>(&events);
            // Ownership leaves with the return value, so the fixture keeps only a watching pointer
            // that turns null when the player is deleted.
            players.push_back(player.get());
            return player;
        });
        // With the key absent the setting falls back to its default, which is on: the first test
        // plays without storing anything.
        defaults::UserDefaults::standard().removeObjectForKey("isSoundFXEnabled");
    }

    void TearDown() override {
        // A player still running would be counted by the next test that uses the same effect, so
        // the ones left are ended here.
        for (const QPointer<FakePlayer>& player : players) {
            if (player)
                player->end();
        }
        // The factory captures the fixture and must not outlive it, or a later play would write
        // into destroyed vectors.
        Sound::setPlayerFactoryForTesting(nullptr);
        defaults::UserDefaults::standard().removeObjectForKey("isSoundFXEnabled");
    }

    std::vector<QUrl> sources;
    // Players dropped unplayed, or deleted once ended, read as null.
    std::vector<QPointer<FakePlayer>> players;
    std::vector<std::string> events;
};

TEST_F(SoundTest, QuickRepeatsPlayTogetherUntilEachHasEnded) {
    Sound& click = Sound::click();
    click.play();
    click.play();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_TRUE(players[0]->isPlaying && players[1]->isPlaying);
    EXPECT_FLOAT_EQ(players[0]->volume, 0.6f);
    EXPECT_EQ(click.playerCount(), 2u);

    players[0]->end();
    EXPECT_EQ(click.playerCount(), 1u);
    // The object is still reached through its QPointer, so removal from the count comes before
    // deletion, and a repeated end must not lower the count again.
    players[0]->end();  // already removed
    EXPECT_EQ(click.playerCount(), 1u);
    players[1]->end();
    EXPECT_EQ(click.playerCount(), 0u);
}

TEST_F(SoundTest, EffectsOffPlaysNothingAndOnAgainPlaysAtTheNextRequest) {
    defaults::UserDefaults::standard().setBool("isSoundFXEnabled", false);
    Sound::click().play();
    Sound::tick().play();
    Sound::success().play();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Sound::success().playerCount(), 0u);

    defaults::UserDefaults::standard().setBool("isSoundFXEnabled", true);
    Sound::success().play();
    // Exactly one entry: the three requests made while effects were off were dropped, not saved up
    // for later.
    EXPECT_EQ(events, std::vector<std::string>{"sound"});
    EXPECT_EQ(sources.back(), QUrl("qrc:/sounds/success.wav"));
}

TEST_F(SoundTest, PlayerThatCannotBeMadePlaysNothing) {
    Sound::setPlayerFactoryForTesting([](const QUrl&) { return nullptr; });
    Sound::tick().play();
    EXPECT_EQ(Sound::tick().playerCount(), 0u);
}

TEST_F(SoundTest, HapticFeedbackFollowsTheOptionalSound) {
    RecordingPerformer performer(&events);
    const HapticFeedbackManager haptic(performer);
    // Without a sound the haptic is still performed, at the default time.
    haptic.perform(nullptr);
    haptic.perform(&Sound::click(), appkit::HapticPerformanceTime::now);
    // The first call adds "haptic"; the second adds "sound" and then "haptic now".
    EXPECT_EQ(events, (std::vector<std::string>{"haptic", "sound", "haptic now"}));

    defaults::UserDefaults::standard().setBool("isSoundFXEnabled", false);
    haptic.perform(&Sound::click());
    // Muting affects the sound alone: the haptic becomes the fourth entry after the three above.
    EXPECT_EQ(events.back(), "haptic");
    EXPECT_EQ(events.size(), 4u);
}

// The effects are built into the application: short uncompressed WAV files.
TEST(SoundResourcesTest, EveryEffectIsAShortWAVResource) {
    for (const char* name : {"click", "tick", "success"}) {
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // Bytes 0 to 3 hold RIFF, bytes 4 to 7 a length that differs by file, and bytes 8 to 11
        // WAVE.
        const QByteArray header = file.read(12);
        EXPECT_TRUE(header.startsWith("RIFF") && header.mid(8, 4) == "WAVE") << name;
        EXPECT_LT(file.size(), 100 * 1024) << name;
    }
}

// Whatever the machine offers (here usually no audio device), a real player loads the
// effect, plays or gives up, and is let go: clicks never pile up players.
TEST(SoundResourcesTest, RealPlayersAreLetGoOnceTheyHaveEndedOrFailed) {
    Sound::click().play();
    Sound::success().play();
    EXPECT_TRUE(runEventLoopUntil([] { return Sound::click().playerCount() == 0 && Sound::success().playerCount() == 0; },
                                  std::chrono::seconds(10)))
        << Sound::click().playerCount() << " click and " << Sound::success().playerCount() << " success players kept";
}

} // namespace
