#pragma once

#include "Marrowvane/model/ViewModel.h"
#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/PixelSize.h"
#include "platform/ui/Spacing.h"
#include "platform/uti/UTType.h"

#include <QWidget>

#include <array>
#include <vector>

class AVIFHelp;
class ColumnCaption;
class MaxSizeMenu;
class OptionColumn;
class OutputFolderControl;
class QLineEdit;
class QualityPicker;
class ResizeModeMenu;
class StyledButton;
class TypePicker;
template <typename Id>
class SwitchButton;

namespace ui {
class AnimatedValue;
class AnimationCurve;
class TransitionPlayer;
} // namespace ui

// The lower band of the main window: the option row (output type, resize mode, size,
// metadata, quality, output folder, each with its caption) with the progress line
// behind it, and the Start/Stop Conversion button at the trailing end. Every control
// writes straight into the model's settings; the size, metadata and quality columns
// come and go with the chosen options, moving with a spring. Holds no state of its
// own beyond what is on screen.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    // The columns that may be absent, and the ones that are always there.
    enum class Column { format, resizeMode, size, metadata, quality, outputFolder };

    explicit BottomBar(ViewModel& viewModel, HapticFeedbackManager haptic = HapticFeedbackManager(), QWidget* parent = nullptr);
    ~BottomBar() override;

    // The types listed first in the type picker.
    static std::vector<uti::UTType> exportTypes();
    // The argument of the quality caption's pixellate effect.
    static float qualityCaptionArgument(double quality) { return float((1.0 - quality) * 2.0); }
    // The custom size the field's text stands for; none when it is no whole number of
    // pixels the engine takes (1 to maximumCustomSize).
    static std::optional<qint64> customSizeFromText(const QString& text);
    static constexpr qint64 maximumCustomSize = ViewModel::maximumCustomMaxSize;

    // Whether a column belongs to the row now (columns on their way out do not).
    bool isPresent(Column column) const;
    bool isAVIFHelpPresent() const;
    bool isCustomSizeFieldPresent() const;

    TypePicker* typePicker() const { return typePicker_; }
    MaxSizeMenu* maxSizeMenu() const { return maxSizeMenu_; }
    QLineEdit* customSizeField() const { return customSizeField_; }
    SwitchButton<bool>* metadataSwitch() const { return metadataSwitch_; }
    QualityPicker* qualityPicker() const { return qualityPicker_; }
    AVIFHelp* avifHelp() const { return avifHelp_; }
    StyledButton* startStopButton() const { return startStopButton_; }
    ColumnCaption* metadataCaption() const;
    ColumnCaption* qualityCaption() const;
    // The option row in the bar's coordinates, with the standard padding taken off
    // both ends: where the progress line runs behind it.
    QRect progressLineRect() const;
    // Where a column's control stands in the bar, as the layout last placed it.
    QRect controlGeometry(Column column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int standardPadding = ui::Spacing::standardPadding;
    static constexpr int standardSpacing = ui::Spacing::standardSpacing;
    static constexpr int rowHeight = 40;
    static constexpr int leadIn = 40;
    // The least room between two columns, so neighbouring captions never touch.
    static constexpr int minimumSpacer = 24;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        QWidget* widget = nullptr;
        OptionColumn* column = nullptr; // null for the output-folder control
        ui::TransitionPlayer* transition = nullptr;
        ui::AnimatedValue* x = nullptr; // the control's left edge
        bool present = true;
    };

    void buildColumns(HapticFeedbackManager haptic);
    void buildCustomSizeField();
    void buildStartStopButton();
    void connectModel();
    Slot& slot(Column column);
    const Slot& slot(Column column) const;
    void addSlot(Column column, QWidget* widget, OptionColumn* column_, const QPointF& transitionOffset, bool fades);

    // Follows the model: presence of the columns and extras, captions, labels.
    void refresh(bool animated);
    void refreshStartStop();
    void refreshCustomSizeField();
    void commitCustomSize();
    void layoutRow(bool animated);
    void placeSlot(Column column);
    int rowTop() const { return 2 * standardPadding; }
    int controlTop() const;
    int rowRight() const;

    ViewModel& viewModel_;
    // The settings the row was last laid out for, to tell which changed.
    ViewModel::Configuration shownConfiguration_;
    TypePicker* typePicker_ = nullptr;
    AVIFHelp* avifHelp_ = nullptr;
    ResizeModeMenu* resizeModeMenu_ = nullptr;
    MaxSizeMenu* maxSizeMenu_ = nullptr;
    QLineEdit* customSizeField_ = nullptr;
    SwitchButton<bool>* metadataSwitch_ = nullptr;
    QualityPicker* qualityPicker_ = nullptr;
    OutputFolderControl* outputFolderControl_ = nullptr;
    StyledButton* startStopButton_ = nullptr;
    std::array<Slot, 6> slots_;
};
