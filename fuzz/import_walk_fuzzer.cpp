// The import walk over a folder tree built from the input: folders, images, links to
// folders (loops, fan-outs, links to siblings), links and hard links to images,
// broken links and hidden entries. The walk must end, and list each real image that
// can be reached from the dropped folder exactly once.
#include "fuzz/FuzzSupport.h"

#include "Marrowvane/model/ViewModel.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <sys/stat.h>

#include <deque>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The root counts as one of these, so an input can add at most 11 folders.
constexpr std::size_t maxFolders = 12;
constexpr std::size_t maxSteps = 96;

// stat follows links, so a link, its target and any hard link to that target share one identity.
// The device is included because inode numbers are unique only within a file system. A broken link
// gives no identity.
std::optional<Identity> identityOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

// The tree an input describes: two bytes a step, the first picks what, the second where.
class Tree {
public:
    // The root goes in first, so folders_ is never empty and the remainders taken in apply never
    // divide by zero.
    explicit Tree(const fs::path& root) : root_(root) {
        fs::create_directory(root_);
        folders_.push_back(root_);
    }

    // The whole second byte picks the folder that gets the entry, and its upper four bits pick a
    // link's target. With three folders, the bytes 2 and 33 put a link in folder 33 % 3 = 0, the
    // root, to folder (33 / 16) % 3 = 2. The serial number rises on each step, so names never
    // clash.
    void apply(std::uint8_t what, std::uint8_t where) {
        const fs::path& folder = folders_[where % folders_.size()];
        const std::string name = "e" + std::to_string(serial_++);
        std::error_code ignored;
        switch (what % 8) {
        case 0:
            if (folders_.size() < maxFolders && fs::create_directory(folder / name, ignored))
                folders_.push_back(folder / name);
            break;
        case 1:
            writeImage(folder / (name + ".png"));
            break;
        case 2:
        case 3: // links to folders are what the walk must survive: twice as likely
            fs::create_directory_symlink(folders_[(where / 16u) % folders_.size()], folder / name, ignored);
            break;
        case 4:
            // Until an image exists there is nothing to link to, and the step does nothing.
            if (!images_.empty())
                fs::create_symlink(images_[(where / 16u) % images_.size()], folder / (name + ".png"), ignored);
            break;
        case 5:
            if (!images_.empty())
                fs::create_hard_link(images_[(where / 16u) % images_.size()], folder / (name + ".png"), ignored);
            break;
        case 6:
            // Entries are named with e or .e at the front, so "missing" never comes to exist.
            fs::create_symlink(root_ / "missing", folder / name, ignored);
            break;
        case 7:
            // A hidden image joins images_ as well, so a later link with a visible name can make
            // it reachable after all.
            writeImage(folder / ("." + name + ".png"));
            break;
        }
    }

    // What a correct walk lists: every image reachable from the root, once, hidden
    // entries left out.
    std::set<Identity> reachableImages() const {
        std::set<Identity> images, folders;
        std::deque<fs::path> queue{root_};
        while (!queue.empty()) {
            const fs::path folder = queue.front();
            queue.pop_front();
            const auto identity = identityOf(folder);
            // A folder may be queued several times through links, but its identity is accepted
            // once. This ends loops: a link back to the root is queued, found in the set and
            // dropped.
            if (!identity || !folders.insert(*identity).second)
                continue;
            std::error_code error;
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                if (it->path().filename().native().front() == '.')
                    continue;
                // Follows links, so a linked folder is walked like a real one. In the other
                // branch, images enter a set by identity, so an image with three names counts
                // once.
                if (fs::is_directory(it->path(), error))
                    queue.push_back(it->path());
                else if (const auto image = identityOf(it->path()); image && it->path().extension() == ".png")
                    images.insert(*image);
            }
        }
        return images;
    }

private:
    // Each call writes a file of its own, so images with equal pixels still have separate
    // identities and must each be listed.
    void writeImage(const fs::path& path) {
        static const QImage pixels = [] {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            return image;
        }();
        if (!pixels.save(QString::fromStdString(path.string()), "PNG"))
            fuzz::fail("cannot write an image of the tree");
        images_.push_back(path);
    }

    fs::path root_;
    std::vector<fs::path> folders_;
    // Holds only files written by writeImage, never links, so each new link points straight at a
    // real image.
    std::vector<fs::path> images_;
    std::size_t serial_ = 0;
};

const fs::path& scratchFolder() {
    static const fs::path folder = [] {
        // Writing an empty input is the way to learn the private folder's path; the tree and the
        // settings file are put beside that input.
        const fs::path base = fuzz::writeInputFile(nullptr, 0).parent_path();
        return base;
    }();
    return folder;
}

void startApplicationOnce() {
    // QApplication keeps references to argc and argv, so they must live as long as it does, hence
    // the statics.
    static int argc = 1;
    static char name[] = "import_walk_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        // Done before the first ViewModel is made, so that the model works on settings in the
        // scratch folder.
        defaults::UserDefaults::resetStandardForTesting(
            QString::fromStdString((scratchFolder() / "defaults.ini").string()));
        return made;
    }();
    (void)application;
}

bool importAndWait(ViewModel& model, const fs::path& folder) {
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&model, &ViewModel::importFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Bounds the wait at 20 seconds; if the loop ends this way, finished is still false and the
    // caller reports a walk that did not end.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    model.importURLs({folder});
    // If the signal came during importURLs, quit had no running loop to stop, and exec would then
    // sit until the timer fired.
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::initializeOnce();
    startApplicationOnce();
    const fs::path root = scratchFolder() / "tree";
    std::error_code ignored;
    // Clears the tree of the previous input. remove_all deletes links themselves without following
    // them, so loops do no harm here.
    fs::remove_all(root, ignored);
    Tree tree(root);
    // step counts bytes, two for each action. Seven bytes give three actions and the odd last byte
    // is ignored; anything beyond 192 bytes is too.
    for (std::size_t step = 0; step + 1 < size && step / 2 < maxSteps; step += 2)
        tree.apply(data[step], data[step + 1]);
    const std::set<Identity> expected = tree.reachableImages();

    // A fresh model for each input, so files() cannot hold entries from an earlier tree.
    ViewModel model;
    if (!importAndWait(model, root))
        fuzz::fail("the import walk did not end");
    std::set<Identity> listed;
    for (const ImageFile& file : model.files()) {
        const auto identity = identityOf(file.url);
        // Compares identities instead of paths, so listing both an image and a link to it counts
        // as twice. A listed path that cannot be resolved ends here too.
        if (!identity || !listed.insert(*identity).second)
            fuzz::fail("an image is listed twice");
    }
    // Set equality catches both directions: a reachable image left out, and a listed one that
    // should not be there, such as a hidden file.
    if (listed != expected)
        fuzz::fail("the walk lists other images than those reachable from the dropped folder");
    return 0;
}
