#pragma once

#include <cstdint>
#include <string>

// The memory a conversion run may hold at once, shared out among the files that
// convert side by side: a file starts only when its estimated need fits what the
// running ones leave, and a file whose need alone exceeds the whole budget never
// starts. Used on the main thread only.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t totalBytes);

    // Half of the memory available when asked (the least of the system's available
    // memory, what the process's cgroup still allows and what its address-space limit
    // leaves), so the rest of the desktop keeps room.
    static MemoryBudget forThisMachine();

    std::uint64_t totalBytes() const { return totalBytes_; }
    std::uint64_t availableBytes() const { return totalBytes_ - reservedBytes_; }
    bool fitsAlone(std::uint64_t bytes) const { return bytes <= totalBytes_; }

    // Takes `bytes` when they fit what is left; false (and nothing taken) otherwise.
    bool tryReserve(std::uint64_t bytes);
    void release(std::uint64_t bytes);

    // "9 GB", "600 MB": a need as the failure line gives it, to the nearest unit.
    static std::string describe(std::uint64_t bytes);

private:
    std::uint64_t totalBytes_;
    std::uint64_t reservedBytes_ = 0;
};
