#pragma once

#include <QAbstractButton>
#include <QPointer>

class QMenu;

// The look and the opening of the option row's pull-down menus (output type, resize
// mode, size): the current value's name and an up-and-down chevron in the theme
// colour, inside a black box 24 points high with continuous corners and a thin white
// border, 6 points wider than the label on either side. A click, Space, Enter or the
// Down key opens the menu; the menu itself is a desktop popup menu in the same
// black-and-white look, opened above the box where there is room.
class MenuBoxButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuBoxButton(QWidget* parent = nullptr);

    QMenu& menu() const { return *menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Black box, white 1-point border, items in the theme colour: the look of every
    // pull-down menu of the option row.
    static void applyMenuStyle(QMenu& menu);
    // Opens `menu` over the window: above `anchor` (the bar sits at the window's
    // bottom), or below it where the screen has no room above.
    static void popUp(QMenu& menu, QWidget& anchor);

    static constexpr int horizontalPadding = 6;

protected:
    // The current value's name, without the chevron.
    virtual QString valueName() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Call when the value shown may have changed: repaints and updates the size.
    void valueDidChange();

private:
    void openMenu();
    QFont labelFont() const;
    int labelWidth() const;

    QMenu* menu_;
    // The ring shows only when the box was reached from the keyboard.
    bool showsFocusRing_ = false;
};
