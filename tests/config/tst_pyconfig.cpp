/*
 * Checks the Python binding of the Config singleton: enum names and values, the defaults, that
 * Python sees the one C++ instance and cannot make another, and that property writes accept only
 * the matching enum type. init() resets the interpreter and imports the names each test uses.
 * cleanup() puts back the singleton's values, since the singleton outlives every test.
 */
#include "pyhost.h"
#include "tavrik/config/config.h"

#include <QtTest>

// tavrik.config from the controller's side. Every property is also written
// from Python in tests/backends.
class TestPyConfig : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import tavrik.config\n"
                          "from tavrik.config import Config, ConfigClass, MachineVersion, DisplayType"));
    }

    void cleanup()
    {
        // onlyItsEnumsAreTaken changes the display type, and the singleton would otherwise carry
        // that into later tests.
        Config::instance()->setMachineVersion(Config::MachineVersion2024);
        Config::instance()->setDisplayType(Config::DisplayType_8_WSSKU_23741);
    }

    void enums_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        QTest::newRow("MachineVersion") << "[(n, int(m)) for n, m in MachineVersion.__members__.items()]"
                                        << "[('Legacy', 0), ('_2024', 1)]";
        QTest::newRow("DisplayType") << "[(n, int(m)) for n, m in DisplayType.__members__.items()]"
                                     << "[('_7_WSSKU_14628', 0), ('_8_WSSKU_23741', 1)]";
        // The enum members must stay inside their enum classes and not appear in the module
        // namespace.
        QTest::newRow("members stay in their class")
            << "[n for n in ('Legacy', '_2024', '_7_WSSKU_14628') if hasattr(tavrik.config, n)]" << "[]";
        QTest::newRow("defaults") << "(Config.machine_version_default, Config.display_type_default)"
                                  << "(<MachineVersion._2024: 1>, <DisplayType._8_WSSKU_23741: 1>)";
    }

    void enums()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        QCOMPARE(py.eval(expression).value, value);
    }

    void theOneInstance()
    {
        Config* seen = nullptr;
        PY_VERIFY(py.call([&] { seen = py.scope()["Config"].cast<Config*>(); }));
        QCOMPARE(seen, Config::instance());
        // ConfigClass cannot be called, so Python gets no second instance.
        QCOMPARE(py.exec("ConfigClass()").errorType, QStringLiteral("TypeError"));
    }

    void onlyItsEnumsAreTaken()
    {
        PY_VERIFY(py.exec("Config.display_type = DisplayType._7_WSSKU_14628"));
        QCOMPARE(Config::instance()->displayType(), Config::DisplayType_7_WSSKU_14628);
        // A plain int, or a member of another enum, raises TypeError and leaves the C++ value as
        // it was, which the last check confirms.
        QCOMPARE(py.exec("Config.machine_version = 0").errorType, QStringLiteral("TypeError"));
        QCOMPARE(py.exec("Config.machine_version = DisplayType._7_WSSKU_14628").errorType, QStringLiteral("TypeError"));
        QCOMPARE(Config::instance()->machineVersion(), Config::MachineVersion2024);
    }
};

QTEST_MAIN(TestPyConfig)
#include "tst_pyconfig.moc"
