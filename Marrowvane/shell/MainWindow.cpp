/*
 * Sets up the main window around one content view: the window's palette comes first, then the
 * content, then a palette of the content's own that differs only in its background.
 */
#include "Marrowvane/shell/MainWindow.h"

#include "Marrowvane/main-window/ContentView.h"
#include "Marrowvane/resources/Theme.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/DarkAppearance.h"

#include <QPalette>

MainWindow::MainWindow(ViewModel& viewModel, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    // The product's name, the same in every language.
    setWindowTitle(QStringLiteral("Marrowvane"));
    QPalette palette = appkit::darkPalette();
    palette.setColor(QPalette::Highlight, Theme::color());
    setPalette(palette);
    setCentralWidget(makeContent(viewModel));
    // Black under everything, the menu bar's strip included.
    centralWidget()->setAutoFillBackground(true);
    QPalette black = centralWidget()->palette();
    black.setColor(QPalette::Window, Qt::black);
    centralWidget()->setPalette(black);
    // Set on the content and not on the window, so the menu bar's height comes on top of the 480.
    centralWidget()->setMinimumSize(minimumContentSize);
}

QWidget* MainWindow::makeContent(ViewModel& viewModel) { return new ContentView(viewModel, this); }
