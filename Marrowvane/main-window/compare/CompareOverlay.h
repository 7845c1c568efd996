#pragma once

#include "Marrowvane/main-window/compare/CompareView.h"
#include "MarrowvaneKit/ImageFile.h"

#include <QWidget>

class CompareView;
class ViewModel;

// The preview over the image area while a file is compared: black, with the compare
// view of the file on it, acting as a plain button: a click that none of the compare
// view's own gestures takes closes the preview, and so does Escape anywhere in the
// window (the cancel shortcut, active only while the overlay is there).
class CompareOverlay : public QWidget {
    Q_OBJECT
public:
    // `thumbnails` gives the picture shown until the original is decoded (CompareView).
    CompareOverlay(const ImageFile& file, ViewModel& viewModel, CompareView::ThumbnailLookup thumbnails = {},
                   QWidget* parent = nullptr);

    const ImageFile& file() const { return file_; }
    // Another file in the same compare view, which keeps its divider.
    void setFile(const ImageFile& file);
    CompareView& compareView() const { return *compareView_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void close();

    ImageFile file_;
    ViewModel& viewModel_;
    CompareView* compareView_ = nullptr;
    bool isPressed_ = false;
};
