/*
 * Records when files were worked on and by which thread, on a clock whose zero is the start of the
 * process. Pool threads add entries under one mutex, and each thread gets a small worker number
 * when it first records a file. From these entries come the summary figures, which show how evenly
 * the pool was kept busy, and a tab-separated listing in time order.
 */
#include "marrowvane-bench/Timeline.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <sstream>

namespace {

// This clock counts from boot and includes time asleep, the same base as the process start time in
// /proc, so the two can be subtracted.
double bootTimeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Field 22 of /proc/self/stat: the process's start in clock ticks since boot. The
// command name (field 2) may hold spaces, so fields are counted after its ")".
double processStartSeconds() {
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last ")" is searched for because the command name may contain one itself.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return bootTimeSeconds();
    // Skips ") " to land on field 3. The loop then consumes fields 3 to 21, leaving field 22 as
    // the next to read.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int index = 3; index < 22 && fields >> field; ++index) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return bootTimeSeconds();
    // At 100 ticks a second, 250 ticks are 2.5 seconds.
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

double Timeline::secondsSinceProcessStart() {
    // Initialised once, even with several threads calling, so all times share one origin. If /proc
    // could not be read, that origin is the first call.
    static const double start = processStartSeconds();
    return bootTimeSeconds() - start;
}

// The thread keeps a number for each timeline, so several timelines count their workers
// separately. recordFile calls this with mutex_ held, so two new threads cannot take the same
// number.
int Timeline::workerOfThisThread() {
    thread_local std::map<const Timeline*, int> workerIn;
    const auto found = workerIn.find(this);
    if (found != workerIn.end())
        return found->second;
    const int worker = workers_++;
    workerIn.emplace(this, worker);
    return worker;
}

void Timeline::recordFile(const std::filesystem::path& file, double start, double end) {
    const std::lock_guard lock(mutex_);
    files_.push_back({workerOfThisThread(), start, end, file.filename().string()});
}

void Timeline::recordMoment(const std::string& name) {
    // Read before locking, so that waiting for the mutex does not shift the recorded time.
    const double at = secondsSinceProcessStart();
    const std::lock_guard lock(mutex_);
    moments_.push_back({name, at});
}

Timeline::Summary Timeline::summary() const {
    const std::lock_guard lock(mutex_);
    Summary summary;
    summary.workers = workers_;
    // Returning here keeps the max() placeholder below out of the result.
    if (files_.empty())
        return summary;
    summary.firstStart = std::numeric_limits<double>::max();
    double busy = 0;
    std::map<int, double> lastEndOf;
    std::map<int, std::vector<std::pair<double, double>>> filesOf;
    for (const File& file : files_) {
        filesOf[file.worker].emplace_back(file.start, file.end);
        summary.firstStart = std::min(summary.firstStart, file.start);
        summary.lastEnd = std::max(summary.lastEnd, file.end);
        busy += file.end - file.start;
        lastEndOf[file.worker] = std::max(lastEndOf[file.worker], file.end);
    }
    const double span = summary.lastEnd - summary.firstStart;
    // The share of available worker time spent on files: 15 busy seconds over a 10 second span
    // with 2 workers give 0.75. A recorded file implies at least one worker, so only the span can
    // be zero.
    summary.busyFraction = span > 0 ? busy / (span * summary.workers) : 1;
    // The tail runs from the first worker to finish its last file until the end of all work: last
    // ends at 8 and 10 seconds give 2.
    double firstIdle = summary.lastEnd;
    for (const auto& [worker, end] : lastEndOf)
        firstIdle = std::min(firstIdle, end);
    summary.tail = summary.lastEnd - firstIdle;
    double gaps = 0;
    int gapCount = 0;
    // Gaps are counted between neighbouring files of the same worker: 0 to 2, 2.5 to 4 and 4.1 to
    // 5 give (0.5 + 0.1) / 2 = 0.3. A worker with one file adds none.
    for (auto& [worker, spans] : filesOf) {
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i, ++gapCount)
            gaps += spans[i].first - spans[i - 1].second;
    }
    summary.meanGap = gapCount > 0 ? gaps / gapCount : 0;
    return summary;
}

void Timeline::write(std::ostream& out) const {
    std::vector<std::pair<double, std::string>> lines;
    {
        const std::lock_guard lock(mutex_);
        for (const Moment& moment : moments_) {
            std::ostringstream line;
            line << std::fixed << std::setprecision(4) << "moment\t" << moment.name << '\t' << moment.at;
            lines.emplace_back(moment.at, line.str());
        }
        for (const File& file : files_) {
            std::ostringstream line;
            line << std::fixed << std::setprecision(4) << "file\t" << file.worker << '\t' << file.start << '\t'
                 << file.end << '\t' << file.name;
            lines.emplace_back(file.start, line.str());
        }
    }
    // Stable, so a moment stays ahead of a file that starts at the same time.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, line] : lines)
        out << line << '\n';
    // summary() locks mutex_ itself, so it is called after the block above has released it.
    const Summary s = summary();
    out << std::fixed << std::setprecision(4) << "summary\tworkers " << s.workers << "\tfirst start " << s.firstStart
        << "\tlast end " << s.lastEnd << "\tbusy " << s.busyFraction << "\ttail " << s.tail << "\tmean gap "
        << s.meanGap << '\n';
}
