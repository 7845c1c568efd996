#pragma once

#include <QObject>
#include <QStringList>

class ViewModel;

// Takes the files that another application sends with "Convert with Marrowvane"
// (file managers' context menus, or any D-Bus caller of "openFile") to the window's
// model. It cannot be made without the model.
class ServicesProvider : public QObject {
    Q_OBJECT

public:
    explicit ServicesProvider(ViewModel& viewModel, QObject* parent = nullptr);

    // Ignores the request when nothing was sent or anything sent is not a URL;
    // otherwise starts the import of those URLs from the event loop and returns.
    void openFile(const QStringList& urls);

private:
    ViewModel& m_viewModel;
};
