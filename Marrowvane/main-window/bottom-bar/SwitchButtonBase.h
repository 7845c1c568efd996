#pragma once

#include "Marrowvane/main-window/bottom-bar/SwitchSegment.h"
#include "platform/ui/Spacing.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QHBoxLayout;

// The identifier-free part of SwitchButton: a black capsule with continuous corners
// and a white border holding one SwitchSegment per option, side by side. Each segment
// is its own focus stop (Tab) and is chosen with a click, Space or Enter.
class SwitchButtonBase : public QWidget {
    Q_OBJECT
public:
    // Colours, icon visibility and height of every segment.
    struct Configuration {
        bool hideIcons = false;
        QColor activeForegroundColor = Qt::white;
        QColor activeBackgroundColor = Qt::black;
        int height = ui::Spacing::controlHeight;
    };

    // What a segment shows.
    struct Label {
        QString title;
        QString iconName;
    };

    const std::vector<SwitchSegment*>& segments() const { return segments_; }
    const Configuration& configuration() const { return configuration_; }

    static constexpr int segmentPadding = 2;
    static constexpr int endPadding = 4;
    static constexpr QColor borderColor() { return QColor(255, 255, 255); }

protected:
    SwitchButtonBase(Configuration configuration, QWidget* parent);

    // Makes or updates the segments from one look per option, in order.
    void showSegments(const std::vector<SwitchSegment::Look>& looks);
    virtual void choose(std::size_t index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Configuration configuration_;
    QHBoxLayout* layout_;
    std::vector<SwitchSegment*> segments_;
    QWidget* border_;
};
