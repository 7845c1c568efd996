/*
 * Exercises image conversion end to end through ImageConverter and ImageFile: real files are
 * written to a temporary folder, converted to a file, a folder or memory, and the result is read
 * back for its pixel size, bytes or failure text. Damaged inputs are made by cutting or altering
 * the bytes of a whole file, so the tests can tell a reported failure from a picture passed with
 * parts missing. Folder listings after a conversion show whether stray files remain. Tests that
 * replace process-wide state, such as the write function or captured stdout, must restore it
 * before they go on.
 */
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/foundation/AtomicFileWriter.h"
#include "platform/imageio/ImageIO.h"

#include "TestImages.h"
#include "TestPrinting.h"
#include "support/RowName.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Configuration = ImageConverter::Configuration;

// Fields run in the order mode, pixel size, quality, keep metadata. This one leaves the size as it
// is, at quality 0.8 and without metadata.
const Configuration originalSize{ResizeMode::original, PixelSize::custom(), 0.8, false};

// Limits the longer side and keeps the proportions: longEdge(32) turns 64 x 48 into 32 x 24.
Configuration longEdge(double pixels, bool keepMetadata = false, std::optional<double> quality = 0.8) {
    return {ResizeMode::maxLongEdge, PixelSize::custom(pixels), quality, keepMetadata};
}

// Looks only in the image service's own list. ImageConverter's list is longer by the engine's own
// routes, so a type can be writable there and still give false here.
bool isServiceWritable(const uti::UTType& type) {
    const auto writable = imageio::writableTypeIdentifiers();
    return std::find(writable.begin(), writable.end(), type.identifier()) != writable.end();
}

// A known type that the image service cannot write and the engine does not encode itself.
std::optional<uti::UTType> unwritableType() {
    // Which of these the service can write depends on the machine, so several are tried in order
    // and the first that is known but not writable is taken.
    for (const auto* identifier : {"public.svg-image", "com.adobe.pdf", "com.apple.icns", "public.data"}) {
        const auto type = uti::UTType::fromIdentifier(identifier);
        if (type && !isServiceWritable(*type))
            return type;
    }
    // Reached when each candidate is either unknown or writable; the caller must check for a value
    // before using it.
    return std::nullopt;
}

// Turns the outcome of a call into text, so that success and failure can be compared in one
// EXPECT_EQ and a mismatch prints the actual message. Only exceptions derived from std::exception
// are caught; another kind would leave this function, and on a worker thread that would end the
// program.
template <class Call> std::string failureOf(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    // Stands for success; it must differ from the failure messages the tests expect.
    return "(no failure)";
}

// Lists the entries of one folder, without descending into subfolders. Tests compare the whole
// list, so a leftover temporary file shows up as an extra name.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order of directory_iterator is unspecified, so the names are sorted to make the
    // comparison stable.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder
// holding just photo.jpg, and tests can overwrite the source freely.
class Conversion : public testing::Test {
protected:
    void SetUp() override { test_images::writeJPEG(source, 64, 48); }

    // The bytes of a 160 x 120 PNG with a busy pattern, converted from the source.
    std::string wholePNG() {
        // Overwrites the fixture's 64 x 48 photo, so after this call the source is 160 x 120 as
        // well, and whole.png stays in the folder.
        test_images::writeJPEG(source, 160, 120);
        const auto png = folder / "whole.png";
        ImageConverter::convert(source, png, uti::UTType::png(), originalSize);
        return test_images::readBytes(png);
    }

    // Must be declared before source, whose initializer uses it: members are initialized in order
    // of declaration.
    TemporaryFolder folder;
    std::filesystem::path source = folder / "photo.jpg";
};

