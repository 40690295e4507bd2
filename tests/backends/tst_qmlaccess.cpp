/*
 * Loads a QML document from a string that reaches the backends only through their QML module
 * names, then checks what it reads, what its bindings follow, and which calls leave as C++
 * signals. The engine and the created root are made once in initTestCase and shared by every test,
 * as are the backend singletons, so a value a test sets on a backend stays for the tests after it.
 * theFirstEngineIsRemembered checks that each singleton keeps the first engine that asked for it
 * and stays owned by C++.
 */
#include "tavrik/actuator/actuator.h"
#include "tavrik/auto/auto.h"
#include "tavrik/config/config.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <iterator>
#include <memory>

// What the pages use of these backends, through their QML names.
static const char* const document = R"(
import QtQml
import QtQml.Models
import tavrik.actuator
import tavrik.auto
import tavrik.config
import tavrik.settings

QtObject {
    property int heat1: ActuatorEnums.Heat1
    property int manualHeating: ActuatorEnums.ToggleManualHeating
    property int pv3: DOut.TypePv3
    property string kaltName: Actuator.mvKalt.name
    property bool kaltState: Actuator.mvKalt.state
    property bool manualHeatingEnabled: Actuator.manualHeatingEnabled
    property int toggleAuto: Auto_.ToggleAuto
    property int success: Auto_.ProgressSuccess
    property string progressStr: Auto_.progressStr
    property int legacy: Config.MachineVersionLegacy
    property int machineVersion: Config.machineVersion
    property bool hasLevelSwitchDefault: Config.hasLevelSwitchDefault
    property int pOffsetSet: TavrikSettings.POffsetSet
    property int secsPumpMax: TavrikSettings.secsPumpMax
    property string acidDefault: TavrikSettings.lwSaureNameDefault
    property QtObject settingsObject: TavrikSettings
    property QtObject autoObject: Auto_

    property Instantiator buttons: Instantiator {
        model: Actuator.doutModel
        delegate: QtObject {
            property string byRole: dout.name
            property string byModelData: modelData.logName
        }
    }

    function touchEverything() {
        Actuator.mvKalt.toggle()
        Actuator.toggleManualHeating()
        TavrikSettings.toPy(TavrikSettings.SecsPump, 7)
        TavrikSettings.toPy(TavrikSettings.POffsetSet, null)
        Auto_.toPy(Auto_.ToggleAuto, null)
    }

    function writeState() { Actuator.mvKalt.state = true }
}
)";

// Declared by hand so initTestCase can register the sensor types; without that, the Sensor row of
// rememberingBackends would find no type id.
void qml_register_types_tavrik_sensor();

// One row per singleton: its module URI and QML type name, a function returning the C++ instance,
// and a function returning the engine that instance remembers.
struct RememberingBackend
{
    const char* uri;
    const char* name;
    QObject* (*object)();
    QJSEngine* (*jsEngine)();
};

// Config has no row, so theFirstEngineIsRemembered does not check it.
const RememberingBackend rememberingBackends[] = {
    {"tavrik.actuator", "Actuator", [] { return static_cast<QObject*>(Actuator::instance()); }, &Actuator::jsEngine},
    {"tavrik.sensor", "Sensor", [] { return static_cast<QObject*>(Sensor::instance()); }, &Sensor::jsEngine},
    {"tavrik.settings", "TavrikSettings", [] { return static_cast<QObject*>(Settings::instance()); },
     &Settings::jsEngine},
    {"tavrik.auto", "Auto_", [] { return static_cast<QObject*>(Auto::instance()); }, &Auto::jsEngine},
};

class TestQmlAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As start-up does: the backends belong to the GUI thread before QML sees them.
        Actuator::instance();
        Auto::instance();
        Config::instance();
        Settings::instance();
        Sensor::instance();
        qml_register_types_tavrik_sensor(); // the document does not import it
        // The resource root is added so that the module imports in the document are found there.
        m_engine.addImportPath(QStringLiteral(":/"));
        QQmlComponent component(&m_engine);
        // The document comes from the string; the URL only names it, for error messages and
        // relative lookups.
        component.setData(document, QUrl(QStringLiteral("qrc:/test/Access.qml")));
        m_root.reset(component.create());
        // On failure the message is the component's error text, which names the QML line that
        // failed.
        QVERIFY2(m_root, qPrintable(component.errorString()));
    }

    void namesAndValues()
    {
        // The numbers are the enum values as the pages see them, so a reordered enum fails here.
        QCOMPARE(m_root->property("heat1").toInt(), 11);
        QCOMPARE(m_root->property("manualHeating").toInt(), 13);
        QCOMPARE(m_root->property("pv3").toInt(), 2);
        QCOMPARE(m_root->property("kaltName").toString(), QStringLiteral("Wasser kalt"));
        QCOMPARE(m_root->property("toggleAuto").toInt(), 0);
        QCOMPARE(m_root->property("success").toInt(), 1);
        QCOMPARE(m_root->property("progressStr").toString(), QStringLiteral("0 %"));
        QCOMPARE(m_root->property("legacy").toInt(), 0);
        QCOMPARE(m_root->property("machineVersion").toInt(), 1);
        QCOMPARE(m_root->property("hasLevelSwitchDefault").toBool(), true);
        QCOMPARE(m_root->property("pOffsetSet").toInt(), 39);
        QCOMPARE(m_root->property("secsPumpMax").toInt(), 20);
        // Written as UTF-16 so the registered sign does not depend on the source file's encoding.
        QCOMPARE(m_root->property("acidDefault").toString(), QString::fromUtf16(u"SANAL\u00AE-SA 3"));
        // A QML singleton must resolve to the very C++ object, not to a second instance.
        QCOMPARE(m_root->property("settingsObject").value<QObject*>(), Settings::instance());
        QCOMPARE(m_root->property("autoObject").value<QObject*>(), Auto::instance());
    }

    void bindingsFollowTheBackends()
    {
        // The setters are called on the C++ side; the bindings read the new values through their
        // notify signals without the event loop running. mvKalt stays on for the tests that
        // follow.
        Actuator::instance()->mvKalt()->setState(true);
        Actuator::instance()->setManualHeatingEnabled(true);
        Auto::instance()->setProgressStr(QStringLiteral("42 %"));
        QCOMPARE(m_root->property("kaltState").toBool(), true);
        QCOMPARE(m_root->property("manualHeatingEnabled").toBool(), true);
        QCOMPARE(m_root->property("progressStr").toString(), QStringLiteral("42 %"));
    }

    void requestsLeaveAsSignals()
    {
        // touchEverything calls toggle on mvKalt and toggleManualHeating on the Actuator; both
        // calls are expected to arrive as Actuator::toggle carrying the matching enum.
        QSignalSpy toggles(Actuator::instance(), &Actuator::toggle);
        QSignalSpy settings(Settings::instance(), &Settings::toPy);
        QSignalSpy autoRequests(Auto::instance(), &Auto::toPy);
        QMetaObject::invokeMethod(m_root.get(), "touchEverything");

        QCOMPARE(toggles.count(), 2);
        QCOMPARE(toggles.at(0).at(0).value<ActuatorEnums::ActuatorEnum>(), ActuatorEnums::MvKalt);
        QCOMPARE(toggles.at(1).at(0).value<ActuatorEnums::ActuatorEnum>(), ActuatorEnums::ToggleManualHeating);
        QCOMPARE(settings.count(), 2);
        QCOMPARE(settings.at(0).at(0).value<Settings::SettingsEnum>(), Settings::SecsPump);
        // Arguments from QML arrive as QJSValue; the QML null arrives as a null QJSValue.
        QCOMPARE(settings.at(0).at(1).value<QJSValue>().toInt(), 7);
        QCOMPARE(settings.at(1).at(0).value<Settings::SettingsEnum>(), Settings::POffsetSet);
        QVERIFY(settings.at(1).at(1).value<QJSValue>().isNull());
        QCOMPARE(autoRequests.count(), 1);
        QCOMPARE(autoRequests.at(0).at(0).value<Auto::AutoEnum>(), Auto::ToggleAuto);
    }

    void qmlCannotWriteAnOutput()
    {
        // Set to false first, since an earlier test left it true, so a write of true would show.
        Actuator::instance()->mvKalt()->setState(false);
        // The warning must appear; an ignored message that is never logged fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot assign to read-only property \"state\""));
        QMetaObject::invokeMethod(m_root.get(), "writeState");
        QCOMPARE(Actuator::instance()->mvKalt()->state(), false);
    }

    void modelDelegatesSeeTheOutputs()
    {
        Actuator* a = Actuator::instance();
        // The model is replaced with two outputs; the Instantiator builds its delegates for the
        // new model, so the count is awaited rather than read at once.
        a->set_dout_model({a->pumpe(), a->heat1()});
        auto* buttons = m_root->property("buttons").value<QObject*>();
        QTRY_COMPARE(buttons->property("count").toInt(), 2);
        QObject* first = nullptr;
        // Called through the meta-object because the Instantiator is only known here as a QObject.
        QMetaObject::invokeMethod(buttons, "objectAt", Q_RETURN_ARG(QObject*, first), Q_ARG(int, 0));
        QObject* second = nullptr;
        QMetaObject::invokeMethod(buttons, "objectAt", Q_RETURN_ARG(QObject*, second), Q_ARG(int, 1));
        QVERIFY(first && second);
        QCOMPARE(first->property("byRole").toString(), QStringLiteral("Pumpe"));
        QCOMPARE(first->property("byModelData").toString(), QStringLiteral("pumpe"));
        QCOMPARE(second->property("byRole").toString(), QStringLiteral("Heizung"));
        // The heating output still has a name through the dout role, but its logName, read through
        // modelData, is empty.
        QCOMPARE(second->property("byModelData").toString(), QString());
    }

    // The first engine that asks for one of these singletons is the one it
    // remembers; a later engine gets the same object and changes nothing.
    void theFirstEngineIsRemembered_data()
    {
        QTest::addColumn<int>("backend");
        for (int i = 0; i < int(std::size(rememberingBackends)); ++i)
            QTest::newRow(rememberingBackends[i].name) << i;
    }

    void theFirstEngineIsRemembered()
    {
        QFETCH(int, backend);
        const RememberingBackend& row = rememberingBackends[backend];
        // Minus one when no type of that name is registered under the URI at version 1.0.
        const int type = qmlTypeId(row.uri, 1, 0, row.name);
        QVERIFY(type >= 0);

        // For the three singletons the document imports, creating the root already asked m_engine;
        // Sensor is first asked here.
        QCOMPARE(m_engine.singletonInstance<QObject*>(type), row.object());
        QCOMPARE(row.jsEngine(), &m_engine);
        QQmlEngine later;
        QCOMPARE(later.singletonInstance<QObject*>(type), row.object());
        QCOMPARE(row.jsEngine(), &m_engine);
        // C++ ownership keeps either engine's garbage collector from deleting the singleton.
        QCOMPARE(QJSEngine::objectOwnership(row.object()), QJSEngine::CppOwnership);
    }

private:
    // Declared before m_root so m_root is destroyed first, while the engine that made it still
    // exists.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_root;
};

QTEST_GUILESS_MAIN(TestQmlAccess)
#include "tst_qmlaccess.moc"
