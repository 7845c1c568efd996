/*
 * Formats a run's totals as one line of JSON, adding the peak memory, which is asked of the kernel
 * and not stored with the totals.
 */
#include "marrowvane-bench/BenchResult.h"

#include "platform/foundation/JSONCoding.h"

#include <sys/resource.h>

#include <cmath>

namespace {

// 1.23456 at 3 decimals becomes 1235 / 1000 = 1.235.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

std::string BenchResult::jsonLine() const {
    foundation::JSON json;
    json["files"] = files;
    json["converted"] = converted;
    json["failed"] = failed;
    json["seconds"] = rounded(seconds, 3);
    json["bytes_in"] = bytesIn;
    json["bytes_out"] = bytesOut;
    json["peak_rss_mb"] = rounded(peakResidentMegabytes(), 1);
    json["threads"] = threads;
    return json.dump();
}

double BenchResult::peakResidentMegabytes() {
    // Zeroed first, so a failed getrusage reports 0.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}