TEST_F(Conversion, WritableListsNameEachTypeOnceEndingWithTheEnginesOwnRoutes) {
    const auto identifiers = ImageConverter::writableTypeIdentifiers();
    const auto outputs = ImageConverter::supportedOutputTypes();
    const auto service = imageio::writableTypeIdentifiers();

    // The service's list first, in its order; the engine's own routes after it.
    ASSERT_GE(identifiers.size(), service.size());
    // This form of std::equal reads as many elements from identifiers as service has, so the size
    // check above must come first.
    EXPECT_TRUE(std::equal(service.begin(), service.end(), identifiers.begin()));
    // A count of exactly one covers both dangers: a route missing from the list, and a route
    // listed twice because the service offers it too.
    for (const char* own : {"org.webmproject.webp", "org.aomedia.avif"})
        EXPECT_EQ(std::count(identifiers.begin(), identifiers.end(), own), 1) << own;

    // avifType is the type of "org.aomedia.avif": one AVIF row, not two.
    ASSERT_EQ(outputs.size(), identifiers.size());
    // The two lists must match index by index. Counting by type as well as by identifier catches
    // two different identifiers that resolve to equal types.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].identifier(), identifiers[i]);
        EXPECT_EQ(std::count(outputs.begin(), outputs.end(), outputs[i]), 1) << identifiers[i];
    }
    EXPECT_EQ(std::count(outputs.begin(), outputs.end(), ImageConverter::avifType()), 1);
    EXPECT_EQ(ImageConverter::avifType().preferredFilenameExtension(), "avif");

    const auto inputs = ImageConverter::supportedInputTypes();
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), uti::UTType::jpeg()), inputs.end());
}

// Being supported takes more than a name: a folder, an unknown extension and a .jpg path with no
// file behind it are each refused.
TEST_F(Conversion, SupportedInputIsTheFilesOwnTypeOnly) {
    test_images::writeBytes(folder / "notes.xyz", "text");
    std::filesystem::create_directory(folder / "album");
    EXPECT_TRUE(ImageConverter::isSupportedInput(source));
    EXPECT_FALSE(ImageConverter::isSupportedInput(folder / "album"));
    EXPECT_FALSE(ImageConverter::isSupportedInput(folder / "notes.xyz"));
    EXPECT_FALSE(ImageConverter::isSupportedInput(folder / "missing.jpg"));

    const auto inputs = ImageConverter::supportedInputTypes();
    EXPECT_TRUE(ImageConverter::isSupportedInput(source, inputs));
    // The match is exact and does not follow type conformance: a JPEG conforms to the general
    // image type, yet a list holding that type does not admit it.
    EXPECT_FALSE(ImageConverter::isSupportedInput(source, {uti::UTType::png(), uti::UTType::image()}));
}

// Constructing an ImageFile must not throw for an empty or missing file; zero size and zero
// dimensions report it instead.
TEST_F(Conversion, ImageFileReadsSizeAndDimensions) {
    const ImageFile file(source);
    // file_size returns an unsigned number, so it is cast to the signed type of fileSize before
    // the comparison.
    EXPECT_EQ(file.fileSize, qint64(std::filesystem::file_size(source)));
    EXPECT_EQ(file.dimensions, (Size{64, 48}));

    test_images::writeBytes(folder / "empty.jpg", "");
    const ImageFile empty(folder / "empty.jpg");
    EXPECT_EQ(empty.fileSize, 0);
    EXPECT_EQ(empty.dimensions, (Size{0, 0}));
    EXPECT_EQ(ImageFile(folder / "missing.jpg").fileSize, 0);
}

// The 64 x 48 source is halved by a long edge of 32, giving 32 x 24, and quartered by 16, giving
// 16 x 12.
TEST_F(Conversion, ConvertsResizedOntoAFileAndIntoMemory) {
    const auto output = folder / "out.png";
    ImageConverter::convert(source, output, uti::UTType::png(), longEdge(32));
    EXPECT_EQ(ImageConverter::sourcePixelSize(output), (Size{32, 24}));

    const ImageFile::Preview preview(ImageFile(source), uti::UTType::png(), longEdge(16));
    EXPECT_EQ(preview.size, preview.data.size());
    EXPECT_EQ(preview.dimensions, (Size{16, 12}));
    EXPECT_EQ(preview.type, uti::UTType::png());
    // These are the first four bytes of the PNG signature. The hex escape ends at P because P is
    // not a hex digit.
    EXPECT_TRUE(preview.data.startsWith("\x89PNG"));
}

TEST_F(Conversion, ConvertingOntoAnExistingFileReplacesIt) {
    const auto output = folder / "out.jpg";
    test_images::writeBytes(output, "old contents");
    ImageConverter::convert(source, output, uti::UTType::jpeg(), originalSize);
    EXPECT_EQ(ImageConverter::sourcePixelSize(output), (Size{64, 48}));
    // The exact listing shows that replacing the file left no temporary file beside it.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"out.jpg", "photo.jpg"}));
}

