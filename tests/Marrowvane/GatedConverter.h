#pragma once

#include "Marrowvane/model/ViewModel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A stand-in for the engine's conversion that holds every file until the test
// releases it, so the test decides the order in which files finish. Each start
// wakes the main thread's event loop, so tests wait on the loop and never sleep.
class GatedConverter {
public:
    struct Call {
        std::filesystem::path source;
        std::filesystem::path destination;
        std::string type;
        std::optional<double> quality;
    };

    ViewModel::FileConverter converter() {
        return [this](const std::filesystem::path& source, const std::filesystem::path& destination,
                      const uti::UTType& type, const ImageConverter::Configuration& configuration) {
            convert(source, destination, type, configuration);
        };
    }

    // Lets the file named `name` (the source's file name) finish.
    void release(const std::string& name) {
        std::lock_guard lock(mutex_);
        released_.insert(name);
        changed_.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(mutex_);
        releaseEverything_ = true;
        changed_.notify_all();
    }
    // The file named `name` throws once released.
    void failOnRelease(const std::string& name) {
        std::lock_guard lock(mutex_);
        failing_.insert(name);
    }

    // Source names in the order their conversions began.
    std::vector<std::string> started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // "start NAME" and "end NAME" in the order they happened.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int mostAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    void convert(const std::filesystem::path& source, const std::filesystem::path& destination,
                 const uti::UTType& type, const ImageConverter::Configuration& configuration) {
        const std::string name = source.filename().string();
        std::unique_lock lock(mutex_);
        started_.push_back(name);
        events_.push_back("start " + name);
        calls_.push_back({source, destination, type.identifier(), configuration.quality});
        mostAtOnce_ = std::max(mostAtOnce_, ++running_);
        wakeMainThread();
        changed_.wait(lock, [&] { return releaseEverything_ || released_.contains(name); });
        --running_;
        events_.push_back("end " + name);
        if (failing_.contains(name)) {
            throw std::runtime_error("boom");
        }
    }

    static void wakeMainThread() {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> released_;
    std::set<std::string> failing_;
    bool releaseEverything_ = false;
    std::vector<std::string> started_;
    std::vector<std::string> events_;
    std::vector<Call> calls_;
    int running_ = 0;
    int mostAtOnce_ = 0;
};
