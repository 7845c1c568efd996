#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;
class ViewModel;

// The "Preview" menu: show or close the compare view (Ctrl+P) and step it through
// the listed files (Ctrl+Left, Ctrl+Right). Titles and enabled states follow the
// model's files and compared file as they change.
class PreviewCommands : public QObject {
    Q_OBJECT

public:
    PreviewCommands(ViewModel& viewModel, QWidget* menuParent);

    QMenu* menu() const { return menu_; }
    QAction* togglePreviewAction() const { return togglePreview_; }
    QAction* previousImageAction() const { return previousImage_; }
    QAction* nextImageAction() const { return nextImage_; }

private:
    void update();
    void togglePreview();
    void showPreviousImage();
    void showNextImage();

    ViewModel& viewModel_;
    QMenu* menu_;
    QAction* togglePreview_;
    QAction* previousImage_;
    QAction* nextImage_;
};