// Input and output are the same path, so the source has to be decoded before its contents are
// replaced. The new size of 32 x 24 proves that the file was rewritten and not merely left alone.
TEST_F(Conversion, ConvertingAFileOntoItselfWorks) {
    ImageConverter::convert(source, source, uti::UTType::jpeg(), longEdge(32));
    EXPECT_EQ(ImageConverter::sourcePixelSize(source), (Size{32, 24}));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"photo.jpg"});
}

// A conversion that fails midway must leave the destination byte for byte as it was. The old
// contents are plain text, so even a partly written image would differ.
TEST_F(Conversion, FailedConversionLeavesTheExistingFileIntact) {
    const std::string whole = test_images::readBytes(source);
    const auto truncated = folder / "truncated.jpg";
    test_images::writeBytes(truncated, whole.substr(0, whole.size() / 3));
    const auto output = folder / "out.jpg";
    test_images::writeBytes(output, "precious contents");

    EXPECT_THROW(ImageConverter::convert(truncated, output, uti::UTType::jpeg(), originalSize), std::exception);
    EXPECT_EQ(test_images::readBytes(output), "precious contents");
    // Onto itself: the source is the file that must survive.
    EXPECT_THROW(ImageConverter::convert(truncated, truncated, uti::UTType::jpeg(), originalSize),
                 std::exception);
    EXPECT_EQ(test_images::readBytes(truncated), whole.substr(0, whole.size() / 3));
    // No partial output may remain under another name either, after both failed conversions.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"out.jpg", "photo.jpg", "truncated.jpg"}));
}

// The failure line of a conversion to `type` whose source fails with `cause`.
std::string failureLineFor(const uti::UTType& type, const std::string& cause) {
    // WebP failures have their own description, while the other types used here, AVIF included,
    // share the one for finalizing. With the cause added, a cut JPEG gives "Cannot convert to
    // WebP. (Premature end of JPEG file)".
    const std::string description = type == uti::UTType::webp() ? "Cannot convert to WebP." : "Cannot finalize destination.";
    return description + " (" + cause + ")";
}

// Cameras and cut copies sometimes leave off a JPEG's end marker after its last scan.
// Such a file is whole when all its scans are there, and converts on every route; cut
// anywhere before, it fails on every route and in every run (libvips alone passes a
// small one cut in its last rows as converted in some runs, those rows black), and the
// failure names the cause.
TEST_F(Conversion, AJPEGWithoutItsEndMarkerConvertsToEveryRouteWhileOneCutShortFailsWithItsCause) {
    const std::vector<uti::UTType> routes = {uti::UTType::png(), uti::UTType::heic(), uti::UTType::webp(),
                                             ImageConverter::avifType()};
    // Both layouts are tried because a progressive JPEG spreads the picture over several scans, so
    // a cut can remove a whole scan and leave the earlier ones complete.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        test_images::writeJPEG(source, 160, 120, progressive);
        const std::string whole = test_images::readBytes(source);
        // FF D9 is the end marker. Confirming that it is the last thing in the file makes sure
        // that dropping two bytes removes the marker and no image data.
        ASSERT_EQ(whole.substr(whole.size() - 2), "\xff\xd9");
        const auto noEndMarker = folder / "no-end-marker.jpg";
        test_images::writeBytes(noEndMarker, whole.substr(0, whole.size() - 2));
        for (const uti::UTType& type : routes) {
            SCOPED_TRACE(type.identifier());
            const auto output = folder / ("out." + type.preferredFilenameExtension());
            EXPECT_EQ(failureOf([&] { ImageConverter::convert(noEndMarker, output, type, originalSize); }), "(no failure)");
            EXPECT_EQ(ImageConverter::sourcePixelSize(output), (Size{160, 120}));
        }

        // Scans start with a marker that entropy-coded data cannot hold (FF DA).
        const std::size_t lastScan = whole.rfind("\xff\xda");
        // rfind returns npos when no scan is found, and the cut positions below would then be
        // meaningless.
        ASSERT_NE(lastScan, std::string::npos);
        // The 40 bytes are the 2 of the end marker and 38 before it, so scan data is lost too.
        std::vector<std::pair<const char*, std::size_t>> cuts = {{"40 bytes short", whole.size() - 40}};
        // For a file of 5000 bytes whose last scan starts at 4000, the first cut keeps 4000 bytes,
        // ending cleanly between scans, and the second keeps 4000 + 1000 / 2 = 4500.
        if (progressive) {
            cuts.emplace_back("without its last scan", lastScan);
            cuts.emplace_back("cut inside its last scan", lastScan + (whole.size() - lastScan) / 2);
        }
        for (const auto& [name, keptBytes] : cuts) {
            SCOPED_TRACE(name);
            const auto cut = folder / "cut.jpg";
            test_images::writeBytes(cut, whole.substr(0, keptBytes));
            for (const uti::UTType& type : routes) {
                SCOPED_TRACE(type.identifier());
                const std::string failure = failureOf(
                    [&] { ImageConverter::convert(cut, folder / ("cut." + type.preferredFilenameExtension()), type, originalSize); });
                EXPECT_EQ(failure, failureLineFor(type, "Premature end of JPEG file"));
            }
            // A thumbnail reports the damage by being empty; a small preview made from the part
            // that survived would not do.
            EXPECT_FALSE(ImageConverter::thumbnail(cut, {64, 64}, 1));
        }
    }
}

