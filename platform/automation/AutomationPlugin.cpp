#include "AutomationPlugin.h"

#include "PluginRefusal.h"

#include <QTextStream>

namespace automation {

namespace {

thread_local QString *refusalTaker = nullptr;

// The entry points answer with a number only; the reason goes to the host
// that asked for it, or else to the error output of whoever registers, as
// a registrar shows a server's own message.
int refused(const QString &error)
{
    if (QString *taker = PluginRefusal::taker())
        *taker = error;
    else
        QTextStream(stderr) << error << '\n';
    return 1;
}

} // namespace

PluginRefusal::PluginRefusal(QString *reason)
    : m_previous(refusalTaker)
{
    refusalTaker = reason;
}

PluginRefusal::~PluginRefusal()
{
    refusalTaker = m_previous;
}

QString *PluginRefusal::taker()
{
    return refusalTaker;
}

int pluginRegister(const PluginClass *classes, int count, const char *libraryPathUtf8)
{
    if (!libraryPathUtf8 || !*libraryPathUtf8)
        return 1;
    try {
        ClassRegistry registry;
        QString error;
        for (int i = 0; i < count; ++i) {
            if (!registry.registerClass(QString::fromUtf8(classes[i].progId), ServerEntry::Kind::Library,
                                        QString::fromUtf8(libraryPathUtf8), &error))
                return refused(error);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

int pluginUnregister(const PluginClass *classes, int count, const char *)
{
    try {
        ClassRegistry registry;
        QString error;
        for (int i = 0; i < count; ++i) {
            if (!registry.unregisterClass(QString::fromUtf8(classes[i].progId), &error))
                return refused(error);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

AutomationObject *pluginCreate(const PluginClass *classes, int count, const char *progIdUtf8)
{
    if (!progIdUtf8)
        return nullptr;
    const QString wanted = QString::fromUtf8(progIdUtf8);
    for (int i = 0; i < count; ++i) {
        if (wanted.compare(QString::fromUtf8(classes[i].progId), Qt::CaseInsensitive) != 0)
            continue;
        try {
            // release passes ownership to the caller, which must delete the object.
            return classes[i].create().release();
        } catch (...) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace automation
