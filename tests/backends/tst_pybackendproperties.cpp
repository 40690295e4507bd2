#include "propertyrows.h"
#include "pyhost.h"
#include "support/signallog.h"

#include "py/converter.h"

#include <QColor>
#include <QMetaProperty>
#include <QtTest>

namespace py = pybind11;

Q_DECLARE_METATYPE(PropertyRow)

namespace {

QMetaProperty metaProperty(const QObject* object, const QByteArray& name)
{
    const QMetaObject* meta = object->metaObject();
    return meta->property(meta->indexOfProperty(name.constData()));
}

// The row's value as Python writes it; `sample` is what Python reads now and
// gives the type (an enum member is built from the enum's number). A colour
// is written by its name, the invalid colour by a text that names none.
py::object toPython(const QVariant& value, py::handle sample)
{
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return py::type::handle_of(sample)(value.toInt());
    if (value.typeId() == QMetaType::QByteArray && py::isinstance<py::str>(sample))
        return castQt2Py(QString::fromUtf8(value.toByteArray()));
    if (value.typeId() == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        return castQt2Py(color.isValid() ? color.name() : QString());
    }
    if (value.metaType() == QMetaType::fromType<QList<QVariantMap>>())
        return castQt2Py(value.value<QList<QVariantMap>>());
    if (value.metaType() == QMetaType::fromType<QList<QPointF>>())
        return castQt2Py(value.value<QList<QPointF>>());
    return castQt2Py(value);
}

// What Python reads back for the row's value: a colour reads as its name,
// the invalid colour as #000000.
py::object readForm(const QVariant& value, py::handle sample)
{
    if (value.typeId() == QMetaType::QColor)
        return castQt2Py(value.value<QColor>().name());
    return toPython(value, sample);
}

// Equal and of the same type, so that 1 is no stand-in for True.
bool sameValue(py::handle read, py::handle expected)
{
    return py::type::handle_of(read).is(py::type::handle_of(expected)) && read.equal(expected);
}

// What Python saw of one row.
struct PythonView
{
    bool initialAsExpected = false;
    bool writtenReadsBack = false;
    bool defaultAsExpected = true;
    bool defaultIsReadOnly = true;
    QString initialRepr;
};

} // namespace

// The Python half of the reflective property test: each property written
// from Python, as the controller package does, on the interpreter's thread.
class TestPyBackendProperties : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // Writes `value` (a row value) from Python; returns what Python saw.
    PythonView writeFromPython(const PropertyRow& row, const QVariant& value, pytest::PyOutcome* outcome)
    {
        PythonView view;
        *outcome = py.call([&] {
            const py::object target = py.scope()["resolve"](row.pythonPath.constData());
            const char* name = row.pythonName.constData();
            const py::object current = target.attr(name);
            view.initialRepr = QString::fromStdString(py::repr(current).cast<std::string>());
            view.initialAsExpected = sameValue(current, readForm(row.initial, current));
            const py::object written = toPython(value, current);
            target.attr(name) = written;
            target.attr(name) = written;
            view.writtenReadsBack = sameValue(target.attr(name), readForm(value, current));

            if (row.pythonDefaultName.isEmpty())
                return;
            const char* defaultName = row.pythonDefaultName.constData();
            const py::object twin = target.attr(defaultName);
            view.defaultAsExpected = sameValue(twin, readForm(row.initial, current));
            try {
                target.attr(defaultName) = written;
                view.defaultIsReadOnly = false;
            } catch (py::error_already_set& error) {
                view.defaultIsReadOnly = error.matches(PyExc_AttributeError);
            }
        });
        return view;
    }

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec(R"(
            import importlib
            def resolve(path):
                names = path.split('.')
                target = importlib.import_module('.'.join(names[:2]))
                for name in names[2:]:
                    target = getattr(target, name)
                return target
        )"));
    }

    void setFromPythonTwiceEmitsOnceItsOwnSignal_data()
    {
        QTest::addColumn<PropertyRow>("row");
        for (const PropertyRow& row : allPropertyRows())
            QTest::newRow(row.pythonPath + "." + row.pythonName) << row;
    }

    void setFromPythonTwiceEmitsOnceItsOwnSignal()
    {
        QFETCH(PropertyRow, row);
        // The object the backend hands to Python, e.g. tavrik.actuator.Actuator.
        const QByteArray backendPath = row.pythonPath.split('.').mid(0, 3).join('.');
        // Every backend of the rows is bound: an unbound one fails here.
        PY_VERIFY(py.eval("resolve('" + QString::fromLatin1(backendPath) + "')"));

        const QMetaProperty property = metaProperty(row.object, row.property);
        QVERIFY(property.isValid());
        SignalLog log(row.object);
        if (row.pythonReadOnly) {
            const QString attribute = QStringLiteral("resolve('%1').%2").arg(QString::fromLatin1(row.pythonPath),
                                                                          QString::fromLatin1(row.pythonName));
            PY_VERIFY(py.eval(attribute));
            QCOMPARE(py.exec(attribute + QStringLiteral(" = 1")).errorType, QStringLiteral("AttributeError"));
            QCOMPARE(log.emitted(), QByteArrayList());
            return;
        }
        pytest::PyOutcome outcome;
        const PythonView view = writeFromPython(row, row.other, &outcome);
        PY_VERIFY(outcome);
        QVERIFY2(view.initialAsExpected, qPrintable("Python reads " + view.initialRepr));
        QVERIFY(view.writtenReadsBack);
        QVERIFY(view.defaultAsExpected);
        QVERIFY2(view.defaultIsReadOnly, "Python must not write the default");
        QCOMPARE(log.emittedExcept(row.alsoEmits), QByteArrayList{row.property + "Changed"});
        QCOMPARE(property.read(row.object), row.other);

        log.clear();
        writeFromPython(row, row.initial, &outcome);
        PY_VERIFY(outcome);
        QCOMPARE(log.emittedExcept(row.alsoEmits), QByteArrayList{row.property + "Changed"});
        QCOMPARE(property.read(row.object), row.initial);
    }

    // A NaN never equals the stored value and passes every limit: a double
    // property refuses it with a critical line, however often it comes.
    void notANumberChangesNothing_data()
    {
        QTest::addColumn<PropertyRow>("row");
        for (const PropertyRow& row : allPropertyRows()) {
            if (row.initial.typeId() == QMetaType::Double && !row.pythonReadOnly)
                QTest::newRow(row.pythonPath + "." + row.pythonName) << row;
        }
    }

    void notANumberChangesNothing()
    {
        QFETCH(PropertyRow, row);
        const QMetaProperty property = metaProperty(row.object, row.property);
        const QVariant before = property.read(row.object);
        SignalLog log(row.object);
        const QString target = QStringLiteral("resolve('%1').%2").arg(QString::fromLatin1(row.pythonPath),
                                                                     QString::fromLatin1(row.pythonName));
        PY_VERIFY(py.exec(QStringLiteral("%1 = float('nan')\n%1 = -float('nan')").arg(target)));
        QCOMPARE(log.emitted(), QByteArrayList());
        QCOMPARE(property.read(row.object), before);
        const QString line = QStringLiteral("[%1 WERT UNGÜLTIG] nan wird ignoriert.")
                                 .arg(QString::fromLatin1(row.object->metaObject()->className()));
        QCOMPARE(py.messages(QtCriticalMsg), (QStringList{line, line}));
    }
};

QTEST_MAIN(TestPyBackendProperties)
#include "tst_pybackendproperties.moc"
