/*
 * Checks how files named from outside become paths to import, whether they come as opened URLs, a
 * Services request or command line arguments. The command line turns its arguments into URLs
 * first, which then take the same way as opened ones. Services requests are stricter: one
 * unsuitable entry refuses the whole request, while opened URLs are dropped one at a time. The
 * last test sends requests through the provider into a real model and looks at the resulting file
 * list.
 */
#include "ModelTest.h"

#include "Marrowvane/shell/CommandLine.h"
#include "Marrowvane/shell/OpenedURLs.h"
#include "Marrowvane/shell/ServicesProvider.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(OpenedURLsTest, OnlyTheApplicationsOwnSchemeIsDroppedAndTheOrderIsKept) {
    // Four entries give three paths: the application's own URL is dropped, the plain path is kept,
    // and "%20" is decoded to a space.
    EXPECT_EQ(pathsOfOpenedURLs({"file:///a/1.jpg", "marrowvane://open?x", "/b/2.png", "file:///c%20d/"}),
              (Paths{"/a/1.jpg", "/b/2.png", "/c d/"}));
    EXPECT_EQ(pathsOfOpenedURLs({"marrowvane:", "marrowvane://x"}), Paths{}) << "all dropped: an empty import";
    // Only the exact spelling is the application's; other spellings and web
    // addresses name no file, so they give no path either.
    EXPECT_EQ(pathsOfOpenedURLs({"Marrowvane://x", "https://example.org/a.jpg", "relative.jpg"}), Paths{});
}

TEST(OpenedURLsTest, EveryFormOfALocalFileURLOpensFromEveryRoute) {
    // An absent host and "localhost" both mean this machine, and scheme and host are compared
    // without regard to case.
    const QStringList forms{"file://localhost/a/1.jpg", "file:/a/1.jpg", "FILE:///a/1.jpg", "File://LOCALHOST/a/1.jpg"};
    // Four copies of one path, one for each form.
    const Paths each(forms.size(), "/a/1.jpg");
    EXPECT_EQ(pathsOfOpenedURLs(forms), each) << "open event and D-Bus Open";
    // The function returns an optional, which equals a plain list only when it holds one, so a
    // refused request fails here.
    EXPECT_EQ(pathsOfServicesURLs(forms), each) << "Services request";
    std::vector<std::string> argv;
    for (const QString& form : forms) argv.push_back(form.toStdString());
    // The working directory does not exist, which shows that it plays no part for arguments that
    // are already URLs.
    EXPECT_EQ(pathsOfOpenedURLs(CommandLine::parse(argv, "/nonexistent").urls), each) << "command line";

    // A file on another host is not a local file and yields no path, yet the Services request
    // itself still counts as read.
    const QStringList elsewhere{"file://elsewhere.example.org/a/1.jpg"};
    EXPECT_EQ(pathsOfOpenedURLs(elsewhere), Paths{});
    EXPECT_EQ(pathsOfServicesURLs(elsewhere), Paths{});
}

TEST(OpenedURLsTest, AServicesRequestWithAnythingButURLsIsIgnoredWhole) {
    // An empty request is refused with no value, which differs from an empty list.
    EXPECT_FALSE(pathsOfServicesURLs({}).has_value());
    EXPECT_FALSE(pathsOfServicesURLs({"file:///a.jpg", "/b.jpg"}).has_value()) << "a plain path is not a URL";
    EXPECT_FALSE(pathsOfServicesURLs({"file:///a.jpg", "not a url"}).has_value());
    EXPECT_EQ(pathsOfServicesURLs({"file:///b/2.jpg", "file:///a/1.jpg"}), (Paths{"/b/2.jpg", "/a/1.jpg"}));
    EXPECT_EQ(pathsOfServicesURLs({"https://example.org/a.jpg"}), Paths{}) << "read, but names no file";
}

