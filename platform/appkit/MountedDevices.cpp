/*
 * Gathers mounted drives, cameras and phones into one list. list() first asks UDisks2 over D-Bus,
 * where the manager names the block devices and propertiesOf fetches the properties of each;
 * mediaMounts, which reads the mount table, takes over only when udisksDevices returns no value.
 * Mounts in the gvfs folder are added in either case, recognised by their names alone through
 * deviceOfGvfsMount. The D-Bus calls block the caller, nothing is cached between calls, and a
 * source that cannot be opened adds no devices rather than failing the whole list.
 */
#include "platform/appkit/MountedDevices.h"
#include "platform/foundation/PathText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <set>
#include <system_error>

namespace appkit {
namespace {

namespace fs = std::filesystem;

const QString udisksService = QStringLiteral("org.freedesktop.UDisks2");
constexpr int udisksTimeoutMs = 1000; // the menu must open even when UDisks2 hangs

// A failed call gives an empty map, so callers see a timeout, or an object without the interface,
// as missing properties.
QVariantMap propertiesOf(const QString& path, const QString& interface) {
    QDBusInterface properties(udisksService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                              QDBusConnection::systemBus());
    properties.setTimeout(udisksTimeoutMs);
    const QDBusReply<QVariantMap> reply = properties.call(QStringLiteral("GetAll"), interface);
    return reply.isValid() ? reply.value() : QVariantMap{};
}

// MountPoints is an array of byte arrays, which Qt hands over still marshalled as a QDBusArgument,
// so it is unpacked by hand. Without the property, as for a block that holds no file system, the
// list is empty.
std::vector<QByteArray> mountPointsOf(const QVariantMap& filesystem) {
    std::vector<QByteArray> points;
    const QVariant value = filesystem.value(QStringLiteral("MountPoints"));
    if (!value.canConvert<QDBusArgument>()) return points;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QByteArray point;
        argument >> point;
        // Mount points come NUL-terminated.
        if (point.endsWith('\0')) point.chop(1);
        points.push_back(point);
    }
    argument.endArray();
    return points;
}

QString nameOfBlock(const QVariantMap& block) {
    const QString label = block.value(QStringLiteral("IdLabel")).toString();
    if (!label.isEmpty()) return label;
    const QString drive = block.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
    // UDisks2 gives "/" for a block without a drive. The empty name makes the caller use the mount
    // folder's name.
    if (drive.size() <= 1) return {};
    return propertiesOf(drive, QStringLiteral("org.freedesktop.UDisks2.Drive")).value(QStringLiteral("Model")).toString();
}

// Removable drives that UDisks2 has mounted; none when it cannot be asked.
std::optional<std::vector<MountedDevice>> udisksDevices() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusInterface manager(udisksService, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                           QStringLiteral("org.freedesktop.UDisks2.Manager"), bus);
    manager.setTimeout(udisksTimeoutMs);
    const QDBusReply<QList<QDBusObjectPath>> blocks = manager.call(QStringLiteral("GetBlockDevices"), QVariantMap{});
    // No value sends list() to the mount table, while an empty vector means that UDisks2 answered
    // and nothing suitable is mounted.
    if (!blocks.isValid()) return std::nullopt;

    std::vector<MountedDevice> devices;
    for (const QDBusObjectPath& block : blocks.value()) {
        const std::vector<QByteArray> points =
            mountPointsOf(propertiesOf(block.path(), QStringLiteral("org.freedesktop.UDisks2.Filesystem")));
        // Skips blocks that are not mounted or hold no file system before any further call is made
        // for them.
        if (points.empty()) continue;
        const QVariantMap properties = propertiesOf(block.path(), QStringLiteral("org.freedesktop.UDisks2.Block"));
        // The system's own disks are no devices to import from.
        if (properties.value(QStringLiteral("HintSystem")).toBool() ||
            properties.value(QStringLiteral("HintIgnore")).toBool())
            continue;
        const QString name = nameOfBlock(properties);
        // A file system mounted at two places gives two devices, one per folder.
        for (const QByteArray& point : points) {
            const fs::path folder(point.toStdString());
            devices.push_back({name.isEmpty() ? foundation::pathText(folder.filename()) : name, folder,
                               MountedDevice::Kind::removableMedia});
        }
    }
    return devices;
}

