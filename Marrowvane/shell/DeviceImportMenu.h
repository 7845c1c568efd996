#pragma once

#include "platform/appkit/MountedDevice.h"

#include <QObject>

#include <functional>
#include <vector>

class QMenu;
class ViewModel;

// "Import from Device": the cameras, phones and removable media the desktop has
// mounted, listed afresh each time the menu holding it opens. Choosing one opens the
// import panel in that device's folder; the chosen images take the same route as a
// drop. Without a device the submenu says so and is disabled.
class DeviceImportMenu : public QObject {
    Q_OBJECT

public:
    using DeviceLister = std::function<std::vector<appkit::MountedDevice>()>;

    // `parentMenu` holds the submenu and refreshes it when it opens. `listDevices`
    // defaults to appkit::MountedDevices::list.
    DeviceImportMenu(ViewModel& viewModel, QMenu* parentMenu, DeviceLister listDevices = {});

    QMenu* menu() const { return menu_; }
    void refresh();
    void importFromDevice(const appkit::MountedDevice& device);

private:
    ViewModel& viewModel_;
    DeviceLister listDevices_;
    QMenu* menu_;
};
