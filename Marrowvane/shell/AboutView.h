#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class AcknowledgementsSheet;
class QLabel;
class ReviewStar;
class StyledButton;

// The window "about": the icon, name and version over the patterned header with the
// review star, the buttons for the formats window and the acknowledgements, and the
// footer links. Fixed at 320 x 352 on black.
class AboutView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        std::function<void(const QString& windowId)> openWindow;
        std::function<void(const QUrl&)> openURL; // the desktop's handler when empty
        // The information values shown; the bundle's when empty.
        QString appVersion;
        QString appBundle;
    };

    explicit AboutView(Environment environment, QWidget* parent = nullptr);

    static constexpr QSize fixedSize{320, 352};

    bool isAcknowledgementsVisible() const { return sheet_ != nullptr; }
    void toggleAcknowledgements();

    QLabel* versionLabel() const { return version_; }
    ReviewStar* reviewStar() const { return star_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeButtons();
    QWidget* makeFooter();
    StyledButton* makeButton(const QString& title, const char* objectName);

    Environment environment_;
    QWidget* header_ = nullptr;
    QLabel* version_ = nullptr;
    ReviewStar* star_ = nullptr;
    AcknowledgementsSheet* sheet_ = nullptr;
};
