#pragma once

#include <filesystem>
#include <vector>

// The supported images among files and folders, found as an import finds them:
// breadth-first, folders expanded without their hidden entries, each path once.
// Used by --engine-only, which leaves the model out.
namespace InputWalk {
std::vector<std::filesystem::path> supportedImages(const std::vector<std::filesystem::path>& inputs);
}
