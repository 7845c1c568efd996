/*
 * Checks a Services request at once, but imports its files in a later turn of the event loop,
 * after the caller has returned.
 */
#include "Marrowvane/shell/ServicesProvider.h"

#include "Marrowvane/shell/OpenedURLs.h"
#include "Marrowvane/model/ViewModel.h"

#include <QPointer>
#include <QTimer>

ServicesProvider::ServicesProvider(ViewModel& viewModel, QObject* parent) : QObject(parent), m_viewModel(viewModel) {}

void ServicesProvider::openFile(const QStringList& urls) {
    auto paths = pathsOfServicesURLs(urls);
    if (!paths) return;
    QPointer<ViewModel> model(&m_viewModel);
    // With the model as context, the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, &m_viewModel, [model, paths = std::move(*paths)] {
        if (model) model->importURLs(paths);
    });
}
