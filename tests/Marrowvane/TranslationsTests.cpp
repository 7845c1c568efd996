/*
 * Checks the German catalogue both as a source file and as an installed translation. The first
 * test reads the XML directly, so a gap is reported with its source text; the second goes through
 * Translations::install and QCoreApplication::translate. Translators sit on the application object
 * that the tests share, so the second test removes them again and confirms that English is back.
 */
#include "Marrowvane/Translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

#include <filesystem>

namespace {

// Built from this source file's path, so the test does not depend on the working directory.
const QString catalogue = QString::fromStdString(
    (std::filesystem::path(__FILE__).parent_path() / "../../Marrowvane/resources/Marrowvane_de.ts").string());

// Removes what Translations::install() put on the application, so later tests see English.
void removeInstalledTranslators() {
    for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QString germanText(const char* context, const char* source) {
    return QCoreApplication::translate(context, source);
}

} // namespace

TEST(Translations, GermanCatalogueHasATranslationForEveryText) {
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
            // Kept so that a failure in the translation element that follows can name its text.
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            EXPECT_NE(xml.attributes().value(QLatin1String("type")), QLatin1String("unfinished")) << source.toStdString();
            // Child elements are included because plural translations hold their texts in nested
            // elements.
            EXPECT_FALSE(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().isEmpty())
                << source.toStdString();
        }
    }
    // A parse error also ends the loop above, so it has to be told apart from a normal end.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
}

TEST(Translations, GermanLocaleShowsGermanTextsAndEnglishKeepsTheSource) {
    ASSERT_FALSE(Translations::install(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US"))));
    EXPECT_EQ(germanText("ViewModel", "Import"), QStringLiteral("Import"));

    // An Austrian locale shows that a regional variant also gets the German texts.
    ASSERT_TRUE(Translations::install(*QCoreApplication::instance(), QLocale(QStringLiteral("de_AT"))));
    EXPECT_EQ(germanText("ViewModel", "Import"), QStringLiteral("Importieren"));
    removeInstalledTranslators();
    EXPECT_EQ(germanText("ViewModel", "Import"), QStringLiteral("Import"));
}
