#pragma once

// Checks one property as the controller sees it: written from Python twice,
// it emits exactly one change signal, its own, and QML reads the new value;
// its constant default (if Python has one) keeps the start value and cannot
// be assigned. Shared by the Python tests of the machine-model backends.

#include "support/signallog.h"
#include "pyhost.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

namespace pytest {

struct PyPropertyRow
{
    QObject* object;
    QByteArray property;  // Qt name; its signal is property + "Changed"
    QString python;       // the Python attribute, e.g. "tavrik.simulator.Simulator.a_in_0"
    QString other;        // a Python expression of a different value within any limits
    QVariant expected;    // what the Qt property reads after that
    QString pythonDefault; // attribute name of the constant default, empty if Python has none
};

// A Python literal of a plain value.
inline QString pyLiteral(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int: return QString::number(value.toInt());
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString text = value.toString();
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    default: break;
    }
    qFatal("pyLiteral: no rule for %s", value.typeName());
    return QString();
}


// The check of one row, as the last statement of a test function (it returns
// on the first failure). The row's paths start at `tavrik`, imported by the test.
inline void checkPythonProperty(PyHost& py, const PyPropertyRow& row)
{
    const QMetaObject* meta = row.object->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty(row.property.constData()));
    QVERIFY2(property.isValid(), row.property.constData());
    const QVariant initial = property.read(row.object);
    QVERIFY2(initial != row.expected, "the row's value must differ from the start value");
    PY_VERIFY(py.exec(QStringLiteral("_saved = ") + row.python));

    SignalLog recorder(row.object);
    const QString assign = row.python + QStringLiteral(" = ") + row.other;
    PY_VERIFY(py.exec(assign));
    PY_VERIFY(py.exec(assign));
    QCOMPARE(recorder.emitted(), QByteArrayList{row.property + "Changed"});
    QCOMPARE(property.read(row.object), row.expected);
    QCOMPARE(py.eval(row.python + QStringLiteral(" == ") + row.other).value, QStringLiteral("True"));

    if (!row.pythonDefault.isEmpty()) {
        const QString objectPath = row.python.left(row.python.lastIndexOf(QLatin1Char('.')));
        const QString defaultPath = objectPath + QLatin1Char('.') + row.pythonDefault;
        QCOMPARE(py.eval(defaultPath + QStringLiteral(" == _saved")).value, QStringLiteral("True"));
        QCOMPARE(py.exec(defaultPath + QStringLiteral(" = _saved")).errorType, QStringLiteral("AttributeError"));
    }

    recorder.clear();
    PY_VERIFY(py.exec(row.python + QStringLiteral(" = _saved")));
    QCOMPARE(recorder.emitted(), QByteArrayList{row.property + "Changed"});
    QCOMPARE(property.read(row.object), initial);
}

} // namespace pytest

Q_DECLARE_METATYPE(pytest::PyPropertyRow)
