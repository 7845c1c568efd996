#pragma once

#include <string>
#include <vector>

// Captures what the process writes to its standard output (file descriptor 1, so
// printf, std::cout and qInfo-to-stdout alike) while the object lives; lines() ends
// the capture and returns the lines. The text also goes on to the real output when
// the capture ends, so a failing test still shows it.
class StandardOutputCapture {
public:
    StandardOutputCapture();
    ~StandardOutputCapture();
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    std::vector<std::string> lines();

private:
    void finish();

    int savedOutput_ = -1;
    int captureFile_ = -1;
    std::string text_;
};
