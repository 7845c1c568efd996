/*
 * Lays out a row of conversion controls and keeps it in step with the view model. Controls write
 * to the model through bindings; the model's signals come back to refresh or to one of the
 * narrower refresh methods. refresh rereads the controls, decides which columns are present and
 * calls layoutRow, which shares out the width and gives each column its x. Each x is an animated
 * value whose changes run placeSlot, so a column moves the same way whether it jumps or springs.
 * The custom size field stands apart: its text reaches the model when editing ends.
 */
#include "Marrowvane/main-window/bottom-bar/BottomBar.h"

#include "Marrowvane/main-window/bottom-bar/AVIFHelp.h"
#include "Marrowvane/main-window/bottom-bar/ColumnCaption.h"
#include "Marrowvane/main-window/ContentView+TypeLists.h"
#include "Marrowvane/main-window/styles/HoverButtonStyle.h"
#include "Marrowvane/main-window/bottom-bar/MaxSizeMenu.h"
#include "Marrowvane/main-window/bottom-bar/OptionColumn.h"
#include "Marrowvane/main-window/bottom-bar/OutputFolderControl.h"
#include "Marrowvane/main-window/bottom-bar/QualityPicker.h"
#include "Marrowvane/main-window/bottom-bar/ResizeModeMenu.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/main-window/bottom-bar/SwitchButton.h"
#include "Marrowvane/resources/Theme.h"
#include "Marrowvane/main-window/bottom-bar/TypePicker.h"
#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "platform/appkit/LinkPointerStyle.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/Transition.h"
#include "platform/ui/TransitionPlayer.h"
#include "platform/ui/Spacing.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// The spring of every change the row animates (output type, size preset, resize mode).
ui::AnimationCurve barSpring() { return ui::AnimationCurve::spring(0.5, 0.7); }
// A curve of zero length lets unanimated changes use the same transition calls as animated ones.
ui::AnimationCurve immediately() { return ui::AnimationCurve::linear(0); }

constexpr int customSizeMinimumWidth = 40;
constexpr int customSizeMaximumWidth = 48;

bool contains(const std::vector<uti::UTType>& types, const uti::UTType& type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The enumerator's value is the position in slots_, so the two must stay matched when a column is
// added.
std::size_t index(BottomBar::Column column) { return static_cast<std::size_t>(column); }

} // namespace

