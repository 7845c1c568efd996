#pragma once

#include <QDialog>

class QLabel;

// The About window's acknowledgements: a sheet over the window with the thanks and
// "OK". Closing it by any means (OK, Escape) reports `closed`.
class AcknowledgementsSheet : public QDialog {
    Q_OBJECT

public:
    // The thanks, not translated: the open-source projects the application stands on.
    static const QString acknowledgements;

    explicit AcknowledgementsSheet(QWidget* parent);

    static constexpr int fixedWidth = 240;

signals:
    void closed();

protected:
    void done(int result) override;
};
