/*
 * Shows one of two sorted lists of image types in a table, chosen by a switch in the toolbar.
 * Picking a side goes through setFormatType to showRows, which refills the table and the count
 * from rows(). The selection lives outside the table, as a set of row ids: rememberSelection
 * copies the user's changes into it and showRows restores them from it, so each list gets its
 * selection back after a switch. isShowingRows_ keeps the two apart while the table is being
 * refilled.
 */
#include "Marrowvane/shell/SupportedImageFormats.h"

#include "Marrowvane/resources/Theme.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "platform/appkit/DarkAppearance.h"
#include "platform/ui/Material.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextStyle.h"

#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int extensionColumnWidth = 80;
constexpr int countPadding = 6;

} // namespace

SupportedImageFormats::SupportedImageFormats(QWidget* parent)
    : SupportedImageFormats(ImageConverter::supportedInputTypes(), ImageConverter::supportedOutputTypes(), parent) {}

SupportedImageFormats::SupportedImageFormats(const std::vector<uti::UTType>& inputTypes,
                                             const std::vector<uti::UTType>& outputTypes, QWidget* parent)
    : QMainWindow(parent), inputFormats_(makeRows(inputTypes)), outputFormats_(makeRows(outputTypes)) {
    setObjectName(QStringLiteral("formats"));
    setWindowTitle(tr("Supported Image Formats"));
    QPalette palette = appkit::darkPalette();
    palette.setColor(QPalette::Highlight, Theme::color());
    setPalette(palette);
    setMinimumSize(minimumContentSize);
    resize(minimumContentSize);

    auto* toolbar = addToolBar(tr("Format Type"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // Neither this action nor a context menu may hide the toolbar, as the switch between the lists
    // would vanish with it.
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Two expanding spacers of equal policy hold the picker in the middle.
    auto* leading = new QWidget(toolbar);
    leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* trailing = new QWidget(toolbar);
    trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(leading);
    toolbar->addWidget(makeFormatTypePicker());
    toolbar->addWidget(trailing);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    table_ = new QTableWidget(0, 2, content);
    table_->setObjectName(QStringLiteral("formatTable"));
    table_->setAccessibleName(tr("Supported Image Formats"));
    table_->setHorizontalHeaderLabels({tr("Format"), tr("Extension")});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->setColumnWidth(1, extensionColumnWidth);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setWordWrap(false);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &SupportedImageFormats::rememberSelection);
    layout->addWidget(table_, 1);

    count_ = new QLabel(content);
    count_->setObjectName(QStringLiteral("formatCount"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setFont(ui::TextStyle::font(ui::TextStyle::Style::caption));
    count_->setContentsMargins(0, countPadding, 0, countPadding);
    // A label fills no background by default, so without this the bar colour set below would not
    // show.
    count_->setAutoFillBackground(true);
    QPalette bar = count_->palette();
    bar.setColor(QPalette::Window, ui::Material::regularFill());
    count_->setPalette(bar);
    layout->addWidget(count_);

    setCentralWidget(content);
    showRows();
}

std::vector<SupportedImageFormats::TableType> SupportedImageFormats::makeRows(const std::vector<uti::UTType>& types) {
    QCollator collator; // the current locale's comparison
    std::vector<uti::UTType> sorted = types;
    // A stable sort keeps types with equal descriptions in the order given.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const uti::UTType& a, const uti::UTType& b) {
        return collator.compare(a.localizedDescription(), b.localizedDescription()) < 0;
    });
    std::vector<TableType> rows;
    rows.reserve(sorted.size());
    // A type found in both lists gets two ids, so selecting it under Output does not select it
    // under Input.
    for (const uti::UTType& type : sorted) rows.push_back({QUuid::createUuid(), type});
    return rows;
}

QWidget* SupportedImageFormats::makeFormatTypePicker() {
    // Made without a parent: the toolbar's addWidget takes it over, and as a descendant of the
    // window it can then be found by name in setFormatType.
    auto* picker = new ui::SegmentedControl({tr("Input"), tr("Output")});
    picker->setObjectName(QStringLiteral("formatType"));
    picker->setAccessibleName(tr("Format Type"));
    picker->setCurrentIndex(formatType_ == Format::input ? 0 : 1);
    connect(picker, &ui::SegmentedControl::currentIndexChanged, this,
            [this](int index) { setFormatType(index == 0 ? Format::input : Format::output); });
    return picker;
}

const std::vector<SupportedImageFormats::TableType>& SupportedImageFormats::rows() const {
    return formatType_ == Format::output ? outputFormats_ : inputFormats_;
}

void SupportedImageFormats::setFormatType(Format format) {
    if (format == formatType_) return;
    // Set before the picker is told: if the picker reports the new index back, the nested call
    // ends at the test above and the rows are filled once.
    formatType_ = format;
    if (auto* picker = findChild<ui::SegmentedControl*>(QStringLiteral("formatType")))
        picker->setCurrentIndex(format == Format::input ? 0 : 1);
    showRows();
}

void SupportedImageFormats::showRows() {
    // Clearing the selection sends a signal while rows() already names the new list. Unguarded,
    // rememberSelection would take the empty selection for the user's and erase the ids remembered
    // for that list.
    isShowingRows_ = true;
    const auto& shown = rows();
    table_->clearSelection();
    table_->setRowCount(int(shown.size()));
    for (int row = 0; row < int(shown.size()); ++row) {
        auto* description = new QTableWidgetItem(shown[row].type.localizedDescription());
        description->setData(Qt::UserRole, shown[row].id);
        table_->setItem(row, 0, description);
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(shown[row].type.preferredFilenameExtension())));
        // Selecting one cell is enough, as the Rows flag widens it to the whole row.
        if (selection_.contains(shown[row].id))
            table_->selectionModel()->select(table_->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    //: The number of rows of the table below it
    count_->setText(tr("%n Formats", nullptr, int(shown.size())));
    isShowingRows_ = false;
}

void SupportedImageFormats::rememberSelection() {
    if (isShowingRows_) return;
    // Rows of the list not shown keep their place in the selection.
    for (const TableType& row : rows()) selection_.erase(row.id);
    // The shown rows were all taken out above, so just the ones selected now go back in: with A
    // remembered and C now picked alone, A leaves the set and C enters. The id is read from column
    // 0, where showRows stored it.
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        selection_.insert(table_->item(index.row(), 0)->data(Qt::UserRole).toUuid());
}
