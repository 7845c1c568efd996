/*
 * Checks how dragged or copied data becomes item providers and how a provider hands out its file
 * or URL. Loads answer later through one of two callbacks, so awaitLoad turns them into a plain
 * return value by running an event loop, and loadInPlace and loadItem wrap it for the two kinds of
 * load. The fixture supplies a scratch folder with an image name, a text name and a subfolder.
 */
#include "platform/appkit/ItemProvider.h"

#include "platform/foundation/FileURL.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMimeData>
#include <QThread>

#include <cstdlib>
#include <fstream>
#include <variant>

namespace {

using appkit::ItemProvider;
using appkit::ItemProviderError;
namespace fs = std::filesystem;

// One byte is enough: photo.png has to count as an image by its name, as its content is no
// picture.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

// Runs the event loop until the load has answered; the answer is the value or the error text.
template <class Value, class Load> std::variant<Value, std::string> awaitLoad(Load load) {
    // Its thread is the one the callbacks are expected on.
    QObject context;
    QEventLoop loop;
    std::optional<std::variant<Value, std::string>> answer;
    bool answeredOnCallingThread = false;
    load(
        &context,
        [&](const Value& value) {
            answer = value;
            answeredOnCallingThread = QThread::currentThread() == context.thread();
            loop.quit();
        },
        [&](const ItemProviderError& error) {
            answer = std::string(error.what());
            answeredOnCallingThread = QThread::currentThread() == context.thread();
            loop.quit();
        });
    // An answer inside the call would reach loop.quit before exec had begun, and exec would then
    // wait for ever; hence the loop runs only while the answer is missing.
    EXPECT_FALSE(answer.has_value()) << "answered inside the call";
    if (!answer)
        loop.exec();
    EXPECT_TRUE(answeredOnCallingThread);
    return *answer;
}

std::variant<ItemProvider::InPlaceFile, std::string> loadInPlace(const ItemProvider& provider,
                                                                 const uti::UTType& type) {
    return awaitLoad<ItemProvider::InPlaceFile>([&](QObject* context, auto onLoaded, auto onFailed) {
        provider.loadInPlaceFileRepresentation(type, context, onLoaded, onFailed);
    });
}

// There are three outcomes: bytes, a load that succeeds without a value, and an error text.
std::variant<std::optional<QByteArray>, std::string> loadItem(const ItemProvider& provider, const uti::UTType& type) {
    return awaitLoad<std::optional<QByteArray>>([&](QObject* context, auto onLoaded, auto onFailed) {
        provider.loadItem(type, context, onLoaded, onFailed);
    });
}

class ItemProviderTest : public ::testing::Test {
protected:
    // Made with mkdtemp and removed with std::filesystem, which (unlike QDir) copes
    // with names that are not UTF-8.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "item-provider-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        touch(root / "photo.png");
        touch(root / "notes.txt");
        fs::create_directory(root / "album");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(ItemProviderTest, ProvidersFollowTheURIListInOrderAndSkipComments) {
    QMimeData data;
    // Four lines give three providers, since the one starting with # is a comment.
    const std::string list = "# dragged\r\n" + foundation::absoluteURLString(root / "album") + "\r\n" +
                             foundation::absoluteURLString(root / "photo.png") + "\r\nhttps://example.org/a.png\r\n";
    data.setData("text/uri-list", QByteArray::fromStdString(list));

    const auto providers = ItemProvider::providersFromMimeData(data);
    ASSERT_EQ(providers.size(), 3u);

    struct Row { std::size_t index; bool directory, image, fileURL; };
    // The web address counts as neither an image nor a file URL, although its path ends in .png.
    for (const Row row : {Row{0, true, false, true}, Row{1, false, true, true}, Row{2, false, false, false}}) {
        const ItemProvider& provider = providers[row.index];
        EXPECT_EQ(provider.hasItemConformingTo(uti::UTType::directory()), row.directory) << provider.urlText();
        EXPECT_EQ(provider.hasItemConformingTo(uti::UTType::image()), row.image) << provider.urlText();
        EXPECT_EQ(provider.hasItemConformingTo(uti::UTType::fileURL()), row.fileURL) << provider.urlText();
    }
}

TEST_F(ItemProviderTest, CopiedFilesOfTheFileManagerAreRead) {
    QMimeData data;
    // The first line is the verb and the URLs follow, split by a bare line feed; a single provider
    // shows that the verb is not taken for a file.
    data.setData("x-special/gnome-copied-files",
                 QByteArray::fromStdString("copy\n" + foundation::absoluteURLString(root / "photo.png")));
    const auto providers = ItemProvider::providersFromMimeData(data);
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_TRUE(providers[0].hasItemConformingTo(uti::UTType::image()));
}

TEST_F(ItemProviderTest, InPlaceLoadGivesTheFileItselfLater) {
    const auto result = loadInPlace(ItemProvider::forFile(root / "photo.png"), uti::UTType::image());
    ASSERT_TRUE(std::holds_alternative<ItemProvider::InPlaceFile>(result));
    EXPECT_EQ(std::get<ItemProvider::InPlaceFile>(result).url, root / "photo.png");
    EXPECT_TRUE(std::get<ItemProvider::InPlaceFile>(result).isInPlace);
}

TEST_F(ItemProviderTest, InPlaceLoadFailsForAnotherTypeOrAVanishedFile) {
    EXPECT_TRUE(std::holds_alternative<std::string>(
        loadInPlace(ItemProvider::forFile(root / "notes.txt"), uti::UTType::image())));

    const ItemProvider provider = ItemProvider::forFile(root / "photo.png");
    // Removed after the provider was made, so the loss has to be noticed at load time.
    fs::remove(root / "photo.png");
    const auto result = loadInPlace(provider, uti::UTType::image());
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_NE(std::get<std::string>(result).find("photo.png"), std::string::npos);
}

TEST_F(ItemProviderTest, ItemLoadGivesTheURLBytesKeepingNamesThatAreNotUTF8) {
    // The byte 0xE9 alone is not UTF-8; a detour through QString::fromUtf8 would replace it.
    const fs::path oddName = root / fs::path(std::string("caf\xe9.png"));
    touch(oddName);
    const ItemProvider provider = ItemProvider::forFile(oddName);

    const auto result = loadItem(provider, uti::UTType::fileURL());
    ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(result));
    const auto& bytes = std::get<std::optional<QByteArray>>(result);
    ASSERT_TRUE(bytes.has_value());
    // Decoded before comparing, so the test does not depend on how the URL escapes the byte.
    EXPECT_EQ(foundation::pathFromURLString(bytes->toStdString()), oddName);

    // A web address has no file URL to give, so the load fails instead of succeeding without a
    // value.
    EXPECT_TRUE(std::holds_alternative<std::string>(
        loadItem(ItemProvider("https://example.org/a.png"), uti::UTType::fileURL())));
}

} // namespace
