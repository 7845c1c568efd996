#pragma once

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "MarrowvaneKit/Size.h"

#include <QWidget>

#include <optional>

class FileSizeView;
class PreviewImage;
class QLabel;
class ResolutionView;
class TileWork;
class ViewModel;

// One tile of the grid: the file's thumbnail cropped to a 240-point-high rounded
// card, and over its bottom a strip on translucent black with the file name, the
// byte sizes before and after conversion and the pixel sizes before and after. The
// "Theme" outline shows while the grid says the pointer is over the tile (and while
// the tile has keyboard focus). A click, Space or Return opens the compare view; the
// context menu shows the file in the file manager or removes it from the list.
//
// The byte size after conversion comes from a preview conversion of the model's
// PreviewService, asked for when the tile is first shown and again when the
// conversion settings change; only the newest request's result is stored, and a
// request superseded before its conversion starts never runs. The pixel size after
// conversion is predicted from the settings at once.
//
// A tile whose thumbnail or preview conversion failed says so: a warning symbol in the
// thumbnail's place or no figure after the arrow, and the reason in its tooltip.
class ImageTile : public QWidget {
    Q_OBJECT
public:
    ImageTile(ImageFile file, bool isHovering, ViewModel& viewModel, TileWork& work, int priority,
              QWidget* parent = nullptr);
    ~ImageTile() override;

    const ImageFile& file() const { return file_; }
    bool isHovering() const { return isHovering_; }
    void setHovering(bool hovering);
    const std::optional<ImageFile::Preview>& preview() const { return preview_; }
    // Why the newest preview conversion failed; none while none has failed.
    const std::optional<QString>& previewFailure() const { return previewFailure_; }

    PreviewImage& previewImage() { return *thumbnail_; }
    FileSizeView& fileSizeView() { return *sizes_; }
    ResolutionView& resolutionView() { return *resolution_; }
    QString displayedName() const;

    static constexpr int tileHeight = 240;
    static constexpr int stripPadding = 6;

signals:
    // The pointer entered or left the tile; the grid decides which tile is outlined.
    void pointerEntered(const ImageFile& file);
    void pointerLeft(const ImageFile& file);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeStrip();
    void open();
    void configurationChanged();
    void loadPreview();
    void showFailures();
    void showFigures();
    void elideName();
    void paintStrip(QWidget& strip);
    void paintOutline(QWidget& overlay);

    ImageFile file_;
    bool isHovering_;
    ViewModel& viewModel_;
    TileWork& work_;
    int priority_;
    std::optional<ImageFile::Preview> preview_;
    std::optional<QString> previewFailure_;

    bool isPreviewRequested_ = false;
    bool pressed_ = false;

    PreviewImage* thumbnail_;
    QWidget* strip_;
    QLabel* name_;
    FileSizeView* sizes_;
    ResolutionView* resolution_;
    QWidget* outline_;
};
