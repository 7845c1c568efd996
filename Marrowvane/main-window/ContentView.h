#pragma once

#include "Marrowvane/main-window/ContentView+TypeLists.h"
#include "platform/appkit/ItemProvider.h"
#include "platform/uti/UTType.h"

#include <QWidget>

#include <vector>

class BottomBar;
class ImageArea;
class StatusText;
class ViewModel;

// The main window's content: the image area above the bottom bar, the status line
// in the top-right corner and the progress line behind the option row. The whole
// content is the drop target for images and folders; while such a drag hovers over
// it (isTargeted) the image area shows the dashed outline, the drop effect and the
// prompt. Each time the content is shown it runs the model's prepareWindow; it
// consumes the model's review flag. Beyond isTargeted everything comes from the model.
class ContentView : public QWidget {
    Q_OBJECT
public:
    class LineWrapper;

    explicit ContentView(ViewModel& viewModel, QWidget* parent = nullptr);
    ~ContentView() override;

    bool isTargeted() const { return isTargeted_; }

    // Output types for which the bottom bar offers the metadata switch and the
    // quality picker.
    static const std::vector<uti::UTType>& typesSupportingExif() { return ContentViewTypeLists::typesSupportingExif(); }
    static const std::vector<uti::UTType>& typesSupportingQuality() {
        return ContentViewTypeLists::typesSupportingQuality();
    }

    ImageArea& imageArea() { return *imageArea_; }
    StatusText& statusText() { return *statusText_; }
    LineWrapper& progressLine() { return *lineWrapper_; }

    // Height of the band at the top that holds the status line, in place of the
    // hidden title bar the layout was drawn for.
    static constexpr int statusBandHeight = 24;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTargeted(bool targeted);
    void startImport(std::vector<appkit::ItemProvider> providers);
    void placeOverlays();

    ViewModel& viewModel_;
    bool isTargeted_ = false;
    ImageArea* imageArea_;
    BottomBar* bottomBar_;
    StatusText* statusText_;
    LineWrapper* lineWrapper_;
};
