#pragma once

#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/resources/Sound.h"
#include "Marrowvane/resources/SoundPlayer.h"
#include "platform/appkit/HapticFeedbackPerformer.h"
#include "platform/defaults/UserDefaults.h"

#include <QFileInfo>

#include <string>
#include <vector>

// Records the feedback the option controls give, in order: the sound effects by name
// ("click", "tick"), each followed by "haptic". Nothing is played.
class FeedbackRecorder : public appkit::HapticFeedbackPerformer {
public:
    FeedbackRecorder() {
        defaults::UserDefaults::standard().removeObjectForKey("isSoundFXEnabled");
        Sound::setPlayerFactoryForTesting([this](const QUrl& source) -> std::unique_ptr<SoundPlayer> {
            events.push_back(QFileInfo(source.path()).baseName().toStdString());
            return nullptr;
        });
    }
    ~FeedbackRecorder() override { Sound::setPlayerFactoryForTesting(nullptr); }

    void perform(appkit::HapticFeedbackPattern, appkit::HapticPerformanceTime) override { events.push_back("haptic"); }

    HapticFeedbackManager manager() { return HapticFeedbackManager(*this); }
    long count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }

    std::vector<std::string> events;
};
