#pragma once

#include <QPointer>
#include <QWidget>

class ColumnCaption;

namespace ui {
class TransitionPlayer;
}

// One column of the option row: a control with its caption floating 24 points above
// it and, optionally, an extra hanging just below it (the AVIF marker, the custom-size
// field) that comes and goes with its own transition. The column is as wide as the
// widest of the three, all centred on the control.
class OptionColumn : public QWidget {
    Q_OBJECT
public:
    OptionColumn(ColumnCaption* caption, QWidget* control, QWidget* parent = nullptr);

    ColumnCaption* caption() const { return caption_; }
    QWidget* control() const { return control_; }
    QWidget* hanger() const { return hanger_; }
    // The extra below the control; its transition plays from 24 points above while
    // fading and growing, and in reverse when it goes.
    void setHanger(QWidget* hanger);
    ui::TransitionPlayer* hangerTransition() const { return hangerTransition_; }

    // The control's width, which is what the row lays out.
    int controlWidth() const;
    // Sets the size and places the parts; the column keeps the control centred.
    void layoutParts();

    QSize sizeHint() const override;

    // The control's top edge in the column: the caption's height above it.
    static constexpr int captionRise = 24;
    static constexpr int hangerHeight = 24;

private:
    ColumnCaption* caption_;
    QWidget* control_;
    QPointer<QWidget> hanger_;
    ui::TransitionPlayer* hangerTransition_ = nullptr;
};
