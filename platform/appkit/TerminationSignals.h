#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace appkit {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal) into a
// call on the main thread, so the application quits the way its Quit command does:
// conversions under way finish writing and no temporary file is left behind. The
// handler only writes a byte to a pipe; everything else happens in the event loop.
// A second signal while the first is handled ends the process at once.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void()> terminate, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void received();

    std::function<void()> m_terminate;
    QSocketNotifier* m_notifier = nullptr;
    bool m_terminating = false;
};

} // namespace appkit
