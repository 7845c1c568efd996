/*
 * Checks both directions between local paths and file URL text: absoluteURLString percent-encodes
 * a path, and pathFromURLString turns text back into a path or gives nullopt when it does not name
 * an absolute path on this machine.
 */
#include "platform/foundation/FileURL.h"

#include <gtest/gtest.h>

#include <unistd.h>

using foundation::absoluteURLString;
using foundation::pathFromURLString;

TEST(FileURL, EncodesSpacesAndNonAsciiAndRoundTrips) {
    // The lone byte \xff is not valid UTF-8, so this pins down that raw path bytes are encoded,
    // here as %FF, without passing through a text conversion.
    const std::filesystem::path path = "/tmp/Holiday photos/Café \xff.jpg";
    const std::string text = absoluteURLString(path, false);
    EXPECT_EQ(text, "file:///tmp/Holiday%20photos/Caf%C3%A9%20%FF.jpg");
    EXPECT_EQ(pathFromURLString(text), path);
}

TEST(FileURL, FolderTextEndsInSlash) {
    EXPECT_EQ(absoluteURLString("/srv/out", true), "file:///srv/out/");
    EXPECT_EQ(absoluteURLString("/srv/out/", true), "file:///srv/out/");
}

TEST(FileURL, ReadsEveryFormOfALocalFileAndRefusesOtherHosts) {
    // Zeroed, with the last byte withheld from gethostname, so the name is terminated even if it
    // fills the space.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    struct Row { std::string text; std::optional<std::filesystem::path> path; };
    const Row rows[] = {
        {"file:///a/b%20c.jpg", "/a/b c.jpg"},
        {"file://localhost/a/b.jpg", "/a/b.jpg"},
        {"file://LocalHost/a/b.jpg", "/a/b.jpg"},
        {"file://" + std::string(host) + "/a/b.jpg", "/a/b.jpg"},
        {"file:/a/b.jpg", "/a/b.jpg"},
        {"FILE:///a/b.jpg", "/a/b.jpg"},
        {"File:/a/", "/a/"},
        {"file://elsewhere.example.org/a/b.jpg", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:a/b.jpg", std::nullopt},
        {"file://relative", std::nullopt},
        {"https://example.org/a.jpg", std::nullopt},
        {"/a/b.jpg", std::nullopt},
        {"files:///a/b.jpg", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pathFromURLString(row.text), row.path) << row.text;
}
