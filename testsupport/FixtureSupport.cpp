/*
 * Helps fixtures deal with modal windows, one function inspecting an expected window and the other
 * catching a forgotten one.
 */
#include "FixtureSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testsupport {

void whenModalShown(std::function<void(QWidget *)> check)
{
    // Runs once an event loop turns, such as the modal window's own, so call this before the
    // action that blocks.
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            QTest::qFail("no modal window was shown", __FILE__, __LINE__);
            return;
        }
        check(modal);
        modal->close();
    });
}

void closeLeftoverModal()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        QTest::qFail("a modal window was left open", __FILE__, __LINE__);
    }
}

} // namespace testsupport