TEST(CommandLineTest, FilesBecomeAbsoluteFileURLsKeepingEveryByte) {
    // Relative names are joined to the given directory and tidied: "../up/b.png" from /home/u/pics
    // becomes /home/u/up/b.png. The byte 0xFF is not valid UTF-8, so it travels as "%FF".
    const CommandLine line = CommandLine::parse({"photo.jpg", "../up/b.png", "/abs/c d.jpg", std::string("bad\xff.jpg")}, "/home/u/pics");
    EXPECT_FALSE(line.isServicesRequest);
    EXPECT_EQ(line.urls, (QStringList{"file:///home/u/pics/photo.jpg", "file:///home/u/up/b.png", "file:///abs/c%20d.jpg",
                                      "file:///home/u/pics/bad%FF.jpg"}));
    // The way back must restore the single byte 0xFF, or the file could not be found on disk.
    EXPECT_EQ(pathsOfOpenedURLs(line.urls).back(), fs::path(std::string("/home/u/pics/bad\xff.jpg")));
}

TEST(CommandLineTest, OptionsURLsAndTheEndOfOptions) {
    // The first option is accepted without effect and the second marks a Services request. After
    // "--" the same word is a file name, resolved against /w.
    const CommandLine line = CommandLine::parse(
        {"--gapplication-service", "--services", "marrowvane://x", "https://e.org/a.jpg", "--", "--services"}, "/w");
    EXPECT_TRUE(line.isServicesRequest);
    EXPECT_EQ(line.urls, (QStringList{"marrowvane://x", "https://e.org/a.jpg", "file:///w/--services"}));
    EXPECT_TRUE(CommandLine::parse({std::string("x:\xff")}, "/nonexistent").urls.isEmpty())
        << "a URL in other bytes than UTF-8 cannot travel";
}

TEST(CommandLineTest, HelpVersionAndUnknownOptionsAreAnsweredOnTheTerminal) {
    using Request = CommandLine::Request;
    struct Row { std::vector<std::string> arguments; Request request; std::string unknownOption; };
    // The first option that decides anything wins: "--version" before "--help" gives the version,
    // and an unknown option before "--help" is reported instead. "--services" decides nothing, so
    // the search goes on past it. A single dash with an unknown name, as in "-x.jpg", is taken as
    // a file.
    const Row rows[] = {
        {{"a.jpg"}, Request::open, ""},
        {{"--gapplication-service"}, Request::open, ""},
        {{"a.jpg", "--help"}, Request::help, ""},
        {{"-h"}, Request::help, ""},
        {{"--version", "--help"}, Request::version, ""},
        {{"-v"}, Request::version, ""},
        {{"--bogus", "--help"}, Request::unknownOption, "--bogus"},
        {{"--services", "--verbose"}, Request::unknownOption, "--verbose"},
        {{"--", "--help", "-v", "--bogus"}, Request::open, ""},
        {{"-x.jpg"}, Request::open, ""},
    };
    for (const Row& row : rows) {
        const CommandLine line = CommandLine::parse(row.arguments, "/w");
        EXPECT_EQ(line.request, row.request) << row.arguments.front();
        EXPECT_EQ(line.unknownOption, row.unknownOption) << row.arguments.front();
    }
    EXPECT_EQ(CommandLine::parse({"--", "--help", "-v"}, "/w").urls, (QStringList{"file:///w/--help", "file:///w/-v"}));
    // No value means that there is nothing to print for an ordinary request to open files.
    EXPECT_EQ(CommandLine::parse({"a.jpg"}, "/w").answerOnTerminal(), std::nullopt);
}

using ServicesProviderTest = ModelTest;

TEST_F(ServicesProviderTest, ImportsExactlyTheURLsSentInTheirOrderAndIgnoresARequestWithAPath) {
    const fs::path b = makeImage("b.png");
    const fs::path a = makeImage("a.png");
    ServicesProvider provider(*model);

    // One entry is a URL and the other a plain path, so neither may be imported.
    provider.openFile({QString::fromStdString("file://" + b.string()), QString::fromStdString(a.string())});
    // Lets work that was queued run first; otherwise an import merely put off would go unnoticed.
    deliverQueuedCalls();
    EXPECT_TRUE(model->files().empty()) << "a plain path in the request: nothing done";

    importAndWait([&] {
        // b is sent before a, so a list sorted by name would fail the checks below.
        provider.openFile({QString::fromStdString("file://" + b.string()), QString::fromStdString("file://" + a.string())});
    });
    ASSERT_EQ(model->files().size(), 2u);
    EXPECT_EQ(model->files()[0].url, b);
    EXPECT_EQ(model->files()[1].url, a);
}

} // namespace
