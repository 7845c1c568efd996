// The overwrite questions asked before a conversion run: which output files exist
// already, what the user wants done with them, and which files are left to convert.

#include "Marrowvane/model/ViewModel.h"

#include "Marrowvane/model/FileConflict.h"
#include "Marrowvane/model/OverwriteAction.h"
#include "Marrowvane/model/OverwriteAlerts.h"
#include "Marrowvane/model/PathHash.h"
#include "platform/appkit/QtAlertPresenter.h"

#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::optional<qint64> existingFileSize(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return static_cast<qint64>(size);
}

std::optional<QDateTime> existingFileDate(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type modified = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto sinceEpoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

// "IMG_0001.heic" as "IMG_0001 2.heic": the way desktops name a second file of one name.
fs::path numberedURL(const fs::path& url, const std::string& extension, int number) {
    std::string name = url.filename().string();
    const std::string suffix = extension.empty() ? std::string() : "." + extension;
    name.resize(name.size() - suffix.size());
    return url.parent_path() / (name + " " + std::to_string(number) + suffix);
}

bool isSkipped(OverwriteAction action) {
    return action == OverwriteAction::skip || action == OverwriteAction::skipAll;
}

} // namespace

fs::path ViewModel::outputURL(const ImageFile& file, const uti::UTType& type) const {
    // Only the last extension goes: "archive.tar.gz" becomes "archive.tar.EXT". A type
    // without a preferred extension keeps the bare name, as the engine does.
    fs::path name = file.url.filename().stem();
    const std::string extension = type.preferredFilenameExtension();
    if (!extension.empty()) {
        name += "." + extension;
    }
    return outputDirectory(file) / name;
}

std::vector<fs::path> ViewModel::outputURLs(const std::vector<ImageFile>& files, const uti::UTType& type) const {
    std::vector<fs::path> urls;
    urls.reserve(files.size());
    std::unordered_set<fs::path, PathHash> taken;
    for (const ImageFile& file : files) {
        urls.push_back(outputURL(file, type));
        taken.insert(urls.back());
    }
    // The first file to claim a path keeps it; a later one from another source gets
    // a numbered name no other file of the list claims and nothing on disk has, so
    // it neither replaces a sibling's output nor anything the questions did not ask about.
    std::unordered_map<fs::path, fs::path, PathHash> claimedBy; // output path -> source
    const std::string extension = type.preferredFilenameExtension();
    for (std::size_t index = 0; index < files.size(); ++index) {
        const auto [claim, isFirst] = claimedBy.try_emplace(urls[index], files[index].url);
        if (isFirst || claim->second == files[index].url) {
            continue;
        }
        for (int number = 2;; ++number) {
            fs::path candidate = numberedURL(urls[index], extension, number);
            std::error_code error;
            if (!taken.contains(candidate) && !fs::exists(fs::symlink_status(candidate, error))) {
                taken.insert(candidate);
                urls[index] = std::move(candidate);
                break;
            }
        }
    }
    return urls;
}

std::vector<FileConflict> ViewModel::findConflicts() const {
    std::vector<FileConflict> conflicts;
    const std::vector<fs::path> outputs = outputURLs(files(), fileType());
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        const ImageFile& file = files()[index];
        const fs::path& output = outputs[index];
        std::error_code error;
        if (!fs::exists(output, error)) {
            continue;
        }
        conflicts.push_back(FileConflict{file, output, existingFileSize(output), existingFileDate(output)});
    }
    return conflicts;
}

std::unordered_map<ImageFile, OverwriteAction> ViewModel::resolveConflicts(const std::vector<FileConflict>& conflicts) {
    if (conflicts.empty()) {
        return {};
    }
    if (conflicts.size() == 1) {
        return {{conflicts.front().sourceFile, askOverwriteAction(conflicts.front())}};
    }
    return askOverwriteActions(conflicts);
}

OverwriteAction ViewModel::askOverwriteAction(const FileConflict& conflict) {
    const int answer = alertPresenter().runModal(OverwriteAlerts::single(conflict));
    // "Cancel" skips this file only; the run goes on with the others.
    return answer == OverwriteAlerts::singleReplace ? OverwriteAction::replace : OverwriteAction::skip;
}

std::unordered_map<ImageFile, OverwriteAction>
ViewModel::askOverwriteActions(const std::vector<FileConflict>& conflicts) {
    const int answer = alertPresenter().runModal(OverwriteAlerts::multiple(conflicts));
    std::unordered_map<ImageFile, OverwriteAction> answers;
    for (const FileConflict& conflict : conflicts) {
        switch (answer) {
        case OverwriteAlerts::multipleReplaceAll:
            answers[conflict.sourceFile] = OverwriteAction::replaceAll;
            break;
        case OverwriteAlerts::multipleSkipAll:
            answers[conflict.sourceFile] = OverwriteAction::skipAll;
            break;
        case OverwriteAlerts::multipleReviewEach:
            answers[conflict.sourceFile] = askOverwriteAction(conflict);
            break;
        default:
            answers[conflict.sourceFile] = OverwriteAction::skip;
            break;
        }
    }
    return answers;
}

std::vector<ImageFile> ViewModel::filesToConvert(const std::unordered_map<ImageFile, OverwriteAction>& answers) const {
    std::vector<ImageFile> kept;
    for (const ImageFile& file : files()) {
        const auto answer = answers.find(file);
        if (answer == answers.end() || !isSkipped(answer->second)) {
            kept.push_back(file);
        }
    }
    return kept;
}

void ViewModel::setAlertPresenter(std::shared_ptr<appkit::AlertPresenter> presenter) {
    alertPresenter_ = std::move(presenter);
}

appkit::AlertPresenter& ViewModel::alertPresenter() {
    if (!alertPresenter_) {
        alertPresenter_ = std::make_shared<appkit::QtAlertPresenter>();
    }
    return *alertPresenter_;
}
