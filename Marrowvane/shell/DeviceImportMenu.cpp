/*
 * Lists mounted devices on a worker thread and rebuilds a submenu from the result on the main
 * thread. The start, a change of the mount table and the opening of the parent menu all lead to
 * refresh, which hands the lister to the pool; the result comes back through the event loop to
 * show. Two flags, touched on the main thread only, keep reads from overlapping and remember that
 * another was asked for. Triggering an entry leads to importFromDevice, which passes the chosen
 * files to the model.
 */
#include "Marrowvane/model/WorkPools.h"
#include "Marrowvane/shell/DeviceImportMenu.h"

#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/ItemProvider.h"
#include "platform/appkit/MountedDevices.h"
#include "platform/appkit/OpenPanelPresenter.h"
#include "platform/foundation/PathText.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

QIcon iconOf(appkit::MountedDevice::Kind kind) {
    switch (kind) {
    case appkit::MountedDevice::Kind::camera: return QIcon::fromTheme(QStringLiteral("camera-photo"));
    case appkit::MountedDevice::Kind::phone: return QIcon::fromTheme(QStringLiteral("phone"));
    case appkit::MountedDevice::Kind::removableMedia: break;
    }
    return QIcon::fromTheme(QStringLiteral("drive-removable-media"));
}

} // namespace

// This object and the submenu are both children of the parent menu and go with it, so nobody else
// may own either.
DeviceImportMenu::DeviceImportMenu(ViewModel& viewModel, QMenu* parentMenu, DeviceLister listDevices)
    : QObject(parentMenu), viewModel_(viewModel),
      listDevices_(listDevices ? std::move(listDevices) : DeviceLister([] { return appkit::MountedDevices::list(); })),
      menu_(new QMenu(tr("Import from Device"), parentMenu)) {
    menu_->setObjectName(QStringLiteral("importFromDevice"));
    connect(parentMenu, &QMenu::aboutToShow, this, &DeviceImportMenu::refresh);
    // Puts the disabled "No Devices Found" entry in place, so the submenu is never blank while the
    // first read is under way.
    show({});
    watchMountTable();
    refresh();
}

DeviceImportMenu::~DeviceImportMenu() {
    if (mountTable_ >= 0) ::close(mountTable_);
}

void DeviceImportMenu::watchMountTable() {
    // The kernel marks the mount table as changed with POLLPRI when something is
    // mounted or unmounted: removable media that UDisks2 mounts show up there.
    mountTable_ = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    // Without the mount table the list is still read at the start and whenever the parent menu
    // opens.
    if (mountTable_ < 0) return;
    mountTableChanges_ = new QSocketNotifier(mountTable_, QSocketNotifier::Exception, this);
    connect(mountTableChanges_, &QSocketNotifier::activated, this, &DeviceImportMenu::refresh);
}

void DeviceImportMenu::refresh() {
    // Requests made during a read collapse into one: three calls while a read runs cause a single
    // further read, which sees whatever changed after the first began.
    if (isListing_) {
        isListingAgain_ = true;
        return;
    }
    isListing_ = true;
    // The job carries its own copy of the lister and touches no member, since it can outlast the
    // menu. The guarded pointer is only carried along here and looked at on the main thread.
    WorkPools::devices().start([list = listDevices_, menu = QPointer<DeviceImportMenu>(this)] {
        std::vector<appkit::MountedDevice> devices = list();
        // Delivered on the main thread, where the menu may have gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [menu, devices = std::move(devices)] {
                if (!menu) return;
                // Cleared before the refresh below, which would otherwise just set the other flag
                // again and never start the read.
                menu->isListing_ = false;
                menu->show(devices);
                if (std::exchange(menu->isListingAgain_, false)) menu->refresh();
            },
            Qt::QueuedConnection);
    });
}

void DeviceImportMenu::show(const std::vector<appkit::MountedDevice>& devices) {
    // Deletes the old actions along with their connections, as the menu owns them.
    menu_->clear();
    for (const appkit::MountedDevice& device : devices) {
        QAction* action = menu_->addAction(iconOf(device.kind), device.name);
        action->setToolTip(foundation::pathText(device.folder));
        // The device is captured by value: the list it comes from is gone once the event that
        // delivered it has ended.
        connect(action, &QAction::triggered, this, [this, device] { importFromDevice(device); });
    }
    if (devices.empty()) menu_->addAction(tr("No Devices Found"))->setEnabled(false);
    menu_->menuAction()->setEnabled(!devices.empty());
    menu_->menuAction()->setStatusTip(devices.empty() ? tr("No camera, phone or removable medium is connected.")
                                                      : QString());
    emit devicesChanged();
}

void DeviceImportMenu::importFromDevice(const appkit::MountedDevice& device) {
    appkit::OpenPanelRequest request;
    request.message = tr("Choose which images to import from %1").arg(device.name);
    //: Prompt of select files open panel
    request.prompt = tr("Import");
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = true;
    request.directoryURL = device.folder;
    request.allowedContentTypes = {uti::UTType::image()};
    const auto chosen = viewModel_.openPanelPresenter().runModal(request);
    // A cancelled panel gives no value, and nothing is imported.
    if (!chosen) return;
    std::vector<appkit::ItemProvider> providers;
    for (const auto& url : *chosen) providers.push_back(appkit::ItemProvider::forFile(url));
    viewModel_.importDroppedItems(providers);
}