// A PNG cut short by a copy that stopped fails on every route and in every run, naming
// the cause (libvips alone passes this file as converted in about four runs of ten, its
// last rows black); one that lacks only its IEND chunk, its image data whole, converts.
TEST_F(Conversion, APNGCutShortFailsInEveryRunWhileOneWithoutOnlyItsEndChunkConverts) {
    const std::string whole = wholePNG();
    // IEND is a chunk of 12 bytes: 4 of length, 4 of name and 4 of checksum. Its name therefore
    // starts 8 bytes from the end, and cutting 12 removes the chunk exactly.
    ASSERT_EQ(whole.substr(whole.size() - 8, 4), "IEND");

    const auto withoutEndChunk = folder / "without-end-chunk.png";
    test_images::writeBytes(withoutEndChunk, whole.substr(0, whole.size() - 12));
    EXPECT_EQ(failureOf([&] {
                  ImageConverter::convert(withoutEndChunk, folder / "whole.jpg", uti::UTType::jpeg(), originalSize);
              }),
              "(no failure)");
    EXPECT_EQ(ImageConverter::sourcePixelSize(folder / "whole.jpg"), (Size{160, 120}));

    const auto cut = folder / "cut.png";
    // Takes the 12 bytes of IEND and 28 more before it, which reaches into the image data.
    test_images::writeBytes(cut, whole.substr(0, whole.size() - 40));
    const std::vector<uti::UTType> routes = {uti::UTType::jpeg(), uti::UTType::png(), uti::UTType::webp(),
                                             ImageConverter::avifType()};
    // One run could succeed by luck. If a wrong pass turned up in four runs of ten, independent
    // runs would miss it ten times in a row with a chance of 0.6 to the tenth power, about 0.6
    // percent.
    for (int run = 0; run < 10; ++run) {
        for (const uti::UTType& type : routes) {
            SCOPED_TRACE(type.identifier());
            const std::string failure = failureOf([&] {
                ImageConverter::convert(cut, folder / ("cut." + type.preferredFilenameExtension()), type, originalSize);
            });
            EXPECT_EQ(failure, failureLineFor(type, "Premature end of PNG image data"));
        }
    }
    EXPECT_FALSE(ImageConverter::thumbnail(cut, {64, 64}, 1));
}

// A PNG whose last image data is damaged (a flipped run of bytes, its length whole)
// fails in every run: libvips with more than one worker thread lost such a failure now
// and then and passed the file as converted.
TEST_F(Conversion, APNGDamagedNearItsEndFailsInEveryRun) {
    std::string damaged = wholePNG();
    const std::size_t lastImageData = damaged.rfind("IDAT");
    ASSERT_NE(lastImageData, std::string::npos);
    const std::size_t end = damaged.size() - 12 - 4; // before IEND and the chunk's CRC
    // Leaves room for the damage: the altered bytes start 40 before the end of the data, so they
    // lie well after the chunk's name and the chunk structure stays readable.
    ASSERT_GT(end, lastImageData + 64);
    // Alters 20 bytes and leaves the last 20 of the data as they were. XOR with a nonzero value
    // changes each byte it touches, and the file keeps its length.
    for (std::size_t at = end - 40; at < end - 20; ++at)
        damaged[at] = char(damaged[at] ^ 0x5a);
    const auto cut = folder / "damaged.png";
    test_images::writeBytes(cut, damaged);
    // Only the fact of failure is checked, not its text. The loop is long because a lost failure
    // would appear just now and then.
    for (int run = 0; run < 20; ++run)
        EXPECT_NE(failureOf([&] { ImageConverter::convert(cut, folder / "damaged-out.png", uti::UTType::png(), originalSize); }),
                  "(no failure)");
}

