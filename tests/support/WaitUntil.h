#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Runs the event loop until condition() holds or timeoutMs have passed, and
// returns whether it held. Wrap it in ASSERT_TRUE / EXPECT_TRUE: unlike
// QTRY_*, a condition that never comes true then fails the test.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(10);
    }
    return true;
}
