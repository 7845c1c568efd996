#pragma once

#include "platform/appkit/MountedDevice.h"

#include <QObject>

#include <functional>
#include <vector>

class QMenu;
class QSocketNotifier;
class ViewModel;

// "Import from Device": the cameras, phones and removable media the desktop has
// mounted. The list is kept up to date in the background (asking UDisks2 waits on the
// system bus, and a camera's folder may be slow to list): it is read afresh at the
// start, whenever the system's mount table changes and each time the menu holding it
// opens, and the menu shows the last list read, updated in place when a newer one
// arrives. Choosing a device opens the import panel in that device's folder; the
// chosen images take the same route as a drop. Without a device the submenu says so
// and is disabled.
class DeviceImportMenu : public QObject {
    Q_OBJECT

public:
    using DeviceLister = std::function<std::vector<appkit::MountedDevice>()>;

    // `parentMenu` holds the submenu. `listDevices` defaults to
    // appkit::MountedDevices::list; it runs on a thread of its own.
    DeviceImportMenu(ViewModel& viewModel, QMenu* parentMenu, DeviceLister listDevices = {});
    ~DeviceImportMenu() override;

    QMenu* menu() const { return menu_; }
    // Reads the list again in the background; one read at a time.
    void refresh();
    void importFromDevice(const appkit::MountedDevice& device);

signals:
    // A newer list is shown.
    void devicesChanged();

private:
    void show(const std::vector<appkit::MountedDevice>& devices);
    void watchMountTable();

    ViewModel& viewModel_;
    DeviceLister listDevices_;
    QMenu* menu_;
    bool isListing_ = false;
    bool isListingAgain_ = false;
    int mountTable_ = -1;
    QSocketNotifier* mountTableChanges_ = nullptr;
};