// A progressive JPEG, end marker and all, whose second Huffman table (read after the
// header, before a later scan) declares more codes than a table holds.
std::string withBogusHuffmanTable(std::string progressive) {
    // Searching for the table from the first scan onward skips the tables in the header, so the
    // decoder meets the bad one after decoding has begun. If there is no scan, the second search
    // starts at npos and finds nothing, and the check below returns an empty string for both
    // cases.
    const std::size_t firstScan = progressive.find("\xff\xda");
    const std::size_t table = progressive.find("\xff\xc4", firstScan);
    if (firstScan == std::string::npos || table == std::string::npos)
        return {};
    // After the marker: two bytes of length, one of class and number, sixteen counts.
    for (std::size_t count = table + 5; count < table + 21; ++count)
        progressive[count] = char(0xff);
    return progressive;
}

// Files converted at once each fail with their own cause, on one line: libvips keeps
// one error buffer for every thread, so its text could have named another file's.
TEST_F(Conversion, FailuresOfFilesConvertedAtOnceNameTheirOwnCauseOnOneLine) {
    test_images::writeJPEG(source, 160, 120);
    const std::string whole = test_images::readBytes(source);
    test_images::writeBytes(folder / "cut.jpg", whole.substr(0, whole.size() - 40));
    const auto progressive = folder / "progressive.jpg";
    test_images::writeJPEG(progressive, 160, 120, true);
    const std::string badTable = withBogusHuffmanTable(test_images::readBytes(progressive));
    // The helper returns an empty string when it finds no table after the first scan; without this
    // check an empty file would be tested instead.
    ASSERT_FALSE(badTable.empty());
    test_images::writeBytes(folder / "bad-table.jpg", badTable);
    test_images::writeBytes(folder / "bad-table-caf\xe9.jpg", badTable); // a name that is not UTF-8
    ImageConverter::convert(source, folder / "whole.png", uti::UTType::png(), originalSize);
    const std::string png = test_images::readBytes(folder / "whole.png");
    test_images::writeBytes(folder / "half.png", png.substr(0, png.size() / 2));

    // Each name is paired with the exact line its conversion must give. The intact photo is among
    // them to show that a success does not pick up another file's error.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"photo.jpg", "(no failure)"},
        {"cut.jpg", "Cannot finalize destination. (Premature end of JPEG file)"},
        {"bad-table.jpg", "Cannot finalize destination. (Bogus Huffman table definition)"},
        {"bad-table-caf\xe9.jpg", "Cannot finalize destination. (Bogus Huffman table definition)"},
        {"half.png", "Cannot finalize destination. (Premature end of PNG image data)"},
    };
    constexpr int threads = 6;
    constexpr int rounds = 3;
    // Sized before the threads start, with one list for each. A thread appends only to its own
    // list, so no lock is needed.
    std::vector<std::vector<std::string>> failures(threads);
    std::vector<std::thread> converters;
    for (int thread = 0; thread < threads; ++thread) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // run. The rest is captured by reference and stays alive until the joins below.
        converters.emplace_back([&, thread] {
            for (std::size_t step = 0; step < rounds * cases.size(); ++step) {
                // Each thread starts one case further along, so different files are converted at
                // the same moment: thread 0 begins with photo.jpg, thread 1 with cut.jpg, and
                // thread 5 wraps round to photo.jpg. With 3 rounds of 5 cases, each thread makes
                // 15 conversions.
                const std::string& name = cases[(step + std::size_t(thread)) % cases.size()].first;
                // One output for each thread, so that they do not replace each other's files.
                const auto output = folder / ("out-" + std::to_string(thread) + ".jpg");
                failures[std::size_t(thread)].push_back(
                    failureOf([&] { ImageConverter::convert(folder / name, output, uti::UTType::jpeg(), originalSize); }));
            }
        });
    }
    // The results may be read only after the joins, which also make the threads' writes visible
    // here.
    for (std::thread& converter : converters)
        converter.join();
    for (int thread = 0; thread < threads; ++thread)
        for (std::size_t step = 0; step < rounds * cases.size(); ++step) {
            // Must use the same formula as the worker above, or results would be compared with
            // another file's expected line.
            const auto& [name, expected] = cases[(step + std::size_t(thread)) % cases.size()];
            EXPECT_EQ(failures[std::size_t(thread)][step], expected) << name;
        }
}

