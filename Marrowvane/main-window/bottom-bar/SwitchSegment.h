#pragma once

#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/main-window/bottom-bar/SwitchButtonLabelStyle.h"
#include "platform/ui/Spacing.h"

#include <QColor>

// One segment of a SwitchButton: a push button in the standard button style showing
// the option's label with the segment padding (2 points each side, 4 more at the
// control's outer ends), in the active colours while its option is selected.
class SwitchSegment : public StyledButton {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString iconName;
        SwitchButtonLabelStyle labelStyle;
        int leadingPadding = 2;
        int trailingPadding = 2;
        int height = ui::Spacing::controlHeight;
        bool isSelected = false;
        QColor activeForeground;
        QColor activeBackground;
    };

    explicit SwitchSegment(QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(Look look);

    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};
