/*
 * Sizes a fixed amount of memory from what Linux reports as free, then hands out shares of it
 * under one mutex. tryReserve() answers at once, while reserveWhenFree() blocks its thread; a
 * successful caller of either owes release() the same number of bytes. release() wakes the blocked
 * threads first and calls the listeners after. reservedBytes_ never exceeds totalBytes_, so
 * subtracting one from the other cannot wrap.
 */
#include "Marrowvane/model/MemoryBudget.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace {

constexpr std::uint64_t megabyte = 1024 * 1024;
constexpr std::uint64_t gigabyte = 1024 * megabyte;
// When nothing can be read: enough for photos one at a time.
constexpr std::uint64_t fallbackBytes = 2 * gigabyte;

std::optional<std::uint64_t> systemAvailableBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> readNumber(const char* path) {
    std::ifstream file(path);
    std::uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt; // missing, or "max"
}

// What a cgroup v2 memory limit leaves this process, when one is set.
std::optional<std::uint64_t> cgroupAvailableBytes() {
    const auto limit = readNumber("/sys/fs/cgroup/memory.max");
    const auto current = readNumber("/sys/fs/cgroup/memory.current");
    if (!limit || !current)
        return std::nullopt;
    // Usage can stand above the limit, and the unsigned subtraction would then wrap to a huge
    // number. Zero still counts as an answer, unlike nullopt, and pulls the budget down to its
    // minimum.
    return *limit > *current ? *limit - *current : 0;
}

// What an address-space limit (ulimit -v) leaves this process, when one is set: a
// decode that cannot map its image fails however much memory the machine has free.
std::optional<std::uint64_t> addressSpaceAvailableBytes() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    std::ifstream status("/proc/self/status");
    std::string key;
    // Goes word by word because the lines of this file differ in their number of fields; a number
    // is parsed only right after the wanted key.
    while (status >> key) {
        std::uint64_t kilobytes = 0;
        if (key == "VmSize:" && status >> kilobytes) {
            const std::uint64_t mapped = kilobytes * 1024;
            return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
        }
    }
    return std::nullopt;
}

} // namespace

MemoryBudget::MemoryBudget(std::uint64_t totalBytes) : totalBytes_(totalBytes) {}

std::shared_ptr<MemoryBudget> MemoryBudget::forThisMachine() {
    std::optional<std::uint64_t> available = systemAvailableBytes();
    // A limit can only lower the figure, or supply it when the system's is unknown. With 8 GB
    // available and 3 GB left by the cgroup, the budget is 1.5 GB; with 300 MB left, half would be
    // 150 MB, so the 256 MB minimum applies. The fallback is used whole, not halved.
    for (const auto allowed : {cgroupAvailableBytes(), addressSpaceAvailableBytes()})
        if (allowed)
            available = available ? std::min(*available, *allowed) : *allowed;
    return std::make_shared<MemoryBudget>(available ? std::max<std::uint64_t>(*available / 2, 256 * megabyte)
                                                    : fallbackBytes);
}

const std::shared_ptr<MemoryBudget>& MemoryBudget::shared() {
    static const std::shared_ptr<MemoryBudget> budget = forThisMachine();
    return budget;
}

std::uint64_t MemoryBudget::availableBytes() const {
    std::lock_guard lock(mutex_);
    return totalBytes_ - reservedBytes_;
}

bool MemoryBudget::tryReserve(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    // Compared with the remainder, since adding `bytes` to reservedBytes_ could overflow for a
    // very large request.
    if (bytes > totalBytes_ - reservedBytes_)
        return false;
    reservedBytes_ += bytes;
    return true;
}

bool MemoryBudget::reserveWhenFree(std::uint64_t bytes, const std::function<bool()>& cancelled) {
    // Without this test, a need above the total would wait until cancelled, as no release could
    // ever make it fit.
    if (!fitsAlone(bytes))
        return false;
    // The lock lives for one turn only, so `cancelled` runs unlocked. A release between two turns
    // is not missed, because the remainder is checked again before waiting.
    while (!cancelled()) {
        std::unique_lock lock(mutex_);
        if (bytes <= totalBytes_ - reservedBytes_) {
            reservedBytes_ += bytes;
            return true;
        }
        // Woken by every release; the time-out only notices `cancelled`.
        released_.wait_for(lock, std::chrono::milliseconds(100));
    }
    return false;
}

void MemoryBudget::release(std::uint64_t bytes) {
    std::map<int, std::function<void()>> listeners;
    {
        std::lock_guard lock(mutex_);
        // Clamped, so giving back more than is reserved ends at zero instead of wrapping.
        reservedBytes_ -= std::min(bytes, reservedBytes_);
        // Copied so that listeners run unlocked: one that calls tryReserve() or
        // removeReleaseListener() would otherwise deadlock on this mutex.
        listeners = listeners_;
    }
    released_.notify_all();
    for (const auto& [token, listener] : listeners)
        listener();
}

int MemoryBudget::addReleaseListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace(++nextToken_, std::move(listener));
    return nextToken_;
}

void MemoryBudget::removeReleaseListener(int token) {
    std::lock_guard lock(mutex_);
    listeners_.erase(token);
}

std::string MemoryBudget::describe(std::uint64_t bytes) {
    // The unit is chosen before rounding: 1.5 GB gives "2 GB", but a byte less than 1 GB gives
    // "1024 MB". Zero bytes give "1 MB".
    const auto rounded = [&](std::uint64_t unit) {
        return std::max<long long>(1, std::llround(double(bytes) / double(unit)));
    };
    if (bytes >= gigabyte)
        return std::to_string(rounded(gigabyte)) + " GB";
    return std::to_string(rounded(megabyte)) + " MB";
}
