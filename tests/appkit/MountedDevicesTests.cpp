/*
 * Checks how mounted cameras, phones and removable media are recognised. One test feeds single
 * gvfs folder names to the parser; the other builds a fake gvfs folder and mount table in a
 * scratch directory and passes them to list as its sources, so the machine's own mounts play no
 * part.
 */
#include "platform/appkit/MountedDevices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using Kind = appkit::MountedDevice::Kind;

TEST(MountedDevicesTest, GvfsMountsNameCamerasAndPhonesAndSkipOtherShares) {
    struct Row {
        const char* mount;
        std::optional<std::pair<QString, Kind>> device;
    };
    // A raw comma ends the host value, so host=0a1b2c,port=3 gives 0a1b2c, while an escaped one
    // belongs to it: %5Busb%3A001%2C004%5D decodes to [usb:001,004] and then loses its brackets.
    // Underscores turn into spaces.
    const Row rows[] = {
        {"mtp:host=Google_Pixel_7_1A2B", std::pair{QString("Google Pixel 7 1A2B"), Kind::phone}},
        {"gphoto2:host=%5Busb%3A001%2C004%5D", std::pair{QString("usb:001,004"), Kind::camera}},
        {"afc:host=0a1b2c,port=3", std::pair{QString("0a1b2c"), Kind::phone}},
        {"smb-share:server=nas,share=photos", std::nullopt},
        {"sftp:host=example.org", std::nullopt},
        {"no-scheme", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto device = appkit::MountedDevices::deviceOfGvfsMount(fs::path("/run/user/1000/gvfs") / row.mount);
        // Stops here on a mismatch, because row.device is dereferenced below.
        ASSERT_EQ(device.has_value(), row.device.has_value()) << row.mount;
        if (!device) continue;
        EXPECT_EQ(device->name, row.device->first) << row.mount;
        EXPECT_EQ(device->kind, row.device->second) << row.mount;
        EXPECT_EQ(device->folder, fs::path("/run/user/1000/gvfs") / row.mount);
    }
}

TEST(MountedDevicesTest, WithoutUDisksMediaMountsAndGvfsDevicesAreListedOnceSortedByName) {
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    const fs::path gvfs = root / "gvfs";
    fs::create_directories(gvfs / "mtp:host=Phone");
    fs::create_directories(gvfs / "ftp:host=example.org");
    const fs::path table = root / "mounts";
    // The table writes a space as the octal escape 040. The repeated line counts once, the root
    // mount and /media itself are no devices, and the line without fields is ignored.
    std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\n"
                            "/dev/sdb1 /media/u/SD\\040Card vfat rw 0 0\n"
                            "/dev/sdb1 /media/u/SD\\040Card vfat rw 0 0\n"
                            "/dev/sdc1 /run/media/u/Camera exfat rw 0 0\n"
                            "tmpfs /media tmpfs rw 0 0\n"
                            "garbage\n";

    appkit::MountedDevices::Sources sources;
    sources.askUDisks = false;
    sources.gvfsFolder = gvfs;
    sources.mountTable = table;
    const auto devices = appkit::MountedDevices::list(sources);
    // Sorting by name puts the gvfs phone between the two mounts.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0], (appkit::MountedDevice{"Camera", "/run/media/u/Camera", Kind::removableMedia}));
    EXPECT_EQ(devices[1], (appkit::MountedDevice{"Phone", gvfs / "mtp:host=Phone", Kind::phone}));
    EXPECT_EQ(devices[2], (appkit::MountedDevice{"SD Card", "/media/u/SD Card", Kind::removableMedia}));
}

} // namespace