// The order matters: refresh uses every control and the start button, so both build steps come
// first. shownConfiguration_ starts as the model's current one, so the first settings change is
// compared with what the row already shows.
BottomBar::BottomBar(ViewModel& viewModel, HapticFeedbackManager haptic, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), shownConfiguration_(viewModel.configuration()) {
    setAccessibleName(tr("Conversion Options"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buildColumns(haptic);
    buildStartStopButton();
    connectModel();
    refresh(false);
}

BottomBar::~BottomBar() = default;

std::vector<uti::UTType> BottomBar::exportTypes() {
    return {uti::UTType::jpeg(), uti::UTType::heic(), uti::UTType::png(), uti::UTType::webp(),
            ImageConverter::avifType()};
}

// Surrounding spaces are allowed, so " 2048 " gives 2048. Empty text, "12px", "0", negative
// numbers and values above maximumCustomSize give no value, and the caller then leaves the model
// alone.
std::optional<qint64> BottomBar::customSizeFromText(const QString& text) {
    bool isNumber = false;
    const qint64 value = text.trimmed().toLongLong(&isNumber);
    if (!isNumber || value < 1 || value > maximumCustomSize)
        return std::nullopt;
    return value;
}

// Registers a widget as one column of the row. optionColumn is null for a widget without caption
// and hanger, and the layout code tests for that. offset is the displacement used by the column's
// move transition, with a fade added if fades is set.
void BottomBar::addSlot(Column column, QWidget* widget, OptionColumn* optionColumn, const QPointF& offset,
                        bool fades) {
    Slot& entry = slots_[index(column)];
    entry.widget = widget;
    entry.column = optionColumn;
    entry.x = new ui::AnimatedValue(0, this);
    // The slot is looked up again by its column at each change, so the connection holds no
    // reference into slots_.
    connect(entry.x, &ui::AnimatedValue::valueChanged, this, [this, column] { placeSlot(column); });
    ui::Transition transition = ui::Transition::move(offset);
    if (fades)
        transition = transition.combined(ui::Transition::opacity());
    entry.transition = new ui::TransitionPlayer(*widget, transition, this);
}

void BottomBar::buildColumns(HapticFeedbackManager haptic) {
    // Capturing this alias by reference binds the lambdas to the view model itself, not to a local
    // variable, so they remain valid after this function returns, for as long as the model lives.
    ViewModel& model = viewModel_;

    // The picker gets two ways to set the type: the plain binding, and a call that also tells the
    // model which type it is changing from.
    typePicker_ = new TypePicker(
        Binding<uti::UTType>([&model] { return model.fileType(); },
                             [&model](const uti::UTType& type) { model.setFileType(type); }),
        [&model](const uti::UTType& from, const uti::UTType& to) { model.setFileType(from, to); }, exportTypes(),
        haptic);
    auto* format = new OptionColumn(new ColumnCaption(tr("Format")), typePicker_, this);
    avifHelp_ = new AVIFHelp;
    format->setHanger(avifHelp_);
    addSlot(Column::format, format, format, {}, false);

    resizeModeMenu_ = new ResizeModeMenu(
        Binding<ResizeMode>([&model] { return model.resizeMode(); },
                            [&model](const ResizeMode& mode) { model.setResizeMode(mode); }),
        haptic);
    auto* resize = new OptionColumn(new ColumnCaption(tr("Resize Mode")), resizeModeMenu_, this);
    addSlot(Column::resizeMode, resize, resize, {}, false);

    maxSizeMenu_ = new MaxSizeMenu(Binding<PixelSize>([&model] { return model.maxSize(); },
                                                      [&model](const PixelSize& size) { model.setMaxSize(size); }),
                                   MaxSizeMenu::Mode::standard(), haptic);
    auto* size = new OptionColumn(new ColumnCaption(tr("Size")), maxSizeMenu_, this);
    buildCustomSizeField();
    size->setHanger(customSizeField_);
    addSlot(Column::size, size, size, {}, true);

    using MetadataSwitch = SwitchButton<bool>;
    // The two options carry the values false and true of shouldIncludeExif, so choosing one writes
    // that flag directly.
    SwitchButtonBase::Configuration configuration;
    configuration.hideIcons = true;
    configuration.activeForegroundColor = Theme::color();
    configuration.activeBackgroundColor = Qt::black;
    configuration.height = ui::Spacing::controlHeight;
    metadataSwitch_ = new MetadataSwitch(
        Binding<bool>([&model] { return model.shouldIncludeExif(); },
                      [&model](const bool& keep) { model.setShouldIncludeExif(keep); }),
        {MetadataSwitch::Option{false, {tr("Remove"), {}}, [] {}, false},
         MetadataSwitch::Option{true, {tr("Keep"), {}}, [] {}, false}},
        configuration, haptic);
    metadataSwitch_->setAccessibleName(tr("Metadata"));
    auto* metadata = new OptionColumn(new ColumnCaption(tr("Metadata")), metadataSwitch_, this);
    addSlot(Column::metadata, metadata, metadata, QPointF(0, 100), false);

    qualityPicker_ = new QualityPicker(Binding<double>([&model] { return model.quality(); },
                                                       [&model](const double& value) { model.setQuality(value); }),
                                       haptic);
    auto* quality = new OptionColumn(new ColumnCaption(tr("Quality")), qualityPicker_, this);
    addSlot(Column::quality, quality, quality, QPointF(0, 100), false);

    // This control is its own slot widget with no OptionColumn around it; hence the null, and the
    // separate branches in layoutRow, placeSlot and controlGeometry.
    outputFolderControl_ = new OutputFolderControl(viewModel_, this);
    addSlot(Column::outputFolder, outputFolderControl_, nullptr, {}, false);
}

void BottomBar::buildCustomSizeField() {
    customSizeField_ = new QLineEdit;
    customSizeField_->setAccessibleName(tr("Size"));
    customSizeField_->setToolTip(tr("Size in pixels"));
    customSizeField_->setPlaceholderText(tr("1024"));
    customSizeField_->setFont(ui::TextStyle::systemFont(12, ui::TextStyle::Design::monospaced, QFont::Bold));
    customSizeField_->setFrame(false);
    customSizeField_->setAlignment(Qt::AlignCenter);
    customSizeField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    // Digits only, and never more than the engine takes: a paste of anything else is
    // refused by the validator and the field keeps what it had.
    customSizeField_->setValidator(new QIntValidator(1, int(maximumCustomSize), customSizeField_));
    customSizeField_->setFixedHeight(ui::Spacing::controlHeight);
    // Return on acceptable text reaches commitCustomSize both from here and from the event filter.
    // The second run does no harm: the first has already put the stored value in the field, and
    // that is what gets read again.
    connect(customSizeField_, &QLineEdit::editingFinished, this, &BottomBar::commitCustomSize);
    // editingFinished stays silent for text the validator only half accepts ("", "0"),
    // so the end of editing is also taken from the keys and the focus themselves.
    customSizeField_->installEventFilter(this);
    connect(customSizeField_, &QLineEdit::textChanged, this, [this] {
        // Text 28 wide gives 36, which is raised to 40; 35 gives 43; 50 gives 58, which is cut to
        // 48.
        const int ideal = customSizeField_->fontMetrics().horizontalAdvance(customSizeField_->text()) + 8;
        customSizeField_->setFixedWidth(std::clamp(ideal, customSizeMinimumWidth, customSizeMaximumWidth));
    });
    // textChanged has not fired yet for the empty field, so its first width is set by hand.
    customSizeField_->setFixedWidth(customSizeMinimumWidth);
}

void BottomBar::buildStartStopButton() {
    startStopButton_ = new StyledButton(std::make_shared<HoverButtonStyle>(), this);
    startStopButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    startStopButton_->setFont(ui::TextStyle::font(ui::TextStyle::Style::title));
    appkit::linkPointerStyle(*startStopButton_);
    // The state is read at the moment of the click, so one connection serves both starting and
    // stopping.
    connect(startStopButton_, &QAbstractButton::clicked, this, [this] {
        if (viewModel_.windowState() == WindowState::converting)
            viewModel_.stopConversion();
        else
            viewModel_.startConversion();
    });
}

void BottomBar::connectModel() {
    connect(&viewModel_, &ViewModel::conversionSettingsChanged, this, [this] {
        // The type, the resize mode and the size are the row's animation keys: columns
        // come and go with the spring; quality and metadata change the row in place.
        const ViewModel::Configuration now = viewModel_.configuration();
        const bool animated = now.fileType != shownConfiguration_.fileType ||
                              now.converter.resizeMode != shownConfiguration_.converter.resizeMode ||
                              !(now.converter.maxPixelSize == shownConfiguration_.converter.maxPixelSize);
        // Stored before the refresh, so a settings change raised while refreshing would be
        // compared with the new configuration.
        shownConfiguration_ = now;
        refresh(animated);
    });
    // The field shows the custom size also while a preset is chosen.
    connect(&viewModel_, &ViewModel::customMaxSizeChanged, this, &BottomBar::refreshCustomSizeField);
    auto plainRefresh = [this] { refresh(false); };
    connect(&viewModel_, &ViewModel::outputDestinationChanged, this, plainRefresh);
    connect(&viewModel_, &ViewModel::filesChanged, this, &BottomBar::refreshStartStop);
    connect(&viewModel_, &ViewModel::windowStateChanged, this, &BottomBar::refreshStartStop);
}

BottomBar::Slot& BottomBar::slot(Column column) { return slots_[index(column)]; }
const BottomBar::Slot& BottomBar::slot(Column column) const { return slots_[index(column)]; }

// Tells where the row is heading: the flag drops as soon as a refresh removes the column, while
// its transition may still be running.
bool BottomBar::isPresent(Column column) const { return slot(column).present; }

bool BottomBar::isAVIFHelpPresent() const { return slot(Column::format).column->hangerTransition()->isPresent(); }

// Both tests are needed. With a custom size stored and the resize mode set to original, the hanger
// still counts as present although its whole column is gone.
bool BottomBar::isCustomSizeFieldPresent() const {
    return isPresent(Column::size) && slot(Column::size).column->hangerTransition()->isPresent();
}

ColumnCaption* BottomBar::metadataCaption() const { return slot(Column::metadata).column->caption(); }
ColumnCaption* BottomBar::qualityCaption() const { return slot(Column::quality).column->caption(); }

// Brings the whole row up to date from the model. The controls are reread first because layoutRow,
// at the end, measures their widths; the presence flags also have to be set before it. animated
// chooses the curve for the hangers here and is passed on for the columns.
void BottomBar::refresh(bool animated) {
    const ui::AnimationCurve curve = animated ? barSpring() : immediately();
    const uti::UTType type = viewModel_.fileType();
    const PixelSize maxSize = viewModel_.maxSize();

    typePicker_->refresh();
    resizeModeMenu_->refresh();
    const std::optional<std::vector<PixelSize>> iconSizes = viewModel_.iconSizes();
    // When the model supplies icon sizes, the menu offers that list instead of the standard one.
    // The mode is set before the menu is refreshed.
    maxSizeMenu_->setMode(iconSizes ? MaxSizeMenu::Mode::custom(*iconSizes) : MaxSizeMenu::Mode::standard());
    maxSizeMenu_->refresh();
    metadataSwitch_->refresh();
    qualityPicker_->refresh();
    outputFolderControl_->refresh();

    const bool keepsMetadata = viewModel_.shouldIncludeExif();
    metadataCaption()->setStruckThrough(!keepsMetadata);
    qualityCaption()->setPixellateArgument(qualityCaptionArgument(viewModel_.quality()));

    slot(Column::format).column->hangerTransition()->setPresent(type == ImageConverter::avifType(), curve);
    slot(Column::size).column->hangerTransition()->setPresent(maxSize.isCustom(), curve);
    refreshCustomSizeField();

    // Size is hidden when images keep their original size; metadata and quality depend on whether
    // the type is in the matching list. The flags of the other three columns are not touched here.
    slot(Column::size).present = viewModel_.resizeMode() != ResizeMode::original;
    slot(Column::metadata).present = contains(ContentViewTypeLists::typesSupportingExif(), type);
    slot(Column::quality).present = contains(ContentViewTypeLists::typesSupportingQuality(), type);
    refreshStartStop();
    layoutRow(animated);
}

void BottomBar::refreshStartStop() {
    const bool converting = viewModel_.windowState() == WindowState::converting;
    const QString title = converting ? tr("Stop Conversion") : tr("Start Conversion");
    startStopButton_->setText(title);
    startStopButton_->setAccessibleName(title);
    startStopButton_->setToolTip(title);
    startStopButton_->setSymbol(converting ? QStringLiteral("stop") : QStringLiteral("play"));
    // A disabled StyledButton draws itself dimmed, which is the half-opacity look of
    // an empty list; a second dimming on top would all but hide it.
    startStopButton_->setEnabled(!viewModel_.files().empty());
}

void BottomBar::refreshCustomSizeField() {
    // While the field has the focus, a change in the model must not overwrite what is being typed.
    // commitCustomSize sets the text itself because the focus can remain after Return.
    if (!customSizeField_->hasFocus())
        customSizeField_->setText(QString::number(viewModel_.customMaxSize()));
}

// Sees the field's events before the field does. It commits and then passes the event on, so
// normal key and focus handling still follows; Key_Enter is the one on the numeric keypad.
bool BottomBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == customSizeField_) {
        const bool endsEditing =
            event->type() == QEvent::FocusOut ||
            (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter));
        if (endsEditing)
            commitCustomSize();
    }
    return QWidget::eventFilter(watched, event);
}

