#include "platform/foundation/FileURL.h"

#include <gtest/gtest.h>

using foundation::absoluteURLString;
using foundation::pathFromURLString;

TEST(FileURL, EncodesSpacesAndNonAsciiAndRoundTrips) {
    const std::filesystem::path path = "/tmp/Holiday photos/Café \xff.jpg";
    const std::string text = absoluteURLString(path, false);
    EXPECT_EQ(text, "file:///tmp/Holiday%20photos/Caf%C3%A9%20%FF.jpg");
    EXPECT_EQ(pathFromURLString(text), path);
}

TEST(FileURL, FolderTextEndsInSlash) {
    EXPECT_EQ(absoluteURLString("/srv/out", true), "file:///srv/out/");
    EXPECT_EQ(absoluteURLString("/srv/out/", true), "file:///srv/out/");
}

TEST(FileURL, RejectsTextThatIsNotAFileURL) {
    EXPECT_EQ(pathFromURLString("https://example.org/a.jpg"), std::nullopt);
    EXPECT_EQ(pathFromURLString("file://relative"), std::nullopt);
}
