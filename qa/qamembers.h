#pragma once

#include <QGenericArgument>
#include <QMetaMethod>
#include <QObject>
#include <QVariant>

// Calls and reads by name on objects whose members the harness only knows by
// their names: interface functions of the windows, and back-end members that
// a build may not offer. A member that does not exist does nothing.
namespace Qa {

// The method named name with exactly parameterCount parameters; invalid when none.
QMetaMethod findMethod(const QObject* object, const char* name, int parameterCount);

// Invokes name with the given arguments; false when there is no such method.
template <typename... Arguments>
bool call(QObject* object, const char* name, Arguments... arguments)
{
    if (!object)
        return false;
    const QMetaMethod method = findMethod(object, name, int(sizeof...(Arguments)));
    return method.isValid() && method.invoke(object, Qt::AutoConnection, arguments...);
}

// The property name, or else the result of a method name() without
// parameters; invalid when the object has neither.
QVariant read(const QObject* object, const char* name);

} // namespace Qa
