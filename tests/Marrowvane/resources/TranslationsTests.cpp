/*
 * Checks that the German catalogues are complete and that installing them changes the texts the
 * application shows. The parameterised test reads each catalogue's source from the tree as XML, so
 * an unfinished entry is reported by its English text. The other test installs translations for an
 * English and an Austrian locale in turn. Installed translators belong to the one application
 * object that all tests share, so it removes them before it ends.
 */
#include "Marrowvane/resources/Translations.h"
#include "platform/appkit/ByteCountFormatter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

#include <filesystem>

namespace {

// Every German catalogue the application installs: its own and those of the engine
// and the platform layers.
const char* const germanCatalogues[] = {
    "Marrowvane/resources/Marrowvane_de.ts",
    "MarrowvaneKit/resources/MarrowvaneKit_de.ts",
    "platform/updater/translations/Updater_de.ts",
    "platform/appkit/translations/Appkit_de.ts",
};

// The root comes from a macro set by the build, so the test does not depend on the directory it is
// started in.
QString pathInTree(const char* relative) {
    return QString::fromStdString((std::filesystem::path(MARROWVANE_SOURCE_DIR) / relative).string());
}

// Removes what Translations::install() put on the application, so later tests see English.
void removeInstalledTranslators() {
    // findChildren returns a list of its own, so deleting the children inside the loop does not
    // disturb the iteration.
    for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QString germanText(const char* context, const char* source) {
    return QCoreApplication::translate(context, source);
}

} // namespace

// The parameter is a catalogue path relative to the source tree.
class GermanCatalogue : public ::testing::TestWithParam<const char*> {};

TEST_P(GermanCatalogue, HasATranslationForEveryText) {
    const QString catalogue = pathInTree(GetParam());
    QFile file(catalogue);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << catalogue.toStdString();
    QXmlStreamReader xml(&file);
    int messages = 0;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"message") {
            ++messages;
        } else if (xml.name() == u"source") {
            // Kept until the translation element that follows in the same message, to name the
            // text in a failure.
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // The attribute has to be read first, because readElementText moves the reader on to
            // the closing tag.
            EXPECT_NE(xml.attributes().value(QLatin1String("type")), QLatin1String("unfinished")) << source.toStdString();
            // Plural messages nest one element per form; without IncludeChildElements such a child
            // would raise a reader error. The forms are joined, so one filled form is enough to
            // pass.
            EXPECT_FALSE(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().isEmpty())
                << source.toStdString();
        }
    }
    // A parse error also makes atEnd() true, so without this check a broken file would look like a
    // short one.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // A catalogue without messages would otherwise pass with nothing checked.
    EXPECT_GT(messages, 0);
}

INSTANTIATE_TEST_SUITE_P(Translations, GermanCatalogue, ::testing::ValuesIn(germanCatalogues),
                         [](const auto& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             // Test names may hold only letters and digits here:
                             // "Marrowvane_de.ts" has the stem "Marrowvane_de" and becomes
                             // "Marrowvane".
                             return name.substr(0, name.find('_'));
                         });

TEST(Translations, GermanLocaleShowsGermanTextsAndEnglishKeepsTheSource) {
    // False reports that nothing was installed; the English source texts serve as they are.
    ASSERT_FALSE(Translations::install(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US"))));
    EXPECT_EQ(germanText("ViewModel", "Import"), QStringLiteral("Import"));

    // Austria has no catalogue of its own in the list above, so the plain German one must be found
    // for it.
    ASSERT_TRUE(Translations::install(*QCoreApplication::instance(), QLocale(QStringLiteral("de_AT"))));
    EXPECT_EQ(germanText("ViewModel", "Import"), QStringLiteral("Importieren"));
    EXPECT_EQ(appkit::ByteCountFormatter::fileString(0, QLocale(QStringLiteral("de_AT"))), QStringLiteral("Null Byte"))
        << "the platform layers' catalogues are installed too";
    // 1,500,000 bytes is 1.5 MB in steps of 1000, written with the locale's decimal comma.
    EXPECT_EQ(appkit::ByteCountFormatter::fileString(1500000, QLocale(QStringLiteral("de_AT"))), QStringLiteral("1,5 MB"));
    removeInstalledTranslators();
    EXPECT_EQ(germanText("ViewModel", "Import"), QStringLiteral("Import"));
}
