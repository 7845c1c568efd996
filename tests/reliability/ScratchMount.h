#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// A small tmpfs mounted on a folder for the length of a test: a disk that fills up,
// or a folder that is read-only even for root. Needs the right to mount (root with
// CAP_SYS_ADMIN); the suite's main() moves the process into a mount namespace of its
// own first, so the mount is private and goes away with the process.
class ScratchMount {
public:
    // None when the file system cannot be mounted here; `whyNot` says why.
    static std::optional<ScratchMount> mount(const std::filesystem::path& folder, std::size_t bytes,
                                             std::string& whyNot);
    ~ScratchMount();
    ScratchMount(ScratchMount&& other) noexcept;
    ScratchMount& operator=(ScratchMount&&) = delete;
    ScratchMount(const ScratchMount&) = delete;

    // Makes the whole file system read-only; false (with `whyNot`) when refused.
    bool remountReadOnly(std::string& whyNot);
    // Fills the free space with one file, so the next write of any size fails.
    void fill(const std::filesystem::path& fillerFile);

private:
    explicit ScratchMount(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

// Called first thing in main(): a private mount namespace, when the process may have one.
void enterPrivateMountNamespace();
