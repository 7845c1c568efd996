#include "Marrowvane/model/MemoryBudget.h"

#include <algorithm>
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

MemoryBudget MemoryBudget::forThisMachine() {
    std::optional<std::uint64_t> available = systemAvailableBytes();
    for (const auto allowed : {cgroupAvailableBytes(), addressSpaceAvailableBytes()})
        if (allowed)
            available = available ? std::min(*available, *allowed) : *allowed;
    return MemoryBudget(available ? std::max<std::uint64_t>(*available / 2, 256 * megabyte) : fallbackBytes);
}

bool MemoryBudget::tryReserve(std::uint64_t bytes) {
    if (bytes > availableBytes())
        return false;
    reservedBytes_ += bytes;
    return true;
}

void MemoryBudget::release(std::uint64_t bytes) { reservedBytes_ -= std::min(bytes, reservedBytes_); }

std::string MemoryBudget::describe(std::uint64_t bytes) {
    const auto rounded = [&](std::uint64_t unit) {
        return std::max<long long>(1, std::llround(double(bytes) / double(unit)));
    };
    if (bytes >= gigabyte)
        return std::to_string(rounded(gigabyte)) + " GB";
    return std::to_string(rounded(megabyte)) + " MB";
}
