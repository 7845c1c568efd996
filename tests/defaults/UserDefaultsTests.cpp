/*
 * Checks the key-value store through its INI file: what is read for absent or unusable values,
 * what survives reopening and what happens when the file cannot be written. Each test has its own
 * temporary directory, and a second store on the same path serves to show that values really were
 * saved. Typed reads take their default at the call, while strings and objects report absence
 * themselves. Writes and removals are also announced through valueChanged.
 */
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QString storePath() const { return directory.filePath(QStringLiteral("defaults.ini")); }

    QTemporaryDir directory;
};

TEST_F(UserDefaultsTest, AbsentKeysReadAsTheDefaultGivenAtTheRead) {
    defaults::UserDefaults store(storePath());
    // The same key is read with both defaults, which shows that a default is returned but never
    // stored by the read.
    EXPECT_TRUE(store.boolForKey("isSoundFXEnabled", true));
    EXPECT_FALSE(store.boolForKey("isSoundFXEnabled", false));
    EXPECT_EQ(store.integerForKey("customMaxSize", 1024), 1024);
    EXPECT_DOUBLE_EQ(store.doubleForKey("quality", 0.8), 0.8);
    EXPECT_FALSE(store.stringForKey("lastVersionPromptedForReview").has_value());
    EXPECT_FALSE(store.objectForKey("outputDestination").isValid());
}

// Values must come back from the file itself, where INI keeps every scalar as text.
TEST_F(UserDefaultsTest, ValuesSurviveReopeningTheStore) {
    // Slashes, backslashes, quotes, commas and braces have to pass through the INI escaping
    // unchanged. The next string adds non-ASCII letters, a semicolon, an equals sign and an @,
    // which QSettings uses to mark special values.
    const QString json = QStringLiteral(R"({"customDirectory":{"url":"file:\/\/\/tmp\/a,b\/","bookmarkData":"AA=="}})");
    const QString unicode = QStringLiteral("Gr\u00FC\u00DFe; \"quoted\" = @value\\n");
    {
        // The store is destroyed at the end of this block, so its values are written out before
        // the file is opened again.
        defaults::UserDefaults store(storePath());
        store.setBool("shouldIncludeExif", true);
        store.setBool("isSoundFXEnabled", false);
        // Five billion does not fit into 32 bits, so a narrower integer on the way in or out would
        // change it.
        store.setInteger("numberOfFilesConverted", 5'000'000'000LL);
        store.setDouble("quality", 0.3);
        store.setString("outputDestination", json);
        store.setString("lastVersionPromptedForReview", unicode);
        store.setString("empty", QString());
    }
    defaults::UserDefaults reopened(storePath());
    EXPECT_TRUE(reopened.boolForKey("shouldIncludeExif", false));
    EXPECT_FALSE(reopened.boolForKey("isSoundFXEnabled", true));
    EXPECT_EQ(reopened.integerForKey("numberOfFilesConverted", 0), 5'000'000'000LL);
    EXPECT_DOUBLE_EQ(reopened.doubleForKey("quality", 0.8), 0.3);
    EXPECT_EQ(reopened.stringForKey("outputDestination"), json);
    EXPECT_EQ(reopened.stringForKey("lastVersionPromptedForReview"), unicode);
    // An empty optional never equals a QString, so this also shows that the key is present.
    EXPECT_EQ(reopened.stringForKey("empty"), QString());
}

TEST_F(UserDefaultsTest, UnusableValuesReadAsTheDefault) {
    defaults::UserDefaults store(storePath());
    store.setString("isSoundFXEnabled", "loud");
    store.setString("customMaxSize", "big");
    store.setString("quality", "high");
    EXPECT_TRUE(store.boolForKey("isSoundFXEnabled", true));
    // This read matters most: QVariant turns any text other than an empty one, "0" or "false" into
    // true, so "loud" would read as true without a check of its own.
    EXPECT_FALSE(store.boolForKey("isSoundFXEnabled", false));
    EXPECT_EQ(store.integerForKey("customMaxSize", 1024), 1024);
    EXPECT_DOUBLE_EQ(store.doubleForKey("quality", 0.8), 0.8);
}

TEST_F(UserDefaultsTest, AFileThatCannotBeWrittenKeepsTheValuesAndSaysSoOnce) {
    struct Row { const char* name; bool needsPermissions; };
    // The first row fails for every user, since a path cannot lead through a regular file. The
    // second relies on permission bits and is skipped for root.
    for (const Row row : {Row{"a folder that is a file", false}, Row{"a read-only folder", true}}) {
        SCOPED_TRACE(row.name);
        if (row.needsPermissions && geteuid() == 0) continue; // root writes into read-only folders
        QTemporaryDir scratch;
        QString path;
        if (!row.needsPermissions) {
            QFile file(scratch.filePath("settings"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            path = scratch.filePath("settings/defaults.ini");
        } else {
            ASSERT_TRUE(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::ExeOwner));
            path = scratch.filePath("defaults.ini");
        }

        // Capturing starts before the store is constructed and ends after it is destroyed, so a
        // message printed at either point is counted too.
        testing::internal::CaptureStdout();
        {
            defaults::UserDefaults store(path);
            store.setInteger("customMaxSize", 2000);
            store.setDouble("quality", 0.5);
            store.removeObjectForKey("fileType");
            EXPECT_EQ(store.integerForKey("customMaxSize", 1024), 2000) << "kept for the process";
            EXPECT_DOUBLE_EQ(store.doubleForKey("quality", 0.8), 0.5);
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        // Two writes and a removal all fail to reach the file, yet only one line may be printed,
        // and it must name the path.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find(path.toStdString()), std::string::npos) << printed;
        QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(UserDefaultsTest, EveryWriteAndRemovalSignalsItsKey) {
    defaults::UserDefaults store(storePath());
    std::vector<QString> changed;
    QObject::connect(&store, &defaults::UserDefaults::valueChanged,
                     [&](const QString& key) { changed.push_back(key); });
    store.setBool("a", true);
    // Writing the same value again still signals, so listeners cannot take a signal as proof of a
    // change.
    store.setBool("a", true);
    store.setInteger("b", 1);
    store.setDouble("c", 1.5);
    store.setString("d", "x");
    store.setObject("e", QVariant(3));
    store.removeObjectForKey("a");
    // The list checks order as well as content; the last "a" comes from the removal.
    EXPECT_EQ(changed, (std::vector<QString>{"a", "a", "b", "c", "d", "e", "a"}));
    EXPECT_FALSE(store.objectForKey("a").isValid());
}

TEST_F(UserDefaultsTest, TestingStoreReplacesTheStandardOneBehindTheSameObject) {
    defaults::UserDefaults::resetStandardForTesting(directory.filePath("first.ini"));
    defaults::UserDefaults& before = defaults::UserDefaults::standard();
    defaults::UserDefaults::resetStandardForTesting(storePath());
    defaults::UserDefaults& after = defaults::UserDefaults::standard();
    // A reference taken before the reset must stay valid, because callers may hold on to the
    // standard store. Only the file behind it changes.
    EXPECT_EQ(&before, &after);
    after.setInteger("numberOfConversions", 7);
    // A separate store on the second path sees the value, so the write went there and not to
    // first.ini.
    EXPECT_EQ(defaults::UserDefaults(storePath()).integerForKey("numberOfConversions", 0), 7);
}

} // namespace
