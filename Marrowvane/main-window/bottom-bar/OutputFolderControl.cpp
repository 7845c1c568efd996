/*
 * Measures, draws and edits the output destination, reading it from the model each time instead of
 * keeping a copy. refresh picks the plain label or the folder button, then layoutLabel fits the
 * chosen one into the box and hangs the menu button below. Menu actions and drops only pass
 * requests to the model; they do not call refresh, so the owner has to do that once the
 * destination has changed.
 */
#include "Marrowvane/main-window/bottom-bar/OutputFolderControl.h"

#include "Marrowvane/main-window/styles/HoverButtonStyle.h"
#include "Marrowvane/main-window/bottom-bar/MenuBoxButton.h"
#include "Marrowvane/main-window/styles/StandardButtonStyle.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/resources/Theme.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/LinkPointerStyle.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/FileURL.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/TextStyle.h"
#include "platform/foundation/PathText.h"
#include "platform/ui/Spacing.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Both gaps enter the size calculation as well as the placement, so the hints and the layout stay
// in step.
constexpr int selectGap = 2;
constexpr int symbolSpacing = 4;

// Measuring, eliding and drawing all use this one font; a different font in one of them would make
// the computed widths wrong for the text drawn.
QFont labelFont() {
    return ui::TextStyle::font(ui::TextStyle::Style::subheadline, ui::TextStyle::Design::monospaced, QFont::Medium);
}

QColor dimWhite() { return QColor(255, 255, 255, int(255 * 0.3)); }

// Keeps the order of the dropped items and leaves out URLs that give no path, so the result can be
// shorter than the list or empty.
std::vector<std::filesystem::path> localPaths(const QMimeData& data) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : data.urls()) {
        if (auto path = foundation::pathFromURLString(url.toString(QUrl::FullyEncoded).toStdString()))
            paths.push_back(std::move(*path));
    }
    return paths;
}

} // namespace

