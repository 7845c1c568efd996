/*
 * Sets up the main window with a dark palette and the theme's highlight colour, then puts the
 * content view on black inside it.
 */
#include "Marrowvane/MainWindow.h"

#include "Marrowvane/ContentView.h"
#include "Marrowvane/Theme.h"
#include "Marrowvane/ViewModel.h"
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
    // Copied from the content's current palette, so only the Window role changes.
    QPalette black = centralWidget()->palette();
    black.setColor(QPalette::Window, Qt::black);
    centralWidget()->setPalette(black);
    // Set on the content, not the window, so the menu bar's height comes on top.
    centralWidget()->setMinimumSize(minimumContentSize);
}

QWidget* MainWindow::makeContent(ViewModel& viewModel) { return new ContentView(viewModel, this); }
