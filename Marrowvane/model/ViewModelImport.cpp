#include "Marrowvane/model/ViewModel.h"

#include "Marrowvane/model/ImportWalk.h"
#include "Marrowvane/model/PrintLine.h"
#include "platform/appkit/ItemProvider.h"
#include "platform/appkit/OpenPanelPresenter.h"
#include "platform/foundation/FileURL.h"

#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using appkit::ItemProvider;
using appkit::ItemProviderError;
namespace fs = std::filesystem;

void printLoadError(const ItemProviderError& error) {
    printLine(std::string("There was an error: ") + error.what());
}

// The loads of one drop or paste, made one after the other in order; the URLs
// gathered so far are imported only when every load has succeeded.
struct ItemLoads {
    // Starts one load. On success it hands `next` the URL loaded (none: the item is
    // passed over); on failure it prints the error and the chain ends there.
    using Next = std::function<void(std::optional<fs::path>)>;
    using Load = std::function<void(Next next)>;

    std::vector<Load> loads;
    std::vector<fs::path> urls;
};

void loadInOrder(ViewModel* model, std::shared_ptr<ItemLoads> state, std::size_t index) {
    if (index == state->loads.size()) {
        model->importURLs(state->urls);
        return;
    }
    state->loads[index]([model, state, index](std::optional<fs::path> url) {
        if (url)
            state->urls.push_back(std::move(*url));
        loadInOrder(model, state, index + 1);
    });
}

ItemLoads::Load inPlaceLoad(ItemProvider provider, uti::UTType type, QObject* context) {
    return [provider = std::move(provider), type = std::move(type), context](ItemLoads::Next next) {
        provider.loadInPlaceFileRepresentation(
            type, context, [next](const ItemProvider::InPlaceFile& file) { next(file.url); }, printLoadError);
    };
}

ItemLoads::Load fileURLLoad(ItemProvider provider, QObject* context) {
    return [provider = std::move(provider), context](ItemLoads::Next next) {
        provider.loadItem(
            uti::UTType::fileURL(), context,
            [next](const std::optional<QByteArray>& bytes) {
                // Bytes that name no file URL are passed over without a message.
                next(bytes ? foundation::pathFromURLString(bytes->toStdString()) : std::nullopt);
            },
            printLoadError);
    };
}

} // namespace

void ViewModel::showImportPanel() {
    appkit::OpenPanelRequest request;
    request.message = tr("Choose which images to import");
    //: Prompt of select files open panel
    request.prompt = tr("Import");
    request.canChooseFiles = true;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = true;
    request.allowedContentTypes = {uti::UTType::image()};

    const auto chosen = openPanelPresenter().runModal(request);
    if (!chosen)
        return;
    // The panel's caller gets control back before the walk begins.
    QMetaObject::invokeMethod(
        this, [this, urls = *chosen] { importURLs(urls); }, Qt::QueuedConnection);
}

void ViewModel::importDroppedItems(const std::vector<appkit::ItemProvider>& providers) {
    // Folders first, then images: a provider that is both is loaded twice.
    auto state = std::make_shared<ItemLoads>();
    for (const uti::UTType& type : {uti::UTType::directory(), uti::UTType::image()}) {
        for (const ItemProvider& provider : providers) {
            if (provider.hasItemConformingTo(type))
                state->loads.push_back(inPlaceLoad(provider, type, this));
        }
    }
    loadInOrder(this, std::move(state), 0);
}

void ViewModel::importPastedItems(const std::vector<appkit::ItemProvider>& providers) {
    auto state = std::make_shared<ItemLoads>();
    for (const ItemProvider& provider : providers) {
        if (provider.hasItemConformingTo(uti::UTType::fileURL()))
            state->loads.push_back(fileURLLoad(provider, this));
    }
    loadInOrder(this, std::move(state), 0);
}

void ViewModel::importURLs(const std::vector<std::filesystem::path>& urls) {
    const std::size_t previousCount = files_.size();
    setWindowState(WindowState::importing);
    progress_->setIsImporting(true);
    progress_->setHasEndedRun(false);
    progress_->setNumberOfFilesToImport(qint64(urls.size()));
    progress_->setNumberOfFilesImported(0);

    auto* walk = new ImportWalk(*this, importPool_, urls);
    connect(walk, &ImportWalk::finished, this, [this, urls, previousCount] { finishImport(urls, previousCount); });
    walk->start();
}

void ViewModel::finishImport(const std::vector<std::filesystem::path>& givenURLs, std::size_t previousCount) {
    progress_->setIsImporting(false);
    setWindowState(WindowState::imported);

    // One URL shows its file when the list was empty or a file was shown already.
    std::optional<ImageFile> shown;
    if (givenURLs.size() == 1 && (previousCount == 0 || comparingFile_)) {
        const auto found = std::find_if(files_.begin(), files_.end(),
                                        [&](const ImageFile& file) { return file.url == givenURLs.front(); });
        if (found != files_.end())
            shown = *found;
    }
    setComparingFile(shown);
    emit importFinished();
}

bool ViewModel::isListedOrPending(const std::filesystem::path& url) const {
    return listedURLCounts_.count(url) != 0 || pendingImportURLs_.count(url) != 0;
}

void ViewModel::markPending(const std::filesystem::path& url) { pendingImportURLs_.insert(url); }

void ViewModel::unmarkPending(const std::filesystem::path& url) { pendingImportURLs_.erase(url); }

void ViewModel::setImportReadsForTesting(ImportRecordReader reader, std::chrono::milliseconds timeout) {
    importRecordReader_ = std::move(reader);
    importReadTimeout_ = timeout;
}

void ViewModel::appendImportedFiles(std::vector<ImageFile> files) {
    for (ImageFile& file : files) {
        pendingImportURLs_.erase(file.url);
        addToIndex(file);
        files_.push_back(std::move(file));
    }
    filesDidChange();
}