OutputFolderControl::OutputFolderControl(ViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), sourceLabel_(new QLabel(this)),
      folderButton_(new StyledButton(std::make_shared<StandardButtonStyle>(), this)),
      selectButton_(new StyledButton(std::make_shared<HoverButtonStyle>(), this)), selectMenu_(new QMenu(this)) {
    setAcceptDrops(true);
    setAccessibleName(tr("Output Folder"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    sourceLabel_->setText(tr("Source"));
    sourceLabel_->setFont(labelFont());
    sourceLabel_->setAlignment(Qt::AlignCenter);
    QPalette palette = sourceLabel_->palette();
    palette.setColor(QPalette::WindowText, dimWhite());
    sourceLabel_->setPalette(palette);

    folderButton_->setFont(labelFont());
    folderButton_->setAccessibleName(tr("Show Output Folder"));
    folderButton_->setForeground(dimWhite());
    appkit::linkPointerStyle(*folderButton_);
    connect(folderButton_, &QAbstractButton::clicked, this, &OutputFolderControl::revealFolder);

    selectButton_->setText(tr("Select"));
    selectButton_->setAccessibleName(tr("Select Output Folder"));
    selectButton_->setFont(ui::TextStyle::systemFont(12, ui::TextStyle::Design::monospaced, QFont::Bold));
    selectButton_->setTint(Theme::color());
    buildSelectMenu();
    // popup(), not exec(): the window keeps running while the menu is open.
    connect(selectButton_, &QAbstractButton::clicked, this,
            [this] { MenuBoxButton::popUp(*selectMenu_, *selectButton_); });
    // Comes last because the layout it starts measures the Select button, whose text and font must
    // be set by then.
    refresh();
}

void OutputFolderControl::buildSelectMenu() {
    MenuBoxButton::applyMenuStyle(*selectMenu_);
    // The model is the timer's context object and the inner lambda does not capture this control,
    // so the delayed call is dropped if the model goes first and does not depend on the control
    // still existing.
    connect(selectMenu_->addAction(tr("Source Directory")), &QAction::triggered, this, [this] {
        // May ask for folder access with panels, so it runs after the menu has closed.
        QTimer::singleShot(0, &viewModel_, [model = &viewModel_] { model->useSourceDirectory(); });
    });
    connect(selectMenu_->addAction(tr("Choose Folder...")), &QAction::triggered, this,
            [this] { viewModel_.chooseOutputDirectory(); });
}

// Empty for the source directory. A path with a trailing separator has no filename, so its parent
// supplies the name: "/a/b/" gives "b", just as "/a/b" does. The root "/" has no name at all and
// is shown as the whole path.
QString OutputFolderControl::folderName() const {
    const OutputDestination destination = viewModel_.outputDestination();
    if (!!destination.isSourceDirectory())
        return {};
    const std::filesystem::path url = destination.url;
    const std::filesystem::path name = url.has_filename() ? url.filename() : url.parent_path().filename();
    return foundation::pathText(name.empty() ? url : name);
}

// The width without any cutting. The folder symbol is a square as high as the font, so a font
// height of 14 and a name 60 wide need 14 + 4 + 60 = 78.
int OutputFolderControl::labelIdealWidth() const {
    const QFontMetrics metrics(labelFont());
    if (!!viewModel_.outputDestination().isSourceDirectory())
        return metrics.horizontalAdvance(sourceLabel_->text());
    return metrics.height() + symbolSpacing + metrics.horizontalAdvance(folderName());
}

// Adds the padding on both sides, so a label of 78 asks for a box of 90. The Select button can be
// wider than the box and then sets the width, which keeps it from being cut at the ideal size.
int OutputFolderControl::idealWidth() const {
    const int box = std::max(minimumWidth, labelIdealWidth() + 2 * horizontalPadding);
    return std::max(box, selectButton_->sizeHint().width());
}

QRect OutputFolderControl::boxRect() const { return {0, 0, width(), ui::Spacing::controlHeight}; }

QSize OutputFolderControl::sizeHint() const {
    return {idealWidth(), ui::Spacing::controlHeight + selectGap + selectButton_->sizeHint().height()};
}

// The width may shrink below the ideal one, down to 48; the name is then elided. The height stays
// that of the size hint.
QSize OutputFolderControl::minimumSizeHint() const { return {minimumWidth, sizeHint().height()}; }

// Exactly one of the label and the button is visible afterwards. The tooltip carries the full path
// because the button shows only the last part of it, possibly shortened.
void OutputFolderControl::refresh() {
    const bool isCustom = !viewModel_.outputDestination().isSourceDirectory();
    sourceLabel_->setVisible(!isCustom);
    folderButton_->setVisible(isCustom);
    if (isCustom) {
        const QString name = folderName();
        folderButton_->setText(name);
        folderButton_->setAccessibleName(tr("Show %1 in the file manager").arg(name));
        folderButton_->setToolTip(foundation::pathText(viewModel_.outputDestination().url));
    }
    layoutLabel();
    // The ideal width depends on the name, so the surrounding layout has to ask for the hint
    // again.
    updateGeometry();
    update();
}

// Runs on each refresh and resize, since the room for the name depends on both. In a box 100 wide
// the inner width is 88; a label that wants 120 is limited to 88, and with a symbol of 14 the text
// gets 88 - 14 - 4 = 70.
void OutputFolderControl::layoutLabel() {
    const QRect inner = boxRect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    sourceLabel_->setGeometry(inner);
    // The folder symbol and the name, cut with an ellipsis to the room the box has.
    const QFontMetrics metrics(labelFont());
    const int side = metrics.height();
    const int labelWidth = std::min(labelIdealWidth(), inner.width());
    const QString name = folderName();
    // The painter function runs later, at paint time, so it holds its own copies of the name and
    // the symbol size. A new name therefore needs another call to layoutLabel.
    folderButton_->setLabelPainter(QSizeF(labelWidth, side), [name, side](QPainter& painter, const QRectF& rect,
                                                                         const QColor& color) {
        const QRectF symbol(rect.left(), rect.center().y() - side / 2.0, side, side);
        const QPixmap pixmap = ui::SymbolImage(QStringLiteral("folder"))
                                   .pixmap(QSize(side, side), color, painter.device()->devicePixelRatioF());
        // The whole pixmap is fitted into the square, so a denser pixmap for a high-resolution
        // screen does not change the size drawn.
        painter.drawPixmap(symbol, pixmap, QRectF(QPointF(), pixmap.size()));
        const QFont font = labelFont();
        const QRectF textRect(symbol.right() + symbolSpacing, rect.top(), rect.right() - symbol.right() - symbolSpacing,
                              rect.height());
        painter.setFont(font);
        painter.setPen(color);
        // The name is elided in the middle, which keeps both its beginning and its end readable.
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(name, Qt::ElideMiddle, int(textRect.width())));
    });
    // The button is only as wide as the label but as high as the box, so clicks on the empty box
    // beside the label do not reveal the folder.
    QRect button(QPoint(), QSize(labelWidth, ui::Spacing::controlHeight));
    button.moveCenter(boxRect().center());
    folderButton_->setGeometry(button);

    const QSize select = selectButton_->sizeHint();
    selectButton_->setGeometry((width() - select.width()) / 2, ui::Spacing::controlHeight + selectGap, select.width(), select.height());
}

void OutputFolderControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLabel();
}

void OutputFolderControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Moved in by half a point so that a line one point wide lies wholly inside the box. Only the
    // box is painted; the strip behind the Select button is left alone.
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(boxRect(), Qt::black);
    painter.setPen(ui::StrokeStyle{}.pen(Qt::white));
    painter.drawRect(box);
}

// Reads the destination at the click and does nothing for the source directory, which has no
// single folder to show.
void OutputFolderControl::revealFolder() {
    const OutputDestination destination = viewModel_.outputDestination();
    if (!destination.isSourceDirectory())
        viewModel_.workspace().activateFileViewerSelecting({destination.url});
}

void OutputFolderControl::dragEnterEvent(QDragEnterEvent* event) {
    // Which of the items is a usable folder is the model's decision at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Applies the same test as on entry, so the answer stays the same while the pointer moves over the
// control.
void OutputFolderControl::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Paths are passed on even when the list is empty; the model's answer alone decides. Ignoring the
// event tells the drag source that nothing was taken.
void OutputFolderControl::dropEvent(QDropEvent* event) {
    if (viewModel_.acceptDroppedOutputFolder(localPaths(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}
