/*
 * Raises each termination signal in this process and checks that the callback runs once, from the
 * event loop.
 */
#include "platform/appkit/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace {

TEST(TerminationSignalsTest, ASignalBecomesOneCallOnTheEventLoop) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int calls = 0;
        {
            appkit::TerminationSignals termination([&] { ++calls; });
            // The object above must already exist, since the default action of these signals would
            // end the test process.
            std::raise(signal);
            EXPECT_EQ(calls, 0) << "nothing happens inside the signal handler";
            QElapsedTimer clock;
            clock.start();
            while (calls == 0 && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_EQ(calls, 1) << "signal " << signal;
    }
}

} // namespace
