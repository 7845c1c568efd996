/*
 * Decodes the path's native bytes as UTF-8 into a QString, passing their length explicitly.
 */
#include "platform/foundation/PathText.h"

namespace foundation {

QString pathText(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace foundation
