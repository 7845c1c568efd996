/*
 * Checks how UTType finds types by identifier, filename extension, MIME type and file on disk. A
 * table of known types drives one parameterised test, which looks up each row in three ways and
 * expects the same type each time. The plain tests cover unknown input, letter case, conformance
 * and equality. The file tests use real files, folders and links in a directory that is made
 * before each test and removed after it.
 */
#include "platform/uti/UTType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using uti::UTType;

namespace {

// One known type. The extension and the MIME type are also looked up in reverse, so both must lead
// back to this identifier and not to a related type.
struct IdentifierRow {
    const char* identifier;
    const char* preferredExtension;
    const char* mimeType;
    // False for PDF alone, which shows that conforming to image() is not simply true for every
    // type.
    bool isImage;
};

class KnownType : public testing::TestWithParam<IdentifierRow> {};

TEST_P(KnownType, LooksUpByIdentifierExtensionAndMIMEType) {
    const IdentifierRow& row = GetParam();
    auto type = UTType::fromIdentifier(row.identifier);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->identifier(), row.identifier);
    EXPECT_EQ(type->preferredFilenameExtension(), row.preferredExtension);
    EXPECT_EQ(type->conforms(UTType::image()), row.isImage);
    EXPECT_TRUE(type->conforms(UTType::data()));
    EXPECT_TRUE(type->conforms(UTType::item()));
    EXPECT_FALSE(type->localizedDescription().isEmpty());

    auto byExtension = UTType::fromFilenameExtension(row.preferredExtension);
    ASSERT_TRUE(byExtension);
    EXPECT_EQ(*byExtension, *type);
    auto byMIME = UTType::fromMIMEType(row.mimeType);
    ASSERT_TRUE(byMIME);
    EXPECT_EQ(*byMIME, *type);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnownType,
    testing::Values(IdentifierRow{"public.jpeg", "jpeg", "image/jpeg", true},
                    IdentifierRow{"public.png", "png", "image/png", true},
                    IdentifierRow{"public.heic", "heic", "image/heic", true},
                    IdentifierRow{"public.heif", "heif", "image/heif", true},
                    IdentifierRow{"org.webmproject.webp", "webp", "image/webp", true},
                    IdentifierRow{"org.aomedia.avif", "avif", "image/avif", true},
                    IdentifierRow{"public.tiff", "tiff", "image/tiff", true},
                    IdentifierRow{"com.compuserve.gif", "gif", "image/gif", true},
                    IdentifierRow{"com.microsoft.bmp", "bmp", "image/bmp", true},
                    IdentifierRow{"com.microsoft.ico", "ico", "image/vnd.microsoft.icon", true},
                    IdentifierRow{"com.apple.icns", "icns", "image/icns", true},
                    IdentifierRow{"com.adobe.pdf", "pdf", "application/pdf", false},
                    IdentifierRow{"public.jpeg-2000", "jp2", "image/jp2", true},
                    IdentifierRow{"public.jxl", "jxl", "image/jxl", true},
                    IdentifierRow{"public.svg-image", "svg", "image/svg+xml", true},
                    IdentifierRow{"com.truevision.tga-image", "tga", "image/x-tga", true},
                    IdentifierRow{"com.adobe.photoshop-image", "psd", "image/vnd.adobe.photoshop", true},
                    IdentifierRow{"com.adobe.raw-image", "dng", "image/x-adobe-dng", true}),
    [](const testing::TestParamInfo<IdentifierRow>& info) {
        // gtest allows only letters, digits and underscores in these names, so public.jpeg-2000
        // becomes public_jpeg_2000. The results must also differ from each other, or gtest rejects
        // the suite.
        std::string name = info.param.identifier;
        // std::isalnum is undefined for negative values, which a plain char can hold, hence the
        // cast.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(UTType, UnknownIdentifierGivesNone) {
    EXPECT_FALSE(UTType::fromIdentifier("com.example.nothing"));
    EXPECT_FALSE(UTType::fromIdentifier(""));
    EXPECT_FALSE(UTType::fromFilenameExtension("nothing"));
    // Some types, such as data(), have an empty preferred extension. Empty input must still be a
    // miss and not find one of those.
    EXPECT_FALSE(UTType::fromFilenameExtension(""));
    EXPECT_FALSE(UTType::fromMIMEType("image/x-nothing"));
}

TEST(UTType, ExtensionsAreCaseInsensitiveAndListAlternatives) {
    EXPECT_EQ(UTType::fromFilenameExtension("JPG")->identifier(), "public.jpeg");
    // A leading dot is accepted, and tif is an alternative spelling that leads to the type whose
    // preferred extension is tiff.
    EXPECT_EQ(UTType::fromFilenameExtension(".Tif")->identifier(), "public.tiff");
    EXPECT_EQ(UTType::fromFilenameExtension("HEIC")->identifier(), "public.heic");
    const auto& extensions = UTType::jpeg().filenameExtensions();
    // The preferred extension stands first in the list, so the order of the list matters.
    EXPECT_EQ(extensions.front(), "jpeg");
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), "jpg"), extensions.end());
    EXPECT_EQ(UTType::jpeg().preferredFilenameExtension(), "jpeg");
    EXPECT_EQ(UTType::tiff().preferredFilenameExtension(), "tiff");
}

