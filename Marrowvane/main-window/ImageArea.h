#pragma once

#include <QPixmap>
#include <QWidget>

class CompareOverlay;
class DropOutline;
class QScrollArea;
class StyledButton;
class ViewModel;
namespace ui {
class CornerMask;
class TransitionPlayer;
}

// The upper part of the main window: the scrolling tile grid on black with the tiled
// background pattern, all inside rounded corners of radius 10, with the compare
// overlay over it while a file is previewed, the drop outline and drop effect, and
// the "Drop Images Here" prompt (shown in an empty window, and while a drop is
// targeted). A click on the prompt, or Space on it, opens the import panel.
class ImageArea : public QWidget {
    Q_OBJECT
public:
    explicit ImageArea(ViewModel& viewModel, QWidget* parent = nullptr);
    ~ImageArea() override;

    void setTargeted(bool targeted);

    CompareOverlay* compareOverlay() const { return compareOverlay_; }
    DropOutline& dropOutline() { return *outline_; }
    StyledButton& dropPrompt() { return *prompt_; }
    // The drop effect while it is shown (fading in, running or fading out).
    QWidget* dropEffect() const { return dropEffect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followComparingFile();
    void updatePrompt();
    void showDropEffect(bool shown);
    void stackOverlays();
    const QPixmap& background();

    ViewModel& viewModel_;
    bool isTargeted_ = false;
    QScrollArea* scrollArea_;
    CompareOverlay* compareOverlay_ = nullptr;
    ui::CornerMask* cornerMask_;
    QWidget* dropEffect_ = nullptr;
    DropOutline* outline_;
    StyledButton* prompt_;
    // The pattern on black with its rounded corners, drawn once per size: scrolling
    // repaints the area under the grid at every step, and a clip path over the whole
    // area cost more than the tiles on top of it.
    QPixmap background_;
};
