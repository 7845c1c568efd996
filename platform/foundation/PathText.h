#pragma once

#include <QString>

#include <filesystem>

namespace foundation {

// A path or a file name as text for people: its bytes read as UTF-8, each byte that
// is not part of valid UTF-8 shown as U+FFFD. No QString holds such a name byte for
// byte (Qt's own file-name decoding replaces those bytes as well), so this text is
// for showing only: where a path goes back to the system it stays a path, or
// becomes absoluteURLString's percent-encoded text, which keeps every byte.
QString pathText(const std::filesystem::path& path);

} // namespace foundation
