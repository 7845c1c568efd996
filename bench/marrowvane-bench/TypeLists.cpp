/*
 * Walks the converter's readable identifiers, then its writable ones, resolving each to an
 * extension as its line is written.
 */
#include "marrowvane-bench/TypeLists.h"

#include "MarrowvaneKit/ImageConverter.h"

namespace {

std::string extensionOf(const std::string& identifier) {
    const auto type = uti::UTType::fromIdentifier(identifier);
    // An unresolved type becomes an empty string, so one test below covers both "-" cases.
    const std::string extension = type ? type->preferredFilenameExtension() : std::string();
    return extension.empty() ? "-" : extension;
}

} // namespace

void TypeLists::print(std::ostream& out) {
    for (const auto& identifier : ImageConverter::readableTypeIdentifiers())
        out << "read " << identifier << ' ' << extensionOf(identifier) << '\n';
    // A type in both lists gets two lines.
    for (const auto& identifier : ImageConverter::writableTypeIdentifiers())
        out << "write " << identifier << ' ' << extensionOf(identifier) << '\n';
}
