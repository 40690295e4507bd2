/*
 * Tests the Python module tavrik.actuator through pytest::PyHost: the enums and their members,
 * that Python can neither create outputs nor replace them, lookup of each output by its Python
 * name, reads and writes of output properties, active and blocked outputs, and setting the model's
 * list from any iterable. Before each test, init clears the interpreter scope and imports the
 * module's names. After each test, cleanup resets every output's state, blocking and num, manual
 * heating and the model. Each case checks both the Python result text and the C++ objects; for
 * failures it also checks the error type, any critical message logged and the reports collected.
 */
#include "pyhost.h"
#include "tavrik/actuator/actuator.h"

#include "support/knownoutputs.h"

#include <QRegularExpression>
#include <QtTest>

using namespace ActuatorEnums;
namespace py = pybind11;

namespace {

Actuator* actuator()
{
    return Actuator::instance();
}

DOutModel* model()
{
    return actuator()->doutModel();
}

// The names of the outputs the model shows, read through its role.
QStringList modelNames()
{
    QStringList names;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QVariant dout = model()->data(model()->index(row, 0), DOutModel::DOutRole);
        names << (dout.value<DOut*>() ? dout.value<DOut*>()->name() : QStringLiteral("<null>"));
    }
    return names;
}

// Ids in all_douts order, which allDoutsInEnumOrder shows to be ascending, so expected lists are
// written in ascending order.
QList<int> blockedOutputs()
{
    QList<int> blocked;
    for (DOut* d : actuator()->all_douts()) {
        if (d->blocked())
            blocked << int(d->id());
    }
    return blocked;
}

// For example, left {MvKalt, MvHeiss} gives every id from 0 to outputCount - 1 except 2 and 3.
QList<int> allOutputsExcept(const QList<int>& left)
{
    QList<int> outputs;
    for (int id = 0; id < outputCount; ++id) {
        if (!left.contains(id))
            outputs << id;
    }
    return outputs;
}

} // namespace