TEST(ConversionFailure, ACauseOfSeveralLinesIsPrintedOnOne) {
    const ImageConverterException failure(ImageConverterError::cannotFinalizeDestination,
                                          "libheif: Invalid input\n  No 'ftyp' box\r\n\n");
    // The line break and the indent after it become "; ", and the trailing line breaks are
    // dropped, so a log keeps one line for each failure.
    EXPECT_STREQ(failure.what(), "Cannot finalize destination. (libheif: Invalid input; No 'ftyp' box)");
}

TEST_F(Conversion, AFullDiskReportsTheSystemsReasonAndKeepsTheExistingFile) {
    const auto output = folder / "out.jpg";
    test_images::writeBytes(output, "precious contents");
    // Behaves like write on a full disk: it returns -1 and sets errno. It is installed after the
    // old contents are written, so the conversion is what meets it.
    foundation::setWriteFunctionForTesting([](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    const std::string reason =
        failureOf([&] { ImageConverter::convert(source, output, uti::UTType::jpeg(), originalSize); });
    // Removed before the checks. failureOf catches the exception, so this line is reached although
    // the conversion fails.
    foundation::setWriteFunctionForTesting(nullptr);
    EXPECT_NE(reason.find("out.jpg"), std::string::npos) << reason;
    // The text comes from strerror because its wording depends on the system.
    EXPECT_NE(reason.find(std::strerror(ENOSPC)), std::string::npos) << reason;
    EXPECT_EQ(test_images::readBytes(output), "precious contents");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"out.jpg", "photo.jpg"}));
}

TEST_F(Conversion, UnwritableTypeFailsBeforeTheSourceIsOpened) {
    const auto type = unwritableType();
    // Stops the test before the empty optional is dereferenced below.
    ASSERT_TRUE(type) << "every candidate type is writable";
    const auto missing = folder / "missing.jpg";
    const auto output = folder / "out";
    // Both the source and the type are bad here. Getting the destination message shows that the
    // type is checked first; with a writable type, the same missing file gives the source message
    // further down.
    EXPECT_EQ(failureOf([&] { ImageConverter::convert(missing, output, *type, originalSize); }),
              "Cannot create image destination.");
    EXPECT_EQ(failureOf([&] { ImageFile::Preview(ImageFile(source), *type, originalSize); }),
              "Cannot create image destination.");
    EXPECT_FALSE(std::filesystem::exists(output));

    EXPECT_EQ(failureOf([&] { ImageConverter::convert(missing, output, uti::UTType::jpeg(), originalSize); }),
              "Cannot create image source.");
    try {
        (void)ImageConverter::convertToData(missing, uti::UTType::png(), originalSize);
        // Reached only if convertToData returns without throwing.
        ADD_FAILURE();
    } catch (const ImageConverterException& error) {
        EXPECT_EQ(error.error(), ImageConverterError::cannotCreateImageSource);
    }
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Unlike convert, this call does not throw on failure: it prints the message to stdout and still
// returns the path the output would have had. A returned path is therefore no sign that a file
// exists.
TEST_F(Conversion, ConvertIntoDirectoryNamesTheOutputAfterTheType) {
    const auto outputs = folder / "outputs";
    std::filesystem::create_directory(outputs);
    const auto output = ImageConverter::convertIntoDirectory(source, outputs, uti::UTType::png(), originalSize);
    EXPECT_EQ(output, outputs / "photo.png");
    EXPECT_EQ(ImageConverter::sourcePixelSize(output), (Size{64, 48}));

    // Capturing must be ended by GetCapturedStdout, which also hands back the text, including its
    // line break.
    testing::internal::CaptureStdout();
    const auto failed = ImageConverter::convertIntoDirectory(folder / "missing.jpg", outputs,
                                                             uti::UTType::png(), originalSize);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot create image source.\n");
    EXPECT_EQ(failed, outputs / "missing.png");
}

TEST_F(Conversion, ThumbnailIsUprightAndFitsTheScaledSize) {
    const auto photo = folder / "orient6.jpg";
    test_images::writeJPEG(photo, 4000, 3000);
    test_images::writeExif(photo, {{"Exif.Image.Orientation", "6"}});
    // The box is 480 x 2 = 960 pixels a side. Stored as 4000 x 3000 and turned by orientation 6,
    // the photo is shown as 3000 x 4000; scaling by 960 / 4000 = 0.24 gives 720 x 960.
    const auto thumbnail = ImageConverter::thumbnail(photo, {480, 480}, 2);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 720);
    EXPECT_EQ(thumbnail->height(), 960);

    EXPECT_FALSE(ImageConverter::thumbnail(folder / "missing.jpg", {480, 480}, 2));
}

