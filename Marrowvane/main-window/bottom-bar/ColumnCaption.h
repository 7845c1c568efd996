#pragma once

#include <QWidget>

#include <memory>
#include <optional>

// The upper-case gray caption floating above a control of the option row, in the
// monospaced medium font at the default size, never cut. The metadata caption can be
// struck through; the quality caption is drawn through the "pixellate" effect with a
// strength argument (0 draws it plain).
namespace shaders {
class ShaderRenderer;
}

class ColumnCaption : public QWidget {
    Q_OBJECT
public:
    explicit ColumnCaption(const QString& text, QWidget* parent = nullptr);
    ~ColumnCaption() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    bool isStruckThrough() const { return struckThrough_; }
    void setStruckThrough(bool struckThrough);
    // The argument handed to the pixellate effect; none draws the text directly.
    std::optional<float> pixellateArgument() const { return pixellateArgument_; }
    void setPixellateArgument(std::optional<float> argument);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont captionFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage renderText() const;
    QImage renderCaption();

    QString text_;
    bool struckThrough_ = false;
    std::optional<float> pixellateArgument_;
    // Made with the first effect; the caption drawn through it is kept until something changes.
    std::unique_ptr<shaders::ShaderRenderer> renderer_;
    QImage rendered_;
};
