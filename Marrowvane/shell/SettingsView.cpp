/*
 * Lays out the switches and ties each one to a key of the shared store. A user's click writes the
 * key; showStoredValues reads the store back into all the boxes, at the start and whenever the
 * store reports a change, so a value written elsewhere shows here too.
 */
#include "Marrowvane/shell/SettingsView.h"

#include "Marrowvane/resources/Sound.h"
#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/DarkAppearance.h"
#include "platform/defaults/UserDefaults.h"

#include <QCheckBox>
#include <QVBoxLayout>

SettingsView::SettingsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Settings"));
    QPalette palette = appkit::darkPalette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Highlight, Theme::color());
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(fixedSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 20, 40, 20);
    layout->setSpacing(10);
    // This stretch and the one after the switches share the spare height, which centres them.
    layout->addStretch();
    layout->addWidget(addToggle(tr("Sound FX"), QStringLiteral("isSoundFXEnabled"), true));
    layout->addWidget(addToggle(tr("Open output directory after conversion"),
                                QStringLiteral("isOpenOutputDirectoryAfterConversionEnabled"), false));
    layout->addWidget(addToggle(tr("Preserve folder structure"), QStringLiteral("shouldPreserveFolderStructure"), false));
    layout->addStretch();

    connect(&defaults::UserDefaults::standard(), &defaults::UserDefaults::valueChanged, this,
            &SettingsView::showStoredValues);
    // valueChanged tells only of later writes, so the first values are read here, once toggles_ is
    // filled.
    showStoredValues();
}

QCheckBox* SettingsView::addToggle(const QString& label, const QString& key, bool defaultValue) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(key);
    box->setAccessibleName(label);
    // The box is a child of this widget, so the pointer kept here stays good as long as the view
    // does.
    toggles_.push_back({box, key, defaultValue});
    // `clicked` comes from the user only, never from showing the stored value.
    connect(box, &QCheckBox::clicked, this, [key](bool isOn) {
        defaults::UserDefaults::standard().setBool(key, isOn);
        Sound::click().play();
    });
    return box;
}

void SettingsView::showStoredValues() {
    for (const Toggle& toggle : toggles_)
        toggle.box->setChecked(defaults::UserDefaults::standard().boolForKey(toggle.key, toggle.defaultValue));
}
