#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>

#include <functional>
#include <memory>

class ButtonStyle;
namespace ui {
class AnimatedValue;
}

// A button (or, with a menu, a menu drawn as a button) without chrome whose label
// (a text, a symbol, both, or drawn by the caller) is drawn through a ButtonStyle.
// It keeps its own pressed and hover state; a style that tracks hover also gives
// it the link pointer. It takes keyboard focus, shows a focus ring when reached
// from the keyboard and is pressed with Space like any button.
class StyledButton : public QToolButton {
    Q_OBJECT
public:
    using LabelPainter = std::function<void(QPainter&, const QRectF& rect, const QColor& color)>;

    explicit StyledButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent = nullptr);
    ~StyledButton() override;

    void setButtonStyle(std::shared_ptr<const ButtonStyle> style);
    // A named symbol (ui::SymbolImage) drawn in the label's colour, at the font's
    // height; with Qt::ToolButtonIconOnly only the symbol is drawn.
    void setSymbol(const QString& name);
    QString symbol() const { return symbol_; }
    // Draws the label in place of the text and symbol, at the given size.
    void setLabelPainter(QSizeF size, LabelPainter painter);
    // The tint of the surroundings; the "Theme" colour unless set.
    void setTint(const QColor& tint);
    // The label's colour where the style sets none; the palette's text colour unless set.
    void setForeground(const QColor& color);

    bool isHovering() const { return isHovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSizeF labelSize() const;
    void drawLabel(QPainter& painter, const QRectF& rect, const QColor& color) const;
    void setHovering(bool hovering);
    void applyPointer();

    std::shared_ptr<const ButtonStyle> style_;
    QString symbol_;
    QSizeF customLabelSize_;
    LabelPainter labelPainter_;
    QColor tint_;
    QColor foreground_;
    bool isHovering_ = false;
    bool showsFocusRing_ = false;
    ui::AnimatedValue* hoverProgress_;
};
