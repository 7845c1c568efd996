#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QFrame;
class StyledButton;

// The "BETA" marker with a flask shown below the type picker while the output type is
// AVIF. A click opens a black popover, 360 points wide, saying that AVIF output is
// still in development and slow, with a "Contact Developer" mail link; a second click,
// Escape or a click elsewhere closes it. Its only state is whether the popover is open.
class AVIFHelp : public QWidget {
    Q_OBJECT
public:
    explicit AVIFHelp(QWidget* parent = nullptr);
    ~AVIFHelp() override;

    // The contact address with the subject "<application name> | AVIF Support".
    static QUrl mailURL(const QUrl& contactURL, const QString& applicationName);

    bool isPopoverPresented() const;
    void setPopoverPresented(bool presented);
    QFrame* popover() const { return popover_; }
    StyledButton* button() const { return button_; }
    StyledButton* contactButton() const { return contactButton_; }

    QSize sizeHint() const override;

    static constexpr int popoverWidth = 360;

private:
    void togglePopover();
    void placePopover();
    void contactDeveloper();
    static QString applicationName();

    StyledButton* button_;
    QFrame* popover_;
    StyledButton* contactButton_;
    // When the platform last closed the popover: the click on the marker that closed
    // it must not open it again.
    qint64 lastDismissal_ = 0;
};
