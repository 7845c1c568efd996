#pragma once

#include "platform/appkit/AlertPresenter.h"

class QMessageBox;

namespace appkit {

// Alerts as application-modal message boxes in the dark appearance, with the
// buttons laid out in the order the alert lists them.
class QtAlertPresenter : public AlertPresenter {
public:
    int runModal(const Alert& alert) override;

    // The box runModal would show, not yet shown; lets tests look at it.
    static QMessageBox* makeMessageBox(const Alert& alert);
};

} // namespace appkit
