#pragma once

#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/ScriptedOpenPanelPresenter.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A model over a throw-away settings store and a scratch folder (made with mkdtemp
// and removed with std::filesystem, which copes with any file name), with scripted
// panels so no dialog ever opens.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marrowvane-model-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        defaults::UserDefaults::resetStandardForTesting(QString::fromStdString((root / "defaults.ini").string()));
        model = std::make_unique<ViewModel>();
        panels = std::make_shared<appkit::ScriptedOpenPanelPresenter>();
        model->setOpenPanelPresenter(panels);
    }

    void TearDown() override {
        model.reset();
        std::error_code error;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(root, error);
    }

    defaults::UserDefaults& store() { return defaults::UserDefaults::standard(); }

    // A tiny real image, so the engine reads its dimensions.
    std::filesystem::path makeImage(const std::filesystem::path& relativePath, int width = 3, int height = 2) {
        const std::filesystem::path path = root / relativePath;
        std::filesystem::create_directories(path.parent_path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
        return path;
    }

    std::filesystem::path makeFolder(const std::filesystem::path& relativePath) {
        const std::filesystem::path path = root / relativePath;
        std::filesystem::create_directories(path);
        return path;
    }

    // Runs the event loop until the import that `start` begins has finished (the
    // deadline only guards against a hang).
    template <class Start> void importAndWait(Start start) {
        bool finished = false;
        const auto connection = QObject::connect(model.get(), &ViewModel::importFinished, [&] { finished = true; });
        start();
        if (!finished) {
            QEventLoop loop;
            QObject::connect(model.get(), &ViewModel::importFinished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QObject::disconnect(connection);
        ASSERT_TRUE(finished) << "the import did not finish";
    }

    // Lets the queued deliveries of a few item loads happen, for fronts ends that
    // end without importing.
    static void deliverQueuedCalls(int turns = 20) {
        for (int i = 0; i < turns; ++i)
            QCoreApplication::processEvents();
    }

    void importURLsAndWait(const std::vector<std::filesystem::path>& urls) {
        importAndWait([&] { model->importURLs(urls); });
    }

    std::vector<std::filesystem::path> listedURLs() const {
        std::vector<std::filesystem::path> urls;
        for (const ImageFile& file : model->files())
            urls.push_back(file.url);
        return urls;
    }

    std::filesystem::path root;
    std::unique_ptr<ViewModel> model;
    std::shared_ptr<appkit::ScriptedOpenPanelPresenter> panels;
};
