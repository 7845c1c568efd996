#pragma once

#include <QString>

#include <filesystem>

namespace appkit {

// A camera, phone or removable medium that the desktop has mounted, as offered by
// "Import from Device".
struct MountedDevice {
    enum class Kind { removableMedia, camera, phone };

    QString name;                 // as the desktop names it ("SD Card", "Pixel 7")
    std::filesystem::path folder; // where its files can be read
    Kind kind = Kind::removableMedia;

    bool operator==(const MountedDevice&) const = default;
};

} // namespace appkit
