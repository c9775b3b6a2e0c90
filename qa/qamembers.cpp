/*
 * Reaches members by name through Qt's meta-object system. read tries a property first and then a
 * method from findMethod, which the header's call template uses too.
 */
#include "qa/qamembers.h"

#include <QMetaMethod>
#include <QMetaObject>

namespace Qa {

QMetaMethod findMethod(const QObject* object, const char* name, int parameterCount)
{
    if (!object)
        return {};
    const QMetaObject* meta = object->metaObject();
    const QByteArray wanted(name);
    // Indexes run from the base class up, so counting down finds a derived class's method before
    // an inherited one of the same name.
    for (int index = meta->methodCount() - 1; index >= 0; --index) {
        const QMetaMethod method = meta->method(index);
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        if (method.name() == wanted && method.parameterCount() == parameterCount)
            return method;
    }
    return {};
}

QVariant read(const QObject* object, const char* name)
{
    if (!object)
        return {};
    if (object->metaObject()->indexOfProperty(name) >= 0)
        return object->property(name);
    const QMetaMethod method = findMethod(object, name, 0);
    if (!method.isValid() || method.returnMetaType().id() == QMetaType::Void)
        return {};
    // The variant supplies storage of the return type, which invoke fills in place; the direct
    // connection has it filled before invoke returns.
    QVariant result(method.returnMetaType());
    if (!method.invoke(const_cast<QObject*>(object), Qt::DirectConnection,
            QGenericReturnArgument(method.typeName(), result.data())))
        return {};
    // Interface functions answer with a variant inside the variant.
    if (result.metaType() == QMetaType::fromType<QVariant>())
        return result.value<QVariant>();
    return result;
}

} // namespace Qa
