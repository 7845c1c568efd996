#pragma once

#include <cstdint>
#include <string>

// What one benchmark run did, printed as one JSON line at its end.
struct BenchResult {
    std::int64_t files = 0;
    std::int64_t converted = 0;
    std::int64_t failed = 0;
    double seconds = 0;
    std::int64_t bytesIn = 0;
    std::int64_t bytesOut = 0;
    int threads = 0;

    // {"files":…,"converted":…,"failed":…,"seconds":…,"bytes_in":…,"bytes_out":…,
    //  "peak_rss_mb":…,"threads":…}, the peak resident size read at the moment of the call.
    std::string jsonLine() const;

    // The process's peak resident set so far, in MiB.
    static double peakResidentMegabytes();
};
