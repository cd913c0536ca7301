#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace testsupport {

// The control called name under root; a missing one ends the test run with
// a message that names it, instead of a null pointer further on.
template <typename T>
T *findControl(const QObject *root, const QString &name)
{
    T *control = root->findChild<T *>(name);
    if (!control)
        qFatal("no control named \"%s\" of type %s under %s", qPrintable(name), T::staticMetaObject.className(),
               qPrintable(root->objectName()));
    return control;
}

// Runs check on the modal window that the next action opens, then closes it;
// fails the running test when none opens.
void whenModalShown(std::function<void(QWidget *)> check);

// Fails the running test when a modal window was left open, and closes it.
// Every fixture's cleanup() calls it.
void closeLeftoverModal();

} // namespace testsupport
