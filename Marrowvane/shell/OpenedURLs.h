#pragma once

#include <QStringList>

#include <filesystem>
#include <optional>
#include <vector>

// The paths an open event hands to the import, in the order given: URLs of the
// application's own scheme "marrowvane" (exactly so written) are dropped, file URLs
// and plain absolute paths are kept; URLs of other schemes name nothing the import
// could read and are dropped too.
std::vector<std::filesystem::path> pathsOfOpenedURLs(const QStringList& urls);

// The paths of a Services request, or nothing when the request must be ignored:
// nothing was sent, or something sent is not a URL. URLs that name no file add no
// path, so a request of web addresses alone imports an empty list.
std::optional<std::vector<std::filesystem::path>> pathsOfServicesURLs(const QStringList& urls);
