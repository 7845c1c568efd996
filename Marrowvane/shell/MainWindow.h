#pragma once

#include <QMainWindow>

class ViewModel;

// The window "main": the window content over black, at least 720 x 480, in the dark
// appearance and tinted with the "Theme" colour. The desktop's own decorations stay,
// so moving, tiling and closing work as everywhere else. Its menu bar is made by
// whoever makes the window (MarrowvaneApp).
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(ViewModel& viewModel, QWidget* parent = nullptr);

    static constexpr QSize minimumContentSize{720, 480};

private:
    QWidget* makeContent(ViewModel& viewModel);
};
