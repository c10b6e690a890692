// SPDX-License-Identifier: MIT
#include "app/close_on_signal.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

// A session that ends, a user's Ctrl+C, a closed terminal: each closes the
// window as its Close button does, instead of ending the process unsaved.
TEST(CloseOnSignal, EachTerminationSignalClosesTheWindow) {
    EnsureApplication();
    CloseWindowsOnTerminationSignals();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        WindowTest t;
        TfMain& w = t.Open();
        w.show();
        ASSERT_TRUE(w.isVisible());
        ASSERT_EQ(std::raise(signal), 0);
        QElapsedTimer clock;
        clock.start();
        while (w.isVisible() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(w.isVisible()) << "signal " << signal;
    }
}

}  // namespace
}  // namespace quorvel::test
