#pragma once

#include "platform/appkit/Alert.h"

namespace appkit {

// Shows an alert and waits for the answer. Lets the model ask its questions without
// knowing whether a real dialog or a test script answers them.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // The index of the button pressed, or -1 when the alert was dismissed without one.
    virtual int runModal(const Alert& alert) = 0;
};

} // namespace appkit
