#pragma once

#include "platform/appkit/OpenPanelRequest.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace appkit {

// Runs open panels modally. Callers hold a presenter rather than making dialogs
// themselves, so tests can answer the panels from a script.
class OpenPanelPresenter {
public:
    virtual ~OpenPanelPresenter() = default;
    // The chosen items in the panel's order (absolute paths), or none when the panel
    // was cancelled. A confirmed panel may still return an empty list.
    virtual std::optional<std::vector<std::filesystem::path>> runModal(const OpenPanelRequest& request) = 0;
};

} // namespace appkit
