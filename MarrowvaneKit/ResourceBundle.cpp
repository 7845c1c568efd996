/*
 * Finds the folder with the translation tables and looks up labels in it. The first call of
 * module() runs the search, and a missing bundle ends the process there; localizedString then asks
 * translatorFor for the table of the current locale, which is loaded on first need. The tables are
 * never freed or replaced, so the reference stays valid after translatorFor releases its lock.
 */
#include "MarrowvaneKit/ResourceBundle.h"

#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

constexpr const char* bundleName = "MarrowvaneKit_MarrowvaneKit";
constexpr const char* translationContext = "MarrowvaneKit";

// Marks the module (executable or shared library) that holds the engine's code.
struct BundleFinder {
    static const char marker;
};
const char BundleFinder::marker = 0;

std::filesystem::path executableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

std::filesystem::path engineCodeFolder() {
    Dl_info info{};
    // dladdr maps the marker's address to the file it was loaded from, which finds a shared
    // library even when the application sits in another folder.
    if (dladdr(&BundleFinder::marker, &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const auto module = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path() : module.parent_path();
}

// The application's resource folder, the folder of the engine's code, the
// application's own folder: the first holding the bundle wins.
std::filesystem::path findBundle() {
    const auto executableDir = executableFolder();
    const std::vector<std::filesystem::path> candidates = {
        executableDir.empty() ? executableDir : executableDir.parent_path() / "share" / "marrowvane",
        engineCodeFolder(),
        executableDir,
    };
    const std::string folderName = std::string(bundleName) + ".bundle";
    for (const auto& folder : candidates) {
        // An empty folder marks a failed lookup; joined with the bundle name it would become a
        // path relative to the working directory.
        if (folder.empty())
            continue;
        std::error_code error;
        const auto bundle = folder / folderName;
        if (std::filesystem::is_directory(bundle, error))
            return bundle;
    }
    qFatal("unable to find bundle named %s", bundleName);
}

// Tables are loaded once per locale; labels themselves are made on each call.
const QTranslator& translatorFor(const QLocale& locale, const std::filesystem::path& bundle) {
    static std::mutex mutex;
    static std::map<QString, const QTranslator*> translators;
    // QTranslator::load picks a table by the UI languages, so locales with the same list in the
    // same order share one entry.
    const QString localeKey = locale.uiLanguages().join(QLatin1Char(','));
    std::lock_guard lock(mutex);
    auto& translator = translators[localeKey];
    if (translator == nullptr) {
        // Never deleted: tables live as long as the process, like the bundle.
        auto* loaded = new QTranslator;
        // English stands in when no table fits the locale. Should that fail too, the empty
        // translator is kept and localizedString returns the keys.
        if (!loaded->load(locale, QStringLiteral("MarrowvaneKit"), QStringLiteral("_"),
                          QString::fromStdString(bundle.string())))
            (void)loaded->load(QStringLiteral("MarrowvaneKit_en"), QString::fromStdString(bundle.string()));
        translator = loaded;
    }
    return *translator;
}

} // namespace

const ResourceBundle& ResourceBundle::module() {
    static std::once_flag once;
    static const ResourceBundle* bundle = nullptr;
    std::call_once(once, [] { bundle = new ResourceBundle(findBundle()); });
    return *bundle;
}

QString ResourceBundle::localizedString(const QString& key) const {
    // QLocale() is read on each call, so a changed default locale shows in the next label.
    const QString translated =
        translatorFor(QLocale(), path_).translate(translationContext, key.toUtf8().constData());
    return translated.isEmpty() ? key : translated;
}