// Valid text goes to the model, anything else is dropped. If 800 is stored and the field is left
// empty, the model keeps 800 and the field shows 800 again.
void BottomBar::commitCustomSize() {
    if (const std::optional<qint64> size = customSizeFromText(customSizeField_->text()))
        viewModel_.setCustomMaxSize(*size);
    // Whatever was typed, the field shows the stored value once editing ends.
    customSizeField_->setText(QString::number(viewModel_.customMaxSize()));
}

int BottomBar::controlTop() const { return rowTop() + (rowHeight - ui::Spacing::controlHeight) / 2; }

// The right limit for the columns: it leaves out the start button, the padding beside it and two
// standard spacings before it.
int BottomBar::rowRight() const {
    return width() - standardPadding - startStopButton_->sizeHint().width() - 2 * standardSpacing;
}

// Works in two passes. The first adds up the widths of the present columns, from which the output
// folder's width and the spacer are derived; the second walks the same order from left to right
// and gives each column its x, or starts its removal.
void BottomBar::layoutRow(bool animated) {
    const std::array<Column, 6> order = {Column::format, Column::resizeMode, Column::size,
                                         Column::metadata, Column::quality, Column::outputFolder};
    int used = leadIn;
    int spacers = 3; // after the format column, before the resize mode, before the output folder
    for (Column column : order) {
        Slot& entry = slot(column);
        if (!entry.present)
            continue;
        if (entry.column) {
            // The parts are laid out before controlWidth is read, so the sum uses current widths.
            // The output folder has no OptionColumn and is left out of it, because its width is
            // what remains to be found.
            entry.column->layoutParts();
            used += entry.column->controlWidth();
        }
        if (column == Column::size || column == Column::metadata || column == Column::quality)
            ++spacers;
    }
    const int rowWidth = rowRight() - standardPadding;
    const int ideal = outputFolderControl_->idealWidth();
    const int room = rowWidth - used - spacers * minimumSpacer;
    // The control gets its ideal width if there is room, otherwise the room, but not less than its
    // minimum. With an ideal of 300 and room for 220 it gets 220; room can even be negative in a
    // narrow window, and then the minimum applies.
    const int outputWidth = std::max(OutputFolderControl::minimumWidth, std::min(ideal, room));
    outputFolderControl_->resize(outputWidth, outputFolderControl_->sizeHint().height());
    // Dividing as double keeps the fraction; placeSlot rounds each final position, so rounding
    // errors do not add up along the row.
    const double spacer = std::max<double>(minimumSpacer, double(rowWidth - used - outputWidth) / spacers);

    double x = standardPadding + leadIn;
    for (Column column : order) {
        Slot& entry = slot(column);
        if (!entry.present) {
            // A removal already under way is not started again. x does not advance for an absent
            // column, so the ones after it close the gap, while the leaving widget keeps its last
            // position.
            if (entry.transition->isPresent())
                entry.transition->remove(animated ? barSpring() : immediately());
            continue;
        }
        if (column != Column::format)
            x += spacer;
        // An arriving column is put straight at its target and its transition brings it in;
        // springing from the x it had when it last left would make it slide across its neighbours.
        const bool arriving = !entry.transition->isPresent() || entry.widget->isHidden();
        if (arriving || !animated)
            entry.x->setValue(x);
        else
            entry.x->animateTo(x, barSpring());
        // Needed besides the valueChanged connection, because the position also depends on the
        // control's offset inside its column, which is not part of x.
        placeSlot(column);
        if (arriving)
            entry.transition->insert(animated ? barSpring() : immediately());
        // The output folder's entry.column is null, so its width has to come from the value
        // computed above.
        x += column == Column::outputFolder ? outputWidth : entry.column->controlWidth();
    }

    const QSize button = startStopButton_->sizeHint();
    startStopButton_->setGeometry(width() - standardPadding - button.width(),
                                  rowTop() + (rowHeight - button.height()) / 2, button.width(), button.height());
}

