/*
 * Points descriptor 1 at an unlinked temporary file, then restores it, reads the text back and
 * prints it to the real output. A non-negative savedOutput_ means the capture is running, which
 * makes finish() harmless the second time, when the destructor runs after lines().
 */
#include "StandardOutputCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>

StandardOutputCapture::StandardOutputCapture() {
    // Text buffered earlier must leave now, or it would land in the capture.
    std::cout.flush();
    std::fflush(stdout);
    // A file, not a pipe: a chatty run cannot fill it and block the writer.
    char name[] = "/tmp/reliability-stdout-XXXXXX";
    captureFile_ = ::mkstemp(name);
    if (captureFile_ < 0)
        throw std::runtime_error("cannot capture standard output");
    ::unlink(name);
    savedOutput_ = ::dup(STDOUT_FILENO);
    ::dup2(captureFile_, STDOUT_FILENO);
}

StandardOutputCapture::~StandardOutputCapture() { finish(); }

void StandardOutputCapture::finish() {
    if (savedOutput_ < 0)
        return;
    // Flushed while descriptor 1 is still the capture file; after the switch this text would miss
    // text_.
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(savedOutput_, STDOUT_FILENO);
    ::close(savedOutput_);
    savedOutput_ = -1;

    ::lseek(captureFile_, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(captureFile_, buffer, sizeof buffer)) > 0;)
        text_.append(buffer, static_cast<std::size_t>(n));
    ::close(captureFile_);
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    std::fflush(stdout);
}

std::vector<std::string> StandardOutputCapture::lines() {
    finish();
    std::vector<std::string> lines;
    std::istringstream stream(text_);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
