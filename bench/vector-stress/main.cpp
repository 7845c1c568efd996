// vector-stress: runs the batch pattern (many threads, each opening a JPEG, resizing it
// and encoding it, so that resize pipelines with vector code are built and released on
// every core at once) in a fresh child process, many times over, and counts the runs
// that crashed. Prints one JSON line at the end; exits 1 when any run crashed or failed.
//
//   vector-stress [--runs N] [--threads T] [--files F] [--rounds R]
//
// The child's environment is passed on, so MARROWVANE_VIPS_VECTOR=0 runs the plain code.

#include "MarrowvaneKit/ImageConverter.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <vips/vips.h>
#include <vips/vector.h>

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Options {
    int runs = 200;
    int threads = 30;
    int files = 60;
    int rounds = 10;
    std::filesystem::path childFolder; // set in a child run
};

int positiveNumber(std::string_view option, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument(std::string(option) + ": not a positive number: " + std::string(text));
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i + 1 >= argc)
            throw std::invalid_argument(std::string(argument) + " needs a value");
        const std::string_view value = argv[++i];
        if (argument == "--runs")
            options.runs = positiveNumber(argument, value);
        else if (argument == "--threads")
            options.threads = positiveNumber(argument, value);
        else if (argument == "--files")
            options.files = positiveNumber(argument, value);
        else if (argument == "--rounds")
            options.rounds = positiveNumber(argument, value);
        else if (argument == "--child")
            options.childFolder = std::string(value);
        else
            throw std::invalid_argument("unknown option " + std::string(argument));
    }
    return options;
}

// A photograph-like picture: gradients and noise, so the encoder has real work.
QImage picture(int width, int height, QRandomGenerator& random) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 200, 230));
    gradient.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 160, 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromRgb(random.generate()));
        painter.drawEllipse(int(random.bounded(width)), int(random.bounded(height)), int(random.bounded(200)),
                            int(random.bounded(200)));
    }
    return image;
}

// Small JPEG sources, 160 to 1400 pixels wide, written through the engine: small, so
// that pipelines are built and released as often as possible.
void makeSources(const std::filesystem::path& folder, int count) {
    QRandomGenerator random(20);
    const auto jpeg = *uti::UTType::fromIdentifier("public.jpeg");
    ImageConverter::Configuration configuration;
    configuration.quality = 0.9;
    for (int i = 0; i < count; ++i) {
        const int width = 160 + (i * 331) % 1240, height = 120 + (i * 257) % 930;
        const auto png = folder / ("source-" + std::to_string(i) + ".png");
        if (!picture(width, height, random).save(QString::fromStdString(png.string())))
            throw std::runtime_error("cannot write " + png.string());
        ImageConverter::convert(png, folder / ("photo-" + std::to_string(i) + ".jpg"), jpeg, configuration);
        std::filesystem::remove(png);
    }
}

// One child run: every thread takes the next file and converts it into memory at a
// long edge (48 to 147 pixels) that changes from file to file, so every conversion
// resizes, until each file was done `rounds` times.
int childRun(const Options& options) {
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(options.childFolder))
        sources.push_back(entry.path());
    const auto jpeg = *uti::UTType::fromIdentifier("public.jpeg");
    const std::size_t total = sources.size() * std::size_t(options.rounds);
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < options.threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t job; (job = next++) < total;) {
                ImageConverter::Configuration configuration;
                configuration.resizeMode = ResizeMode::maxLongEdge;
                configuration.maxPixelSize.type = PixelSize::SizeType::pixel(double(48 + (job * 37) % 100));
                configuration.quality = 0.8;
                try {
                    ImageConverter::convertToData(sources[job % sources.size()], jpeg, configuration);
                } catch (const std::exception& error) {
                    std::cerr << "vector-stress: " << error.what() << '\n';
                    ++failed;
                }
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    return failed == 0 ? 0 : 3;
}

enum class Outcome { passed, crashed, failed };

Outcome spawnChild(const Options& options, const std::filesystem::path& folder, std::string& detail) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments = {self, "--child", folder.string(), "--threads", std::to_string(options.threads),
                                          "--rounds", std::to_string(options.rounds)};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start a child run");
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        detail = strsignal(WTERMSIG(status));
        return Outcome::crashed;
    }
    if (WEXITSTATUS(status) != 0) {
        detail = "exit " + std::to_string(WEXITSTATUS(status));
        return Outcome::failed;
    }
    return Outcome::passed;
}

bool vectorCodeOn() {
    const auto identifiers = ImageConverter::readableTypeIdentifiers(); // starts the image service
    return !identifiers.empty() && vips_vector_isenabled();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::cerr << "vector-stress: " << error.what() << '\n'
                  << "usage: vector-stress [--runs N] [--threads T] [--files F] [--rounds R]\n";
        return 2;
    }
    if (!options.childFolder.empty())
        return childRun(options);

    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::cerr << "vector-stress: cannot create a temporary folder\n";
        return 1;
    }
    const std::filesystem::path sources = folder.path().toStdString();
    makeSources(sources, options.files);

    int crashes = 0, failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 1; run <= options.runs; ++run) {
        std::string detail;
        const Outcome outcome = spawnChild(options, sources, detail);
        if (outcome != Outcome::passed) {
            (outcome == Outcome::crashed ? crashes : failures) += 1;
            std::cerr << "vector-stress: run " << run << ": " << detail << '\n';
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "{\"runs\":" << options.runs << ",\"threads\":" << options.threads << ",\"files\":" << options.files
              << ",\"rounds\":" << options.rounds << ",\"vector_code\":" << (vectorCodeOn() ? "true" : "false")
              << ",\"crashes\":" << crashes << ",\"failures\":" << failures << ",\"seconds\":" << seconds << "}"
              << std::endl;
    return crashes == 0 && failures == 0 ? 0 : 1;
}
