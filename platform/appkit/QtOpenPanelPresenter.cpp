#include "platform/appkit/QtOpenPanelPresenter.h"

#include "platform/appkit/DarkAppearance.h"
#include "platform/foundation/PathText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace appkit {
namespace {

QString qtPath(const std::filesystem::path& path) {
    return foundation::pathText(path);
}

std::filesystem::path stdPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Folders always pass so the user can walk into them; a file passes when its
// extension's type conforms to one of the allowed types.
class ContentTypeFilter : public QSortFilterProxyModel {
public:
    ContentTypeFilter(std::vector<uti::UTType> allowed, QObject* parent)
        : QSortFilterProxyModel(parent), allowed_(std::move(allowed)) {}

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(sourceRow, 0, sourceParent);
        if (files->isDir(index))
            return true;
        const auto type = uti::UTType::fromFilenameExtension(files->fileInfo(index).suffix().toStdString());
        if (!type)
            return false;
        for (const uti::UTType& allowed : allowed_) {
            if (type->conforms(allowed))
                return true;
        }
        return false;
    }

private:
    std::vector<uti::UTType> allowed_;
};

// QFileDialog can choose files or folders but not both; in the combined case it runs
// in folder mode with files shown. Folder mode disables its button for a selected
// file and descends into a selected folder, so this keeps the button enabled while
// the selection names existing items and accepts them as they are.
class FilesAndFoldersDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void keepOpenButtonEnabled() {
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            openButton_ = buttons->button(QDialogButtonBox::Open);
            if (openButton_)
                openButton_->installEventFilter(this);
        }
    }

    void accept() override {
        if (selectionExists())
            QDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == openButton_ && event->type() == QEvent::EnabledChange && !openButton_->isEnabled() &&
            selectionExists())
            openButton_->setEnabled(true);
        return QFileDialog::eventFilter(watched, event);
    }

private:
    bool selectionExists() const {
        const QStringList chosen = selectedFiles();
        return !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString& path) {
            return QFileInfo::exists(path);
        });
    }

    QPointer<QPushButton> openButton_;
};

void configureSelection(QFileDialog& dialog, const OpenPanelRequest& request) {
    const bool files = request.canChooseFiles || !request.canChooseDirectories;
    if (files && request.canChooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, false);
        if (request.allowsMultipleSelection) {
            for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
    } else if (files) {
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    }
}

std::unique_ptr<QFileDialog> makeFileDialog(const OpenPanelRequest& request, QWidget* parent) {
    const bool combined = request.canChooseFiles && request.canChooseDirectories;
    std::unique_ptr<QFileDialog> dialog;
    if (combined)
        dialog = std::make_unique<FilesAndFoldersDialog>(parent);
    else
        dialog = std::make_unique<QFileDialog>(parent);
    dialog->setWindowFlags(Qt::Widget);  // embedded below the message
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    configureSelection(*dialog, request);
    if (combined)
        static_cast<FilesAndFoldersDialog&>(*dialog).keepOpenButtonEnabled();
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (request.directoryURL)
        dialog->setDirectory(qtPath(*request.directoryURL));
    if (!request.allowedContentTypes.empty())
        dialog->setProxyModel(new ContentTypeFilter(request.allowedContentTypes, dialog.get()));
    return dialog;
}

} // namespace

QtOpenPanelPresenter::QtOpenPanelPresenter(QWidget* parent) : parent_(parent) {}

std::optional<std::vector<std::filesystem::path>> QtOpenPanelPresenter::runModal(const OpenPanelRequest& request) {
    // The panel is a child of its window, and whatever happens while it runs happens
    // in its nested event loop, the window's deletion included: it lives on the heap,
    // and a panel that went with its window counts as cancelled.
    const QPointer<QDialog> panel = new QDialog(parent_ ? parent_.data() : QApplication::activeWindow());
    panel->setWindowModality(Qt::ApplicationModal);
    applyDarkAppearance(*panel);
    auto* layout = new QVBoxLayout(panel);
    if (!request.message.isEmpty()) {
        auto* message = new QLabel(request.message, panel);
        message->setWordWrap(true);
        message->setTextFormat(Qt::PlainText);
        layout->addWidget(message);
    }
    QFileDialog* fileDialog = makeFileDialog(request, panel).release(); // a child of the panel
    layout->addWidget(fileDialog);
    QObject::connect(fileDialog, &QDialog::finished, panel, &QDialog::done);
    panel->resize(760, 520);

    const int result = panel->exec();
    if (!panel)
        return std::nullopt;
    const std::unique_ptr<QDialog> closed(panel.data());
    if (result != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::filesystem::path> chosen;
    for (const QString& path : fileDialog->selectedFiles())
        chosen.push_back(stdPath(path));
    return chosen;
}

} // namespace appkit
