// The overwrite questions asked before a conversion run: which output files exist
// already, what the user wants done with them, and which files are left to convert.

#include "Marrowvane/ViewModel.h"

#include "Marrowvane/FileConflict.h"
#include "Marrowvane/OverwriteAction.h"
#include "Marrowvane/OverwriteAlerts.h"
#include "platform/appkit/QtAlertPresenter.h"

#include <chrono>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw. A file that vanishes after the existence check gives
// nullopt, and the conflict is still reported, only without a size.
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
    // The file clock's epoch depends on the standard library, so the time is first converted to
    // the system clock, whose epoch is the one QDateTime counts from.
    const auto sinceEpoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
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
        // Appended, not set with replace_extension, which would turn "archive.tar" into
        // "archive.EXT" and lose the inner part.
        name += "." + extension;
    }
    return outputDirectory(file) / name;
}

// Lists conflicts in the order of files(), one for each source. If a.png and a.heic both lead to
// an existing a.jpg, that makes two conflicts.
std::vector<FileConflict> ViewModel::findConflicts() const {
    std::vector<FileConflict> conflicts;
    for (const ImageFile& file : files()) {
        const fs::path output = outputURL(file, fileType());
        std::error_code error;
        // With an error code given, a path whose status cannot be read counts as not existing
        // instead of throwing.
        if (!fs::exists(output, error)) {
            continue;
        }
        conflicts.push_back(FileConflict{file, output, existingFileSize(output), existingFileDate(output)});
    }
    return conflicts;
}

// The result holds answers for conflicting files only. An empty map means that nothing was asked,
// and filesToConvert then keeps every file.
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
    // Modal, so the call returns only when the user has answered. Whatever is not an explicit
    // Replace leaves the existing file alone.
    const int answer = alertPresenter().runModal(OverwriteAlerts::single(conflict));
    // "Cancel" skips this file only; the run goes on with the others.
    return answer == OverwriteAlerts::singleReplace ? OverwriteAction::replace : OverwriteAction::skip;
}

std::unordered_map<ImageFile, OverwriteAction>
ViewModel::askOverwriteActions(const std::vector<FileConflict>& conflicts) {
    // One question covers the whole list, and its answer is applied to each conflict in the loop
    // below.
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
            // Opens a further dialog for this conflict, so three conflicts mean four dialogs in
            // all, counting the first.
            answers[conflict.sourceFile] = askOverwriteAction(conflict);
            break;
        // An answer that matches no button value skips the files, so nothing is overwritten
        // without consent.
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
        // A file without an answer had no conflict and is kept. With files a, b and c and only b
        // answered by skip, the result is a and c in their old order.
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
    // The Qt presenter is created only when a question comes up and none was set. Setting a null
    // presenter therefore brings it back at the next question. The returned reference is good
    // until the presenter is replaced.
    if (!alertPresenter_) {
        alertPresenter_ = std::make_shared<appkit::QtAlertPresenter>();
    }
    return *alertPresenter_;
}