// Unreadable files give a size of zero by zero and not an exception, so callers must treat zero as
// unknown.
TEST_F(Conversion, UnreadablePreviewDataGivesZeroDimensions) {
    test_images::writeBytes(folder / "empty.jpg", "");
    EXPECT_EQ(ImageConverter::sourcePixelSize(folder / "empty.jpg"), (Size{0, 0}));
    EXPECT_EQ(ImageConverter::sourcePixelSize(folder / "missing.jpg"), (Size{0, 0}));
}

struct OutputCase {
    const char* name;
    const char* identifier;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutputCase. It makes failure output show the identifier instead of raw bytes.
void PrintTo(const OutputCase& outputCase, std::ostream* out) { *out << outputCase.identifier; }

class OutputType : public testing::TestWithParam<OutputCase> {
protected:
    TemporaryFolder folder;
};

// Every type the service writes gets the resize, and reads back as an image.
TEST_P(OutputType, PreviewIsResizedAndReadsBack) {
    const auto type = uti::UTType::fromIdentifier(GetParam().identifier);
    // An unknown type is ruled out first, so the dereference is valid. Skipping keeps the suite
    // usable where the service has fewer encoders.
    if (!type || !isServiceWritable(*type))
        GTEST_SKIP() << GetParam().identifier << " is not writable here";
    const auto source = folder / "photo.jpg";
    test_images::writeJPEG(source, 80, 40);
    // A long edge of 40 halves the 80 x 40 source to 40 x 20.
    const ImageFile::Preview preview(ImageFile(source), *type, longEdge(40));
    EXPECT_EQ(preview.dimensions, (Size{40, 20}));
    EXPECT_GT(preview.size, 0);
}

// The names keep to letters, digits and underscores, the characters GoogleTest accepts in the
// names of parameterized tests.
INSTANTIATE_TEST_SUITE_P(Types, OutputType,
                         testing::Values(OutputCase{"JPEG", "public.jpeg"}, OutputCase{"PNG", "public.png"},
                                         OutputCase{"TIFF", "public.tiff"}, OutputCase{"HEIC", "public.heic"},
                                         OutputCase{"JPEG_2000", "public.jpeg-2000"},
                                         OutputCase{"JPEG_XL", "public.jxl"},
                                         OutputCase{"GIF", "com.compuserve.gif"},
                                         OutputCase{"BMP", "com.microsoft.bmp"}),
                         rowName<testing::TestParamInfo<OutputCase>>);

} // namespace

// A photo whose EXIF orientation turns it (6: stored 400 x 300, shown 300 x 400) is
// written upright, so its size, the limits and the prediction are those of the upright
// image: "Max Width" limits the width the user sees, on every route.
TEST_F(Conversion, TurnedPhotoIsMeasuredAsShown) {
    const auto photo = folder / "portrait.jpg";
    test_images::writeJPEG(photo, 400, 300);
    test_images::writeExif(photo, {{"Exif.Image.Orientation", "6"}});
    // The shown width of 300 is halved to 150, so the height goes from 400 to 200. Measured on the
    // stored 400 x 300 instead, the height would come out near 112.
    const Configuration maxWidth{ResizeMode::maxWidth, PixelSize::custom(150), 0.8, false};

    const ImageFile file(photo);
    EXPECT_EQ(file.dimensions, (Size{300, 400}));
    // The prediction is compared with the same numbers as the real previews below, so the two
    // cannot drift apart unnoticed.
    EXPECT_EQ(maxWidth.outputDimensions(file.dimensions), (Size{150, 200}));
    // WebP is one of the engine's own routes, so PNG and WebP together check that both ways of
    // encoding turn the photo before limiting it.
    for (const auto& type : {uti::UTType::png(), uti::UTType::webp()}) {
        const ImageFile::Preview preview(file, type, maxWidth);
        EXPECT_EQ(preview.dimensions, (Size{150, 200})) << type.identifier();
    }
}