// tavrik.actuator from the controller's side.
class TestPyActuator : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    void init()
    {
        py.clear();
        // failing yields its arguments and then raises ValueError, to test errors raised part way
        // through iteration.
        PY_VERIFY(py.exec(R"(
            from tavrik.actuator import Actuator, ActuatorClass, ActuatorEnum, DOut, DOutTypeEnum
            import tavrik.actuator

            def failing(*items):
                yield from items
                raise ValueError('kaputt')
        )"));
    }

    // Resets num, manual heating and the model as well, since these tests write them from Python.
    // setDOuts empties the model at once.
    void cleanup()
    {
        for (DOut* d : actuator()->all_douts()) {
            d->setState(false);
            d->setBlocked(false);
            d->setNum(-1);
        }
        actuator()->setManualHeatingEnabled(false);
        model()->setDOuts({});
    }

    void enums_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        // Expected values are Python reprs, so member order and numbers are checked exactly.
        QTest::newRow("ActuatorEnum") << "[(n, int(m)) for n, m in ActuatorEnum.__members__.items()]"
                                      << "[('MvLaugeIn', 0), ('MvSaureIn', 1), ('MvKalt', 2), ('MvHeiss', 3), "
                                         "('MvKreis', 4), ('MvSaureOut', 5), ('MvLaugeOut', 6), ('MvLuft', 7), "
                                         "('MvCo2', 8), ('MvKanal', 9), ('Pumpe', 10), ('Heat1', 11), "
                                         "('MvSteam', 12), ('ToggleManualHeating', 13)]";
        QTest::newRow("DOutTypeEnum") << "[(n, int(m)) for n, m in DOutTypeEnum.__members__.items()]"
                                      << "[('Mv', 0), ('Sv', 1), ('Pv3', 2), ('Led', 3), ('Heating', 4), "
                                         "('Spare', 5), ('Pump', 6)]";
        // The members are reachable only through their enum classes, not as module attributes.
        QTest::newRow("members stay in their class")
            << "[n for n in ('MvKalt', 'Pumpe', 'Mv', 'Pv3') if hasattr(tavrik.actuator, n)]" << "[]";
        QTest::newRow("compares with its number") << "ActuatorEnum.MvKalt == 2" << "True";
        // Members compare equal with their numbers but offer no arithmetic.
        QTest::newRow("no arithmetic") << "hasattr(ActuatorEnum.MvKalt, '__add__')" << "False";
    }

    void enums()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        QCOMPARE(py.eval(expression).value, value);
    }

    // A toggle request reaches the controller as the Python member.
    void requestsArriveAsPythonMembers()
    {
        PY_VERIFY(py.call([&] {
            // Casts the C++ values into the scope the way the toggle signal would hand them over.
            py.scope()["heater"] = py::cast(Heat1);
            py.scope()["manual"] = py::cast(ToggleManualHeating);
        }));
        QCOMPARE(py.eval("(heater == ActuatorEnum.Heat1, manual == ActuatorEnum.ToggleManualHeating, "
                         "type(heater) is ActuatorEnum)")
                     .value,
                 QStringLiteral("(True, True, True)"));
    }

    void pythonCreatesNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("errorType");
        // No constructors give TypeError; read-only attributes give AttributeError.
        QTest::newRow("DOut()") << "DOut()" << "TypeError";
        QTest::newRow("ActuatorClass()") << "ActuatorClass()" << "TypeError";
        QTest::newRow("replace an output") << "Actuator.mv_kalt = Actuator.pumpe" << "AttributeError";
        QTest::newRow("renumber an output") << "Actuator.mv_kalt.enum = ActuatorEnum.Pumpe" << "AttributeError";
        QTest::newRow("retype an output") << "Actuator.mv_kalt.type_ = DOutTypeEnum.Pump" << "AttributeError";
        QTest::newRow("replace the list") << "Actuator.all_douts = []" << "AttributeError";
    }

    void pythonCreatesNothing()
    {
        QFETCH(QString, statement);
        QFETCH(QString, errorType);
        QCOMPARE(py.exec(statement).errorType, errorType);
        // After each failed statement, MvKalt's output still has its own id.
        QCOMPARE(actuator()->mvKalt()->id(), MvKalt);
    }

    void outputsByPythonName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("logName");
        for (const KnownOutput& known : knownOutputs)
            QTest::newRow(known.pythonName) << QString::fromLatin1(known.pythonName) << known.id
                                            << QString::fromLatin1(known.type) << QString::fromUtf8(known.name)
                                            << QString::fromUtf8(known.logName);
    }

    // Each name is the program's own output, handed out by reference.
    void outputsByPythonName()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(QString, type);
        QFETCH(QString, displayName);
        QFETCH(QString, logName);
        DOut* seen = nullptr;
        PY_VERIFY(py.call([&] {
            // Casting back to DOut* and comparing pointers shows Python holds the program's own
            // object, not a copy.
            seen = py::eval(("Actuator." + name).toStdString(), py.scope()).cast<DOut*>();
        }));
        QCOMPARE(seen, actuator()->dout_from_enum(ActuatorEnum(id)));
        QCOMPARE(py.eval(QStringLiteral("Actuator.%1.enum == ActuatorEnum(%2)").arg(name).arg(id)).value,
                 QStringLiteral("True"));
        QCOMPARE(py.eval(QStringLiteral("Actuator.%1.type_ == DOutTypeEnum.%2").arg(name, type)).value,
                 QStringLiteral("True"));
        QCOMPARE(py.eval(QStringLiteral("Actuator.dout_from_enum(ActuatorEnum(%1)) is Actuator.%2").arg(id).arg(name))
                     .value,
                 QStringLiteral("True"));
        QCOMPARE(py.eval(QStringLiteral("(Actuator.%1.name, Actuator.%1.log_name)").arg(name)).value,
                 QStringLiteral("('%1', '%2')").arg(displayName, logName));
    }

    void allDoutsInEnumOrder()
    {
        QCOMPARE(py.eval("[int(d.enum) for d in Actuator.all_douts]").value,
                 QStringLiteral("[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]"));
        // Indexes 11 and 12 are the same objects as the named attributes.
        QCOMPARE(py.eval("(Actuator.all_douts[11] is Actuator.heat_1, Actuator.all_douts[12] is Actuator.mv_steam)")
                     .value,
                 QStringLiteral("(True, True)"));
        // A new list each time: changing it changes nothing.
        PY_VERIFY(py.exec("douts = Actuator.all_douts\ndouts.clear()"));
        // Still a list of 13 after the earlier one was cleared.
        QCOMPARE(py.eval("(type(Actuator.all_douts).__name__, len(Actuator.all_douts))").value,
                 QStringLiteral("('list', 13)"));
    }

    void doutFromEnum()
    {
        // ToggleManualHeating maps to None and is filtered, leaving the 13 outputs in enum order.
        QCOMPARE(py.eval("[d.name for d in map(Actuator.dout_from_enum, ActuatorEnum.__members__.values())"
                         " if d is not None]")
                     .value,
                 QStringLiteral("['Lauge IN', 'Säure IN', 'Wasser kalt', 'Wasser Heiß', 'Kreislauf', 'Säure OUT', "
                                "'Lauge OUT', 'Luft', 'CO2', 'Kanal', 'Pumpe', 'Heizung', 'Dampf']"));
        QCOMPARE(py.eval("Actuator.dout_from_enum(ActuatorEnum.ToggleManualHeating)").value, QStringLiteral("None"));
        // A plain int is not accepted in place of an ActuatorEnum member.
        QCOMPARE(py.exec("Actuator.dout_from_enum(2)").errorType, QStringLiteral("TypeError"));
    }

    void representationAndWrites()
    {
        QCOMPARE(py.eval("repr(Actuator.mv_kanal)").value,
                 QStringLiteral("'DOut(name=Kanal, num=-1, state=0, blocked=0)'"));
        // heat_1 has an empty log name.
        QCOMPARE(py.eval("Actuator.heat_1.log_name").value, QStringLiteral("''"));
        PY_VERIFY(py.exec(R"(
            luft = Actuator.mv_luft
            luft.name = 7
            luft.log_name = 'luft2'
            luft.num = 4
            luft.state = True
            luft.blocked = True
        )"));
        DOut* luft = actuator()->mvLuft();
        QCOMPARE(luft->name(), QStringLiteral("7"));
        QCOMPARE(luft->logName(), QStringLiteral("luft2"));
        QCOMPARE(luft->num(), 4);
        QVERIFY(luft->state());
        QVERIFY(luft->blocked());
        QCOMPARE(py.eval("repr(Actuator.mv_luft)").value, QStringLiteral("'DOut(name=7, num=4, state=1, blocked=1)'"));

        // A float for num is rejected, and num stays 4.
        QCOMPARE(py.exec("Actuator.mv_luft.num = 1.5").errorType, QStringLiteral("TypeError"));
        QCOMPARE(luft->num(), 4);
        // cleanup does not reset name and log name, so they are restored here.
        luft->setName(QStringLiteral("Luft"));
        luft->setLogName(QStringLiteral("luft"));
    }

    void activeDouts()
    {
        // The repr of an empty Python set.
        QCOMPARE(py.eval("Actuator.active_douts").value, QStringLiteral("set()"));
        // mv_kalt only gets a num; only the state makes an output active, so it stays out of the
        // set.
        PY_VERIFY(py.exec("Actuator.pumpe.state = True\nActuator.mv_luft.state = True\nActuator.mv_kalt.num = 3"));
        QCOMPARE(py.eval("sorted(d.name for d in Actuator.active_douts)").value, QStringLiteral("['Luft', 'Pumpe']"));
        QCOMPARE(py.eval("type(Actuator.active_douts).__name__").value, QStringLiteral("'set'"));
        actuator()->pumpe()->setState(false);
        // A state change made from C++ is seen by the next Python read.
        QCOMPARE(py.eval("[d.name for d in Actuator.active_douts]").value, QStringLiteral("['Luft']"));
    }

    void blocking_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("errorType");
        QTest::addColumn<QList<int>>("blocked");
        const QString kaltHeiss = QStringLiteral("{ActuatorEnum.MvKalt, ActuatorEnum.MvHeiss}");
        const QList<int> all = allOutputsExcept({});
        // Rows give a setup statement, the call, the expected Python error type (empty for none)
        // and the ids blocked afterwards.
        QTest::newRow("block all except a set")
            << "" << "Actuator.block_all_except_of(" + kaltHeiss + ")" << "" << allOutputsExcept({MvKalt, MvHeiss});
        QTest::newRow("unblock all except a set")
            << "" << "Actuator.unblock_all_except_of(" + kaltHeiss + ")" << "" << QList<int>{MvKalt, MvHeiss};
        // A frozenset and a set subclass are accepted like a set.
        QTest::newRow("frozenset") << "" << "Actuator.unblock_all_except_of(frozenset(" + kaltHeiss + "))" << ""
                                   << QList<int>{MvKalt, MvHeiss};
        QTest::newRow("set subclass") << "class Outputs(set): pass"
                                      << "Actuator.unblock_all_except_of(Outputs(" + kaltHeiss + "))" << ""
                                      << QList<int>{MvKalt, MvHeiss};
        QTest::newRow("empty set blocks all") << "" << "Actuator.block_all_except_of(set())" << "" << all;
        QTest::newRow("empty set unblocks all")
            << "Actuator.block_all_except_of(set())" << "Actuator.unblock_all_except_of(set())" << "" << QList<int>{};
        // ToggleManualHeating has no output, so excepting it still blocks all.
        QTest::newRow("manual heating has no output")
            << "" << "Actuator.block_all_except_of({ActuatorEnum.ToggleManualHeating})" << "" << all;
        // A list is rejected as no set, and nothing gets blocked.
        QTest::newRow("a list is no set")
            << "" << "Actuator.block_all_except_of([ActuatorEnum.MvKalt])" << "TypeError" << QList<int>{};
        // The int in the set fails the conversion before any output changes, so nothing is
        // blocked.
        QTest::newRow("numbers are no outputs")
            << "" << "Actuator.block_all_except_of({ActuatorEnum.MvKalt, 3})" << "TypeError" << QList<int>{};

        // add_blocked takes any iterable and skips ToggleManualHeating.
        QTest::newRow("add_blocked list")
            << "" << "Actuator.add_blocked([ActuatorEnum.MvKalt, ActuatorEnum.ToggleManualHeating])" << ""
            << QList<int>{MvKalt};
        // The expected ids are in ascending order, Pumpe (10) before Heat1 (11), whatever order
        // the generator yields.
        QTest::newRow("add_blocked generator")
            << "" << "Actuator.add_blocked(e for e in (ActuatorEnum.Heat1, ActuatorEnum.Pumpe))" << ""
            << QList<int>{Pumpe, Heat1};
        QTest::newRow("remove_blocked keeps the others")
            << "Actuator.block_all_except_of(set())"
            << "Actuator.remove_blocked((ActuatorEnum.MvKalt, ActuatorEnum.MvSteam))" << ""
            << allOutputsExcept({MvKalt, MvSteam});
        // Items before the bad one stay blocked; the error stops at the number, so Pumpe is never
        // reached.
        QTest::newRow("add_blocked stops at a number")
            << "" << "Actuator.add_blocked([ActuatorEnum.MvKalt, 5, ActuatorEnum.Pumpe])" << "RuntimeError"
            << QList<int>{MvKalt};
        QTest::newRow("add_blocked stops at None")
            << "" << "Actuator.add_blocked([ActuatorEnum.MvKalt, None, ActuatorEnum.Pumpe])" << "RuntimeError"
            << QList<int>{MvKalt};
        // A single member is not iterable, so nothing is blocked.
        QTest::newRow("add_blocked of a non-iterable") << "" << "Actuator.add_blocked(ActuatorEnum.MvKalt)"
                                                       << "TypeError" << QList<int>{};
        // The generator's ValueError comes through as is; MvKalt, yielded before it, stays
        // blocked.
        QTest::newRow("error while iterating")
            << "" << "Actuator.add_blocked(failing(ActuatorEnum.MvKalt))" << "ValueError" << QList<int>{MvKalt};
    }

    void blocking()
    {
        QFETCH(QString, setup);
        QFETCH(QString, call);
        QFETCH(QString, errorType);
        QFETCH(QList<int>, blocked);
        // An empty setup string runs as an empty program.
        PY_VERIFY(py.exec(setup));
        const pytest::PyOutcome outcome = py.exec(call);
        QCOMPARE(outcome.errorType, errorType);
        // No Python error may be left pending after the call.
        QVERIFY(outcome.pendingError.isEmpty());
        QCOMPARE(blockedOutputs(), blocked);
        QVERIFY(py.messages(QtCriticalMsg).isEmpty());
    }

    void setDoutModel_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<int>("reports");
        // The model's content from the start of setDoutModel, expected wherever the call changes
        // nothing.
        const QStringList before{QStringLiteral("Wasser kalt")};
        QTest::newRow("list with a duplicate") << "[Actuator.pumpe, Actuator.mv_luft, Actuator.pumpe]"
                                               << QStringList{"Pumpe", "Luft", "Pumpe"} << "" << "" << 0;
        QTest::newRow("one-shot iterator") << "iter([Actuator.pumpe, Actuator.mv_luft])"
                                           << QStringList{"Pumpe", "Luft"} << "" << "" << 0;
        QTest::newRow("tuple") << "(Actuator.heat_1,)" << QStringList{"Heizung"} << "" << "" << 0;
        QTest::newRow("empty list") << "[]" << QStringList{} << "" << "" << 0;
        // A non-iterable argument raises in Python and leaves the model as it was.
        QTest::newRow("number") << "5" << before << "TypeError: Object of type 'int' is not an instance of 'iterable'"
                                << "" << 0;
        QTest::newRow("None") << "None" << before
                              << "TypeError: Object of type 'NoneType' is not an instance of 'iterable'" << "" << 0;
        // A bad item is not raised to Python: the call returns None, logs a critical message, and
        // keeps the outputs before it.
        QTest::newRow("number among outputs")
            << "[Actuator.pumpe, 5, Actuator.mv_luft]" << QStringList{"Pumpe"} << ""
            << "py::cast_error: Unable to cast Python instance of type <class 'int'> to C++ type" << 0;
        QTest::newRow("None among outputs")
            << "[Actuator.pumpe, None, Actuator.mv_luft]" << QStringList{"Pumpe"} << ""
            << "py::cast_error: Unable to cast Python instance of type <class 'NoneType'> to C++ type" << 0;
        QTest::newRow("enum among outputs")
            << "[ActuatorEnum.Pumpe]" << QStringList{} << ""
            << "py::cast_error: Unable to cast Python instance of type <class 'tavrik.actuator.ActuatorEnum'>" << 0;
        // The only case with a report: the generator's ValueError is logged as critical and
        // reported with its type.
        QTest::newRow("error while iterating")
            << "failing(Actuator.pumpe)" << QStringList{"Pumpe"} << "" << "py::error_already_set: ValueError: kaputt"
            << 1;
    }

    // The model changes on its own thread, at its next event after the call;
    // a failure part way keeps the outputs before it.
    void setDoutModel()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, shown);
        QFETCH(QString, error);
        QFETCH(QString, critical);
        QFETCH(int, reports);
        // Starts each row from a one-row model, set directly so it is in place at once.
        model()->setDOuts({actuator()->mvKalt()});

        const pytest::PyOutcome outcome = py.eval("Actuator.set_dout_model(" + argument + ")");
        // An empty string stands for success, otherwise the error as type and text.
        QCOMPARE(outcome.ok ? QString() : outcome.errorType + ": " + outcome.errorText, error);
        if (error.isEmpty())
            QCOMPARE(outcome.value, QStringLiteral("None"));
        QVERIFY2(outcome.pendingError.isEmpty(), qPrintable(outcome.pendingError));
        QCOMPARE(modelNames(), shown);

        const QStringList criticals = py.messages(QtCriticalMsg);
        if (critical.isEmpty()) {
            QCOMPARE(criticals, QStringList());
        } else {
            // Only the message's start is compared, since the rest of the text varies.
            QVERIFY2(!criticals.isEmpty() && criticals.first().startsWith(critical), qPrintable(criticals.join('\n')));
        }
        QCOMPARE(py.reports().size(), reports);
        if (reports) {
            // The guard names this submodule's file and a line.
            static const QRegularExpression position(QStringLiteral(" \\./qt/tavrik/actuator/pyactuator \\d+$"));
            QVERIFY2(criticals.first().contains(position), qPrintable(criticals.first()));
            QCOMPARE(py.reports().first().value(QStringLiteral("type")).toString(), QStringLiteral("ValueError"));
        }
        // Nothing is left behind for the next call.
        PY_VERIFY(py.exec("Actuator.set_dout_model([Actuator.mv_co2])"));
        QCOMPARE(modelNames(), QStringList{"CO2"});
    }
};

// QTEST_MAIN creates the full application type the test setup needs.
QTEST_MAIN(TestPyActuator)
#include "tst_pyactuator.moc"