TEST(UTType, AVIFTypeIsFoundByMIMETypeConformingToData) {
    // The second argument narrows the search to types that conform to it.
    auto avif = UTType::fromMIMEType("image/avif", UTType::data());
    ASSERT_TRUE(avif);
    EXPECT_EQ(avif->identifier(), "org.aomedia.avif");
    EXPECT_TRUE(avif->conforms(UTType::image()));
    EXPECT_EQ(avif->preferredFilenameExtension(), "avif");
    // A MIME type whose type does not conform gives none.
    EXPECT_FALSE(UTType::fromMIMEType("image/avif", UTType::folder()));
}

TEST(UTType, ConformanceIsReflexiveAndTransitive) {
    EXPECT_TRUE(UTType::heic().conforms(UTType::heic()));
    EXPECT_TRUE(UTType::heic().conforms(UTType::heif()));
    EXPECT_TRUE(UTType::heic().conforms(UTType::image()));
    // Conformance runs one way: heic is a kind of heif, but not the reverse.
    EXPECT_FALSE(UTType::heif().conforms(UTType::heic()));
    EXPECT_TRUE(UTType::folder().conforms(UTType::directory()));
    EXPECT_TRUE(UTType::folder().conforms(UTType::item()));
    // A folder is an item by way of directory, yet it is not data, whereas the table test expects
    // data of every file format.
    EXPECT_FALSE(UTType::folder().conforms(UTType::data()));
    EXPECT_TRUE(UTType::fileURL().conforms(UTType::data()));
    EXPECT_FALSE(UTType::png().conforms(UTType::jpeg()));
    // A type without an extension gives an empty string here, not an empty optional.
    EXPECT_EQ(UTType::data().preferredFilenameExtension(), "");
}

TEST(UTType, EqualityComparesIdentifiers) {
    EXPECT_EQ(*UTType::fromIdentifier("public.png"), UTType::png());
    EXPECT_FALSE(UTType::png() == UTType::jpeg());
    // Equal types must have equal hashes however they were obtained, or unordered containers would
    // not find them again.
    EXPECT_EQ(std::hash<UTType>{}(UTType::png()), std::hash<UTType>{}(*UTType::fromMIMEType("image/png")));
}

// Gives each test an empty directory of its own. The process id in the name keeps test programs
// that run at the same time apart.
class TypeOfFile : public testing::Test {
protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() / ("uti-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }
    // Writes a single byte that is no image, so the types found in these tests can only come from
    // the name. The stream is a temporary and closes at the end of its statement, so the file is
    // complete when the path is returned.
    std::filesystem::path touch(const std::string& name) {
        const auto path = directory / name;
        std::ofstream(path) << "x";
        return path;
    }
    std::filesystem::path directory;
};

TEST_F(TypeOfFile, FolderFileAndMissingPath) {
    EXPECT_EQ(UTType::typeIdentifierOfFile(directory), "public.folder");
    EXPECT_EQ(UTType::typeIdentifierOfFile(touch("photo.JPG")), "public.jpeg");
    EXPECT_EQ(UTType::typeIdentifierOfFile(touch("scan.tif")), "public.tiff");
    EXPECT_FALSE(UTType::typeIdentifierOfFile(touch("notes.unknownext")));
    EXPECT_FALSE(UTType::typeIdentifierOfFile(touch("no-extension")));
    // A known extension is not enough: the file has to exist.
    EXPECT_FALSE(UTType::typeIdentifierOfFile(directory / "missing.png"));
}

TEST_F(TypeOfFile, SymbolicLinksAreFollowed) {
    const auto sub = directory / "sub";
    std::filesystem::create_directory(sub);
    std::filesystem::create_directory_symlink(sub, directory / "link-to-folder");
    EXPECT_EQ(UTType::typeIdentifierOfFile(directory / "link-to-folder"), "public.folder");
    // Creating a link to a missing target succeeds. The link's own name ends in .png, so a lookup
    // that went by the name without following the link would answer public.png.
    std::filesystem::create_symlink(directory / "gone.png", directory / "dangling.png");
    EXPECT_FALSE(UTType::typeIdentifierOfFile(directory / "dangling.png"));
}

// What the path is on disk comes before its name, which alone would give public.jpeg.
TEST_F(TypeOfFile, FolderNamedLikeAnImageIsAFolder) {
    const auto folder = directory / "album.jpg";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(UTType::typeIdentifierOfFile(folder), "public.folder");
}

} // namespace
