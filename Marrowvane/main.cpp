#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marrowvane");
    QApplication::setOrganizationName("Marrowvane");
    QApplication::setApplicationVersion(MARROWVANE_VERSION);

    QMainWindow window;
    window.setWindowTitle("Marrowvane");
    window.resize(960, 640);
    window.show();
    return QApplication::exec();
}
