#pragma once

#include "platform/appkit/MountedDevice.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace appkit {

// Finds the devices the desktop has mounted for the user: removable drives that
// UDisks2 reports mounted (over the system bus), other mounts under the usual media
// folders (/media, /run/media) when UDisks2 cannot be asked, and the cameras and
// phones that gvfs mounts in the user's runtime folder (gphoto2:..., mtp:...).
// Sorted by name; a folder is listed once.
class MountedDevices {
public:
    struct Sources {
        bool askUDisks = true;
        std::vector<std::filesystem::path> mediaRoots{"/media", "/run/media"};
        // $XDG_RUNTIME_DIR/gvfs unless given.
        std::optional<std::filesystem::path> gvfsFolder;
        // Mounted file systems as "mount point" lines (/proc/self/mounts unless given).
        std::optional<std::filesystem::path> mountTable;
    };

    static std::vector<MountedDevice> list() { return list(Sources{}); }
    static std::vector<MountedDevice> list(const Sources& sources);

    // "Pixel 7" for a gvfs mount named "mtp:host=Pixel_7"; the kind from its scheme.
    static std::optional<MountedDevice> deviceOfGvfsMount(const std::filesystem::path& mount);
};

} // namespace appkit
