#pragma once

#include <QWidget>

class QCheckBox;

// The Settings window: three switches, each bound to its setting and written as
// soon as it is switched, so the next conversion run uses it without a restart.
// A change plays the click after the new value is stored (so switching the sound
// effects off is silent). Keeps no state: it shows what the store holds.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(QWidget* parent = nullptr);

    static constexpr QSize fixedSize{360, 168};

private:
    QCheckBox* addToggle(const QString& label, const QString& key, bool defaultValue);
    void showStoredValues();

    struct Toggle {
        QCheckBox* box;
        QString key;
        bool defaultValue;
    };
    std::vector<Toggle> toggles_;
};
