#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// The memory the process's decodes may hold at once: the files of a conversion run
// that convert side by side, and the thumbnails, previews and the compare view's
// original, each taking its estimated need (ConversionMemory) before it starts and
// giving it back when done. A need that fits what the others leave starts; one that
// exceeds the whole budget never does. The batch asks from the main thread and waits
// in its own queue when the need does not fit yet; pool threads wait here, each
// until its need fits or its work is no longer wanted, so the main thread never
// waits. Safe from any thread.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t totalBytes);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Half of the memory available when asked (the least of the system's available
    // memory, what the process's cgroup still allows and what its address-space limit
    // leaves), so the rest of the desktop keeps room.
    static std::shared_ptr<MemoryBudget> forThisMachine();
    // The budget every decode of the process shares, made when first asked for.
    static const std::shared_ptr<MemoryBudget>& shared();

    std::uint64_t totalBytes() const { return totalBytes_; }
    std::uint64_t availableBytes() const;
    bool fitsAlone(std::uint64_t bytes) const { return bytes <= totalBytes_; }

    // Takes `bytes` when they fit what is left; false (and nothing taken) otherwise.
    bool tryReserve(std::uint64_t bytes);
    // Waits until `bytes` fit and takes them; false (nothing taken) when they can never
    // fit or `cancelled` says true first (it is asked at least ten times a second, and
    // never while the budget is locked). For pool threads only.
    bool reserveWhenFree(std::uint64_t bytes, const std::function<bool()>& cancelled);
    void release(std::uint64_t bytes);

    // Called (on the releasing thread) after memory has been given back, so a queue
    // waiting elsewhere can try again. Returns a token for removeReleaseListener.
    int addReleaseListener(std::function<void()> listener);
    void removeReleaseListener(int token);

    // "9 GB", "600 MB": a need as the failure line gives it, to the nearest unit.
    static std::string describe(std::uint64_t bytes);

private:
    const std::uint64_t totalBytes_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t reservedBytes_ = 0;
    std::map<int, std::function<void()>> listeners_;
    int nextToken_ = 0;
};

// Holds a reservation and gives it back when it goes.
class MemoryReservation {
public:
    MemoryReservation() = default;
    MemoryReservation(std::shared_ptr<MemoryBudget> budget, std::uint64_t bytes)
        : budget_(std::move(budget)), bytes_(bytes) {}
    MemoryReservation(MemoryReservation&& other) noexcept
        : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}
    MemoryReservation& operator=(MemoryReservation&&) = delete;
    ~MemoryReservation() {
        if (budget_ && bytes_)
            budget_->release(bytes_);
    }

private:
    std::shared_ptr<MemoryBudget> budget_;
    std::uint64_t bytes_ = 0;
};
