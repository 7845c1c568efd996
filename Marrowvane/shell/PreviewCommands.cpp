/*
 * Builds the menu's actions and keeps them in step with the model. The commands only call the
 * model; its change signals then lead back to update(), which works out the toggle's title and the
 * enabled states afresh, so no copy of that state is kept here.
 */
#include "Marrowvane/shell/PreviewCommands.h"

#include "Marrowvane/model/ViewModel.h"

#include <QAction>
#include <QMenu>

PreviewCommands::PreviewCommands(ViewModel& viewModel, QWidget* menuParent)
    : QObject(menuParent), viewModel_(viewModel), menu_(new QMenu(tr("&Preview"), menuParent)) {
    menu_->setObjectName(QStringLiteral("previewMenu"));
    togglePreview_ = menu_->addAction(QString(), this, &PreviewCommands::togglePreview);
    togglePreview_->setObjectName(QStringLiteral("togglePreview"));
    togglePreview_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_->addSeparator();
    previousImage_ = menu_->addAction(tr("Previous Image"), this, &PreviewCommands::showPreviousImage);
    previousImage_->setObjectName(QStringLiteral("previousImage"));
    previousImage_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    nextImage_ = menu_->addAction(tr("Next Image"), this, &PreviewCommands::showNextImage);
    nextImage_->setObjectName(QStringLiteral("nextImage"));
    nextImage_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));

    connect(&viewModel_, &ViewModel::filesChanged, this, &PreviewCommands::update);
    connect(&viewModel_, &ViewModel::comparingFileChanged, this, &PreviewCommands::update);
    // The signals tell only of later changes, so the state at the start is read here, once all
    // three actions exist.
    update();
}

void PreviewCommands::update() {
    const bool isComparing = viewModel_.comparingFile().has_value();
    togglePreview_->setText(isComparing ? tr("Close Preview") : tr("Show Preview"));
    togglePreview_->setEnabled(!viewModel_.files().empty());
    // With one file there is nothing to step to, and without a compared file there is no place to
    // step from.
    const bool canStep = isComparing && viewModel_.files().size() >= 2;
    previousImage_->setEnabled(canStep);
    nextImage_->setEnabled(canStep);
}

void PreviewCommands::togglePreview() {
    if (viewModel_.comparingFile()) {
        viewModel_.setComparingFile(std::nullopt);
        return;
    }
    const auto& files = viewModel_.files();
    // front() needs a non-empty list, so an empty one sets no file; otherwise the first file is
    // compared.
    viewModel_.setComparingFile(files.empty() ? std::nullopt : std::optional<ImageFile>(files.front()));
}

void PreviewCommands::showPreviousImage() {
    if (const auto& file = viewModel_.comparingFile()) viewModel_.showPreviousFile(*file);
}

void PreviewCommands::showNextImage() {
    if (const auto& file = viewModel_.comparingFile()) viewModel_.showNextFile(*file);
}
