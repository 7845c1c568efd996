#pragma once

#include "platform/appkit/OpenPanelPresenter.h"

#include <QPointer>
#include <QWidget>

namespace appkit {

// Open panels as Qt file dialogs in the dark appearance: the request's message above
// the file list, its prompt on the confirming button. Qt's own dialog is used rather
// than the desktop's, since only it can show a message, take the dark palette and
// let files and folders be chosen together.
class QtOpenPanelPresenter : public OpenPanelPresenter {
public:
    // Panels are modal to `parent`, or to the active window when there is none.
    explicit QtOpenPanelPresenter(QWidget* parent = nullptr);

    std::optional<std::vector<std::filesystem::path>> runModal(const OpenPanelRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace appkit