// The mount table writes blanks and other special bytes as octal escapes ("\040").
QByteArray unescapedMountField(const QByteArray& field) {
    QByteArray bytes;
    for (qsizetype at = 0; at < field.size(); ++at) {
        bool isOctal = false;
        // "\040" is octal 40, so byte 32, a blank; skipping 3 here plus the loop's own step passes
        // all four characters. A backslash without an octal number in the three characters after
        // it is kept as it stands.
        const int byte = at + 3 < field.size() && field[at] == '\\' ? field.mid(at + 1, 3).toInt(&isOctal, 8) : 0;
        if (isOctal) {
            bytes.append(char(byte));
            at += 3;
        } else {
            bytes.append(field[at]);
        }
    }
    return bytes;
}

// Compares the paths as text, without touching the disk. Against the root "/media", "/media/me/SD"
// gives "me/SD" and passes; "/media" itself gives "." and "/home" gives "../home", so both fail.
bool liesBelow(const fs::path& folder, const fs::path& root) {
    const fs::path relative = folder.lexically_relative(root);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Mount points of the mount table that lie below one of the media roots.
std::vector<MountedDevice> mediaMounts(const MountedDevices::Sources& sources) {
    std::vector<MountedDevice> devices;
    QFile table(QString::fromStdString(sources.mountTable.value_or("/proc/self/mounts").string()));
    if (!table.open(QIODevice::ReadOnly)) return devices;
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().split(' ');
        if (fields.size() < 2) continue;
        // The line is split first and unescaped second: "/media/me/SD\040Card" has to stay one
        // field until its blank is restored.
        const fs::path folder(unescapedMountField(fields[1]).toStdString());
        if (std::any_of(sources.mediaRoots.begin(), sources.mediaRoots.end(),
                        [&](const fs::path& root) { return liesBelow(folder, root); }))
            devices.push_back({foundation::pathText(folder.filename()), folder,
                               MountedDevice::Kind::removableMedia});
    }
    return devices;
}

std::vector<MountedDevice> gvfsDevices(const MountedDevices::Sources& sources) {
    std::vector<MountedDevice> devices;
    fs::path folder;
    if (sources.gvfsFolder) {
        folder = *sources.gvfsFolder;
    } else {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty()) return devices;
        folder = fs::path(runtime.toStdString()) / "gvfs";
    }
    // With an error code passed, a missing folder gives an empty loop instead of an exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (auto device = MountedDevices::deviceOfGvfsMount(entry.path())) devices.push_back(std::move(*device));
    }
    return devices;
}

} // namespace

std::optional<MountedDevice> MountedDevices::deviceOfGvfsMount(const fs::path& mount) {
    const QString name = foundation::pathText(mount.filename());
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // Rejects names without a colon (-1) and names with nothing before it (0).
    if (colon <= 0) return std::nullopt;
    const QString scheme = name.left(colon);
    MountedDevice::Kind kind;
    if (scheme == QLatin1String("gphoto2"))
        kind = MountedDevice::Kind::camera;
    else if (scheme == QLatin1String("mtp") || scheme == QLatin1String("afc"))
        kind = MountedDevice::Kind::phone;
    else
        return std::nullopt; // network shares and the like are no devices
    // "mtp:host=Google_Pixel_7": the host value, percent-decoded, blanks for underscores.
    QString host;
    for (const QString& part : name.mid(colon + 1).split(QLatin1Char(','))) {
        if (part.startsWith(QLatin1String("host="))) host = part.mid(5);
    }
    // Decoded only after the split at commas, so an encoded comma stays in the value:
    // "%5Busb%3A001%2C004%5D" becomes "[usb:001,004]" and then, without its brackets,
    // "usb:001,004".
    host = QUrl::fromPercentEncoding(host.toUtf8());
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1).chopped(1);
    host = host.replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    return MountedDevice{host.isEmpty() ? name : host, mount, kind};
}

std::vector<MountedDevice> MountedDevices::list(const Sources& sources) {
    std::optional<std::vector<MountedDevice>> fromUDisks;
    if (sources.askUDisks) fromUDisks = udisksDevices();
    std::vector<MountedDevice> devices = fromUDisks ? std::move(*fromUDisks) : mediaMounts(sources);
    for (MountedDevice& device : gvfsDevices(sources)) devices.push_back(std::move(device));

    std::set<fs::path> seen;
    // Runs before the sort, while the gvfs entries still come last, so for a folder found twice
    // the entry from UDisks2 or the mount table is the one kept.
    std::erase_if(devices, [&](const MountedDevice& device) { return !seen.insert(device.folder).second; });
    std::sort(devices.begin(), devices.end(), [](const MountedDevice& a, const MountedDevice& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return devices;
}

} // namespace appkit
