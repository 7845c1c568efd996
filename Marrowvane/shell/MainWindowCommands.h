#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class DeviceImportMenu;
class HelpCommands;
class PreviewCommands;
class QAction;
class QMenuBar;
class ViewModel;

// The main window's menu bar, laid out as Linux desktops expect:
//   File:    Import Images (Ctrl+O), Import from Device ▸, Start/Stop Conversion
//            (Ctrl+S), Settings… (Ctrl+,), Quit (Ctrl+Q)
//   Edit:    Paste (Ctrl+V), for copied files only
//   Preview: PreviewCommands
//   Help:    HelpCommands' four links, About Marrowvane, Check for Updates…
// Titles and enabled states follow the model's files, window state and compared
// file as they change; the actions call the model.
class MainWindowCommands : public QObject {
    Q_OBJECT

public:
    // What the commands ask of the application.
    struct Environment {
        std::function<void(const QString& windowId)> openWindow;
        std::function<void()> openSettings;
        std::function<void()> checkForUpdates;
        std::function<void(const QUrl&)> openURL; // the desktop's handler when empty
        std::function<void()> quit;               // QApplication::quit when empty
    };

    MainWindowCommands(ViewModel& viewModel, Environment environment, QMenuBar& menuBar);

private:
    void makeFileMenu(QMenuBar& menuBar);
    void makeEditMenu(QMenuBar& menuBar);
    void makeHelpMenu(QMenuBar& menuBar);
    void updateStartStop();
    void updatePaste();
    void startOrStopConversion();
    void paste();

    ViewModel& viewModel_;
    Environment environment_;
    QAction* about_ = nullptr;
    QAction* checkForUpdates_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* importImages_ = nullptr;
    QAction* startStop_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* quit_ = nullptr;
    PreviewCommands* previewCommands_ = nullptr;
    HelpCommands* helpCommands_ = nullptr;
    DeviceImportMenu* deviceImportMenu_ = nullptr;
};
