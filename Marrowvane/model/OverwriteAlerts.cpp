/*
 * Composes the wording and buttons of two warnings about output files that already exist, one for
 * a single conflict and one for a list. Both functions only fill in an alert and return it;
 * showing it and acting on the chosen button are up to the caller. No state is kept between calls.
 */
#include "Marrowvane/model/OverwriteAlerts.h"

#include "platform/appkit/ByteCountFormatter.h"
#include "platform/appkit/DateFormatter.h"
#include "platform/foundation/PathText.h"

#include <QStringList>

#include <algorithm>

namespace OverwriteAlerts {
namespace {

constexpr std::size_t kNamesListed = 5;

// Only the last path component is shown, so conflicts in different folders can appear under the
// same name.
QString fileName(const std::filesystem::path& url) {
    return foundation::pathText(url.filename());
}

} // namespace

appkit::Alert single(const FileConflict& conflict, const QLocale& locale) {
    appkit::Alert alert;
    alert.style = appkit::Alert::Style::warning;
    alert.messageText = QStringLiteral("File already exists");
    alert.informativeText = QStringLiteral("A file named \"") + fileName(conflict.outputURL) +
                            QStringLiteral("\" already exists at the destination. What would you like to do?");
    // The detail line needs both values; with just one known, it is left out entirely.
    if (conflict.existingFileSize && conflict.existingFileDate) {
        alert.informativeText += QStringLiteral("\n\nExisting file: ") +
                                 appkit::ByteCountFormatter::fileString(*conflict.existingFileSize, locale) +
                                 QStringLiteral(", modified ") +
                                 appkit::DateFormatter::mediumDateShortTime(*conflict.existingFileDate, locale);
    }
    alert.buttons = {QStringLiteral("Replace"), QStringLiteral("Skip"), QStringLiteral("Cancel")};
    return alert;
}

appkit::Alert multiple(const std::vector<FileConflict>& conflicts) {
    QStringList names;
    // Keeps the index inside a list shorter than the maximum; an empty one gives no names.
    const std::size_t listed = std::min(conflicts.size(), kNamesListed);
    for (std::size_t index = 0; index < listed; ++index) {
        names << fileName(conflicts[index].outputURL);
    }

    appkit::Alert alert;
    alert.style = appkit::Alert::Style::warning;
    alert.messageText = QStringLiteral("Multiple files already exist");
    alert.informativeText = QString::number(conflicts.size()) +
                            QStringLiteral(" files would be overwritten during conversion.") +
                            QStringLiteral("\n\nFiles: ") + names.join(QStringLiteral(", "));
    // The count above covers all conflicts, the names only the first five. Five conflicts get no
    // suffix; seven end in " and 2 more...".
    if (conflicts.size() > kNamesListed) {
        alert.informativeText +=
            QStringLiteral(" and ") + QString::number(conflicts.size() - kNamesListed) + QStringLiteral(" more...");
    }
    alert.buttons = {QStringLiteral("Replace All"), QStringLiteral("Skip All"), QStringLiteral("Review Each"),
                     QStringLiteral("Cancel")};
    return alert;
}

} // namespace OverwriteAlerts
