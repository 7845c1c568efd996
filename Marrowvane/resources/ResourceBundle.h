#pragma once

#include <QJsonObject>
#include <QString>

// The application's own resources (theme colour, link addresses, icons): registered
// once, on first use, and read from there for the life of the process.
class ResourceBundle {
public:
    // The JSON object of a file of the shell resources, e.g. "Theme.json"; empty when
    // the file is missing or not an object.
    static QJsonObject shellValues(const QString& fileName);
    // Makes sure the resources are registered (a static library's resources are not
    // until asked for by name).
    static void ensureRegistered();
};
