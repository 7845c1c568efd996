/*
 * Prints from several threads at once through printLine and compares the captured output, line by
 * line, with the set of texts that were sent.
 */
#include "Marrowvane/model/PrintLine.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both numbers go into the text, so each of the 8 * 2000 = 16000 lines is unique and a set can
// count them.
std::string lineText(int thread, int line) {
    return "Conversion failed for t" + std::to_string(thread) + "-" + std::to_string(line) + ".png: x";
}

// Conversions print their failures from pool threads; every line must still arrive
// whole, never run into another thread's line.
TEST(PrintLineTest, LinesPrintedFromSeveralThreadsAtOnceStayWhole) {
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 2000;

    // Capturing must begin before the first thread starts and end after the last is joined, or
    // lines would escape it.
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([thread] {
            for (int line = 0; line < linesPerThread; ++line)
                printLine(lineText(thread, line));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::string printed = testing::internal::GetCapturedStdout();

    std::set<std::string> expected;
    for (int thread = 0; thread < threadCount; ++thread) {
        for (int line = 0; line < linesPerThread; ++line)
            expected.insert(lineText(thread, line));
    }
    std::istringstream lines(printed);
    std::set<std::string> received;
    int broken = 0;
    for (std::string line; std::getline(lines, line);) {
        if (expected.count(line) == 0)
            ++broken;
        // Broken lines are added too, so the size comparison below shows that nothing was lost
        // only while broken is 0.
        received.insert(line);
    }
    EXPECT_EQ(broken, 0) << "lines run together";
    EXPECT_EQ(received.size(), expected.size()) << "lines lost";
}

} // namespace
