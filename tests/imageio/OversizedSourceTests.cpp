// Files whose size alone rules them out are refused before they are read.
#include "platform/imageio/ImageSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A sparse file of 8 GB that begins like an icon family declaring 4 GB: read whole,
// as icons are, it would take the machine's memory.
TEST(OversizedSource, AnIconFamilyOfGigabytesIsRefusedWithoutBeingRead) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowvane-icns-XXXXXX").string();
    const int descriptor = ::mkstemp(pattern.data());
    ASSERT_GE(descriptor, 0);
    const char header[] = {'i', 'c', 'n', 's', '\xff', '\xff', '\xff', '\xff'};
    ASSERT_EQ(::write(descriptor, header, sizeof header), ssize_t(sizeof header));
    ASSERT_EQ(::ftruncate(descriptor, off_t{8} << 30), 0);
    ::close(descriptor);

    EXPECT_EQ(imageio::ImageSource::createWithURL(pattern), nullptr);
    std::filesystem::remove(pattern);
}

} // namespace
