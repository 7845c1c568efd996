#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class StyledButton;
class ViewModel;

// The last slot of the option row: where converted images go. A black box 24 points
// high with a thin white border shows "Source" (plain text) or a folder symbol with
// the chosen folder's name (a button that reveals the folder in the file manager,
// cut to one line when long). A "Select" menu hangs below the box ("Source
// Directory", "Choose Folder..."); a folder dropped on the control becomes the
// destination, a drop without a usable folder is refused. Keeps no state: it shows
// the model's outputDestination.
class OutputFolderControl : public QWidget {
    Q_OBJECT
public:
    explicit OutputFolderControl(ViewModel& viewModel, QWidget* parent = nullptr);

    // Shows the model's destination again.
    void refresh();

    // The box's rectangle in this widget; the "Select" menu hangs below it.
    QRect boxRect() const;
    // The width the control takes when nothing cuts it.
    int idealWidth() const;

    QLabel* sourceLabel() const { return sourceLabel_; }
    StyledButton* folderButton() const { return folderButton_; }
    StyledButton* selectButton() const { return selectButton_; }
    QMenu& selectMenu() const { return *selectMenu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int minimumWidth = 48;
    static constexpr int horizontalPadding = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildSelectMenu();
    void revealFolder();
    void layoutLabel();
    QString folderName() const;
    int labelIdealWidth() const;

    ViewModel& viewModel_;
    QLabel* sourceLabel_;
    StyledButton* folderButton_;
    StyledButton* selectButton_;
    QMenu* selectMenu_;
};