void BottomBar::placeSlot(Column column) {
    Slot& entry = slot(column);
    // x is the left edge of the control, not of the column widget, which may begin further left to
    // fit its caption. With x at 200.4 and the control 15 inside the column, the widget goes to
    // 200 - 15 = 185. Vertically, captionRise lifts the widget so that the controls share one
    // line.
    const int left = qRound(entry.x->value());
    if (!entry.column) {
        entry.widget->move(left, controlTop());
        return;
    }
    const int controlOffset = entry.column->control()->x();
    entry.widget->move(left - controlOffset, controlTop() - OptionColumn::captionRise);
}

// Gives the control's rectangle in the bar's own coordinates, without caption or hanger. It reads
// the widget's current position, so during a spring it returns a point on the way.
QRect BottomBar::controlGeometry(Column column) const {
    const Slot& entry = slot(column);
    if (!entry.column)
        return QRect(entry.widget->pos(), QSize(entry.widget->width(), ui::Spacing::controlHeight));
    QWidget* control = entry.column->control();
    return QRect(entry.widget->pos() + control->pos(), control->size());
}

// The width is the right end, rowRight() - standardPadding, minus left, so the rectangle stops
// short of the start button.
QRect BottomBar::progressLineRect() const {
    const int left = 2 * standardPadding;
    return {left, rowTop(), rowRight() - standardPadding - left, rowHeight};
}

QSize BottomBar::sizeHint() const { return {900, rowHeight + 4 * standardPadding}; }

QSize BottomBar::minimumSizeHint() const { return {600, rowHeight + 4 * standardPadding}; }

void BottomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No spring here: the columns have to follow the window edge at once while it is dragged.
    layoutRow(false);
}
