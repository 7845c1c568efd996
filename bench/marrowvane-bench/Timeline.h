#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

// When each file of a run was converted and by which worker, in seconds since the
// process started (as the kernel counts it, so loading the libraries is included),
// and the few moments of the run around them. Safe to record into from many threads.
class Timeline {
public:
    // The seconds from the process's start to now.
    static double secondsSinceProcessStart();

    // Records one file's conversion by the calling thread; workers are numbered in the
    // order they first record.
    void recordFile(const std::filesystem::path& file, double start, double end);
    // Records a named moment ("main", "imported", "finished", ...).
    void recordMoment(const std::string& name);

    // One line per moment ("moment NAME AT") and per file ("file WORKER START END
    // NAME"), tab-separated, in time order; then a summary line.
    void write(std::ostream& out) const;

    struct Summary {
        int workers = 0;
        double firstStart = 0;
        double lastEnd = 0;
        double busyFraction = 0; // of workers x (lastEnd - firstStart)
        double tail = 0;         // from the first worker's last end to the last end
        double meanGap = 0;      // between a worker's end of one file and its start of the next
    };
    Summary summary() const;

private:
    struct File {
        int worker;
        double start;
        double end;
        std::string name;
    };
    struct Moment {
        std::string name;
        double at;
    };
    int workerOfThisThread();

    mutable std::mutex mutex_;
    std::vector<File> files_;
    std::vector<Moment> moments_;
    int workers_ = 0;
};
