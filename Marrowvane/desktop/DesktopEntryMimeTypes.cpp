// Build tool: writes the desktop entry with the MIME types of every image type the
// engine reads, so the file managers' "Open With" list follows the image libraries
// the application is built with and never a second, hand-kept list.
//
//   marrowvane-desktop-entry TEMPLATE OUTPUT
// replaces "@MARROWVANE_MIME_TYPES@" in TEMPLATE.

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/uti/UTType.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string mimeTypeList() {
    std::vector<std::string> mimeTypes;
    const auto add = [&](const std::string& mimeType) {
        if (std::find(mimeTypes.begin(), mimeTypes.end(), mimeType) == mimeTypes.end()) mimeTypes.push_back(mimeType);
    };
    for (const std::string& identifier : ImageConverter::readableTypeIdentifiers()) {
        if (const auto type = uti::UTType::fromIdentifier(identifier)) {
            for (const std::string& mimeType : type->mimeTypes()) add(mimeType);
        }
    }
    add("inode/directory");
    add("x-scheme-handler/marrowvane");
    std::string list;
    for (const std::string& mimeType : mimeTypes) list += mimeType + ";";
    return list;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: marrowvane-desktop-entry TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream input(argv[1]);
    std::stringstream text;
    text << input.rdbuf();
    std::string entry = text.str();
    const std::string placeholder = "@MARROWVANE_MIME_TYPES@";
    const auto at = entry.find(placeholder);
    if (!input || at == std::string::npos) {
        std::cerr << "marrowvane-desktop-entry: no " << placeholder << " in " << argv[1] << "\n";
        return 1;
    }
    entry.replace(at, placeholder.size(), mimeTypeList());
    std::ofstream output(argv[2]);
    output << entry;
    return output ? 0 : 1;
}
