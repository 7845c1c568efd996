#pragma once

#include "platform/uti/UTType.h"

#include <QMainWindow>
#include <QUuid>

#include <set>
#include <vector>

class QButtonGroup;
class QLabel;
class QTableWidget;

// The window "formats": every image type the application reads or writes, as the
// engine lists them on this system, in a two-column table (description, extension)
// with a switch in the toolbar and the count below. Both lists are made once, when
// the window is made.
class SupportedImageFormats : public QMainWindow {
    Q_OBJECT

public:
    enum class Format { input, output };

    // One row; its id is its identity for the selection.
    struct TableType {
        QUuid id;
        uti::UTType type;
    };

    // The engine's readable and writable types.
    explicit SupportedImageFormats(QWidget* parent = nullptr);
    SupportedImageFormats(const std::vector<uti::UTType>& inputTypes, const std::vector<uti::UTType>& outputTypes,
                          QWidget* parent = nullptr);

    // Sorted by description with the locale's comparison (no description sorts as
    // empty), each wrapped with a new id; duplicates stay separate rows.
    static std::vector<TableType> makeRows(const std::vector<uti::UTType>& types);

    Format formatType() const { return formatType_; }
    void setFormatType(Format format);
    const std::vector<TableType>& rows() const;

    static constexpr QSize minimumContentSize{420, 300};

private:
    QWidget* makeFormatTypePicker();
    void showRows();
    void rememberSelection();

    Format formatType_ = Format::output;
    std::vector<TableType> inputFormats_;
    std::vector<TableType> outputFormats_;
    std::set<QUuid> selection_;
    QButtonGroup* picker_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* count_ = nullptr;
    bool isShowingRows_ = false;
};
