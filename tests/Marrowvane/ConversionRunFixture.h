#pragma once

#include "EventLoop.h"
#include "GatedConverter.h"

#include "Marrowvane/model/ConversionTask.h"
#include "Marrowvane/model/OutputDestination.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/RecordingWorkspace.h"
#include "platform/appkit/ScriptedAlertPresenter.h"
#include "platform/appkit/ScriptedOpenPanelPresenter.h"
#include "platform/bookmarks/Bookmarks.h"
#include "platform/defaults/UserDefaults.h"
#include "support/NumberedName.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A model in a throw-away settings store whose conversions, sound, alerts, panels,
// workspace and timer are all stand-ins the test controls.
class ConversionRunFixture : public ::testing::Test {
protected:
    struct DelayedCall {
        std::chrono::milliseconds delay;
        std::function<void()> call;
    };

    ConversionRunFixture() {
        // Must come before the ViewModel is built, so that the model starts on the temporary
        // settings file.
        defaults::UserDefaults::resetStandardForTesting(directory.filePath("settings.ini"));
        QCoreApplication::setApplicationVersion("1.0");
        model = std::make_unique<ViewModel>();
        model->setFileConverter(gate.converter());
        model->setSuccessSound([this] { ++soundsPlayed; });
        // The delay is recorded, not waited for: the call runs only if the test invokes it from
        // delayedCalls.
        model->setDelayedCall([this](std::chrono::milliseconds delay, std::function<void()> call) {
            delayedCalls.push_back({delay, std::move(call)});
        });
        model->setAlertPresenter(alerts);
        model->setWorkspace(workspace);
        model->setOpenPanelPresenter(panels);
        std::filesystem::create_directories(photos);
        std::filesystem::create_directories(output);
    }

    ~ConversionRunFixture() override {
        // Blocked conversions must end before the model's pool waits for them.
        gate.releaseAll();
        // Reset here, while the gate, counter and list that the model's callbacks reach through
        // `this` still exist.
        model.reset();
    }

    // Files f0.png ... listed in the model, in that order (not read from disk).
    std::vector<ImageFile> listFiles(int count) {
        std::vector<ImageFile> files;
        for (int index = 0; index < count; ++index) {
            files.emplace_back(photos / numberedName("f", index, ".png"), 100, Size{10, 10});
        }
        model->setFiles(files);
        return files;
    }

    void writeIntoChosenFolder() {
        model->setOutputDestination(OutputDestination::customDirectory(output, bookmarks::createBookmark(output)));
    }

    // Uses >= because several conversions may start between two checks. The result is false after
    // runEventLoopUntil's default 20 seconds, so callers should assert it.
    bool waitForStarts(std::size_t count) {
        return runEventLoopUntil([&] { return gate.started().size() >= count; });
    }
    bool waitForDone(std::size_t count) {
        return runEventLoopUntil([&] { return model->doneFiles().size() >= count; });
    }
    // The task is tested for null first, so this can be called before a run has made one.
    bool waitForRunEnd() {
        return runEventLoopUntil([&] { return model->task() && model->task()->isFinished(); });
    }

    static std::vector<std::string> names(const std::vector<ImageFile>& files) {
        std::vector<std::string> result;
        for (const ImageFile& file : files) {
            result.push_back(file.url.filename().string());
        }
        return result;
    }

    // The paths below are initialised from this directory, so it must stay declared before them.
    QTemporaryDir directory;
    const std::filesystem::path root{directory.path().toStdString()};
    const std::filesystem::path photos = root / "photos";
    const std::filesystem::path output = root / "out";
    GatedConverter gate;
    int soundsPlayed = 0;
    std::vector<DelayedCall> delayedCalls;
    std::shared_ptr<appkit::ScriptedAlertPresenter> alerts = std::make_shared<appkit::ScriptedAlertPresenter>();
    std::shared_ptr<appkit::RecordingWorkspace> workspace = std::make_shared<appkit::RecordingWorkspace>();
    std::shared_ptr<appkit::ScriptedOpenPanelPresenter> panels =
        std::make_shared<appkit::ScriptedOpenPanelPresenter>();
    std::unique_ptr<ViewModel> model;
};
