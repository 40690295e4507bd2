/*
 * Tests the Python binding tavrik.settings of the Settings singleton through a PyHost interpreter.
 * The TAVRIK_SETTINGS_TABLE X-macro is expanded twice here: into setter calls that put every value
 * and limit back to its default, run before each test, and into PyPropertyRow entries handed one
 * by one to checkPythonProperty. Other tests pin what Python sees of clamping messages and
 * change-signal counts, type errors raised by the binding, the shared default-values dictionary
 * and min/max key set, the enum numbering and SettingsKeys. Each test starts from table defaults
 * and a cleared interpreter that has imported the module and bound S to SettingsValues.
 */
#include "pyhost.h"
#include "settings/pypropertycheck.h"
#include "tavrik/settings/settings.h"

#include <QSignalSpy>
#include <QtTest>

using pytest::PyPropertyRow;
using pytest::pyLiteral;

namespace {

// Prefix of every row's Python path; everyPropertyFromPython_data cuts it off again to name the
// data rows.
const QString values = QStringLiteral("tavrik.settings.SettingsValues.");

// Adds three rows for one ranged setting: its value, its minimum and its maximum, each under its
// QML and Python names.
template <typename T>
void addRanged(QList<PyPropertyRow>& rows, const char* qmlName, const char* pythonName, T minimum, T maximum,
               T defaultValue)
{
    Settings* s = Settings::instance();
    const QByteArray qml(qmlName);
    const QString py = values + QLatin1String(pythonName);
    // The value row must move away from the default but stay inside the limits, so it takes the
    // limit the default is not at: secs_pump with minimum 5, maximum 20 and default 5 gets 20,
    // while a setting whose default equals its maximum gets its minimum.
    const T other = defaultValue == maximum ? minimum : maximum;
    rows.append({s, qml, py, pyLiteral(other), QVariant::fromValue(other), QLatin1String(pythonName) + "_default"});
    // Limits accept any value, so one below the old minimum is stored as written; the T cast keeps
    // int arithmetic in int, while a double minimum of 0.01 gives -0.99. Limits have no Python
    // default, hence the empty last field.
    rows.append({s, qml + "Min", py + "_min", pyLiteral(T(minimum - 1)), QVariant::fromValue(T(minimum - 1)), {}});
    rows.append({s, qml + "Max", py + "_max", pyLiteral(T(maximum + 1)), QVariant::fromValue(T(maximum + 1)), {}});
}

// Adds one row for a setting without limits, with the new value chosen by the caller and a Python
// default checked only when pythonHasDefault is set.
template <typename T>
void addPlain(QList<PyPropertyRow>& rows, const char* qmlName, const char* pythonName, const T& other,
              bool pythonHasDefault)
{
    rows.append({Settings::instance(), qmlName, values + QLatin1String(pythonName), pyLiteral(other),
                 QVariant::fromValue(other), pythonHasDefault ? QLatin1String(pythonName) + "_default" : QString()});
}

// Every value and limit back to its start.
void restoreDefaults()
{
    // Called from init, so every test sees the table's start values whatever the previous test
    // wrote.
    Settings* s = Settings::instance();
// Token pasting on the kind column sends each table row to the RESTORE_ macro for its kind, which
// takes only the columns it needs.
#define RESTORE(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, defaultValue)    \
    RESTORE_##kind(EnumName, minimum, maximum, defaultValue)
// The limits are restored before the value; otherwise a limit left raised by an earlier test, such
// as a minimum of 300, would clamp the default on the way in.
#define RESTORE_Ranged(EnumName, minimum, maximum, defaultValue)                                                  \
    s->set##EnumName##Min(minimum);                                                                              \
    s->set##EnumName##Max(maximum);                                                                              \
    s->set##EnumName(defaultValue);
// Switches and offsets have no limits, so only the value is reset; offsets reuse the switch rule.
#define RESTORE_Switch(EnumName, minimum, maximum, defaultValue) s->set##EnumName(defaultValue);
#define RESTORE_Offset RESTORE_Switch
// Name defaults are string literals in the table and become QString here.
#define RESTORE_Name(EnumName, minimum, maximum, defaultValue) s->set##EnumName(QStringLiteral(defaultValue));
    TAVRIK_SETTINGS_TABLE(RESTORE)
}

// Builds the rows for everyPropertyFromPython in table order, dispatching each row on its kind the
// same way restoreDefaults does.
QList<PyPropertyRow> propertyRows()
{
    QList<PyPropertyRow> rows;
#define PY_ROWS(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, defaultValue)    \
    PY_ROWS_##kind(type, qmlName, pythonName, minimum, maximum, defaultValue)
#define PY_ROWS_Ranged(type, qmlName, pythonName, minimum, maximum, defaultValue)                                 \
    addRanged<type>(rows, #qmlName, #pythonName, minimum, maximum, defaultValue);
// A switch's new value is the negation of its default, which always differs from it.
#define PY_ROWS_Switch(type, qmlName, pythonName, minimum, maximum, defaultValue)                                 \
    addPlain<type>(rows, #qmlName, #pythonName, !(defaultValue), true);
// Offsets are unlimited, so any finite value off the default works; 0.0 becomes 0.25.
#define PY_ROWS_Offset(type, qmlName, pythonName, minimum, maximum, defaultValue)                                 \
    addPlain<type>(rows, #qmlName, #pythonName, (defaultValue) + 0.25, true);
// A name's new value is its default with " neu" appended; names have no Python default, matching
// the absent *_name_default attributes in theOneInstance.
#define PY_ROWS_Name(type, qmlName, pythonName, minimum, maximum, defaultValue)                                   \
    addPlain<type>(rows, #qmlName, #pythonName, QStringLiteral(defaultValue) + QStringLiteral(" neu"), false);
    TAVRIK_SETTINGS_TABLE(PY_ROWS)
    return rows;
}

} // namespace

// tavrik.settings as the controller package uses it.
class TestPySettings : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    // Settings are reset before the interpreter is cleared and the module imported again, so each
    // test gets default values and a fresh namespace holding S, SettingsClass, SettingsEnum and
    // SettingsKeys.
    void init()
    {
        restoreDefaults();
        py.clear();
        PY_VERIFY(py.exec("import tavrik.settings\n"
                          "from tavrik.settings import SettingsValues as S, SettingsClass, SettingsEnum, SettingsKeys"));
    }

    // One data row per property row, tagged by its Python attribute without the prefix, e.g.
    // "secs_pump_min".
    void everyPropertyFromPython_data()
    {
        QTest::addColumn<PyPropertyRow>("row");
        for (const PyPropertyRow& row : propertyRows())
            QTest::newRow(qPrintable(row.python.mid(values.size()))) << row;
    }

    void everyPropertyFromPython()
    {
        QFETCH(PyPropertyRow, row);
        pytest::checkPythonProperty(py, row);
    }

    // S is the module's SettingsValues and an instance of SettingsClass; a second instance cannot
    // be made, and no attribute can be added. Names and offsets have no _default or _min, and a
    // switch such as intense_cleaning has no _max.
    void theOneInstance()
    {
        QCOMPARE(py.eval("S is tavrik.settings.SettingsValues and isinstance(S, SettingsClass)").value,
                 QStringLiteral("True"));
        QCOMPARE(py.exec("SettingsClass()").errorType, QStringLiteral("TypeError"));
        QCOMPARE(py.exec("S.no_such_setting = 1").errorType, QStringLiteral("AttributeError"));
        QCOMPARE(py.eval("[hasattr(S, n) for n in ('lw_saure_name_default', 'lw_lauge_name_default', "
                         "'p_offset_min', 'intense_cleaning_max')]")
                     .value,
                 QStringLiteral("[False, False, False, False]"));
    }

    // Each row runs newline-separated statements, then compares the critical messages logged, the
    // count of the named property's change signal, and the repr of a result expression.
    void clampingFromPython_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("critical");
        QTest::addColumn<int>("signals");
        // Builds the expected message of a value clamped to the maximum, for the written text and
        // the limit.
        const auto tooLarge = [](const char* v, const char* limit) {
            return QStringList{QStringLiteral("[Settings WERT ZU GROß] %1 wird zu %2 geändert.").arg(v, limit)};
        };
        // 25 is above the maximum 20, so 20 is stored, logged, and signalled once.
        QTest::newRow("above the maximum") << "S.secs_pump = 25" << QByteArray("secsPump") << "S.secs_pump" << "20"
                                           << tooLarge("25", "20") << 1;
        // The maximum's own signal is not counted, so the value written within the raised limit
        // gives the single signal.
        QTest::newRow("raised maximum") << "S.secs_pump_max = 25\nS.secs_pump = 25" << QByteArray("secsPump")
                                        << "S.secs_pump" << "25" << QStringList() << 1;
        // After the minimum rises to 10 the stored 5 lies outside it; writing 5 again equals the
        // stored value, so it is neither clamped, logged nor signalled.
        QTest::newRow("equal value outside the limits") << "S.secs_pump_min = 10\nS.secs_pump = 5"
                                                        << QByteArray("secsPump") << "S.secs_pump" << "5"
                                                        << QStringList() << 0;
        // The first write moves secs_blow_min from its default 5 to 1; the second, 0, is clamped
        // back to the unchanged 1, yet still logs and signals, giving two signals.
        QTest::newRow("below the minimum, already at it")
            << "S.secs_blow_min = 1\nS.secs_blow_min = 0" << QByteArray("secsBlowMin") << "S.secs_blow_min" << "1"
            << QStringList{QStringLiteral("[Settings WERT ZU KLEIN] 0 wird zu 1 geändert.")} << 2;
        // An int written to a double setting is stored as a float, read back as 4.0.
        QTest::newRow("int into a double setting") << "S.intense_factor = 4" << QByteArray("intenseFactor")
                                                   << "S.intense_factor" << "4.0" << QStringList() << 1;
        // Infinity passes the minimum and is clamped to the maximum; the message prints it as inf
        // and the limit as 2.
        QTest::newRow("infinity") << "S.vorspannen_p = float('inf')" << QByteArray("vorspannenP") << "S.vorspannen_p"
                                  << "2.0" << tooLarge("inf", "2") << 1;
        // An offset is unlimited, but must stay a finite number.
        QTest::newRow("offset infinity is refused")
            << "S.p_offset = float('inf')" << QByteArray("pOffset") << "S.p_offset" << "0.0"
            << QStringList{QStringLiteral("[Settings WERT UNGÜLTIG] inf wird ignoriert.")} << 0;
        QTest::newRow("offset minus infinity is refused")
            << "S.lw_offset = float('-inf')" << QByteArray("lwOffset") << "S.lw_offset" << "0.0"
            << QStringList{QStringLiteral("[Settings WERT UNGÜLTIG] -inf wird ignoriert.")} << 0;
        // NaN is refused outright: the value stays 0.7, nothing is signalled. The next row writes
        // NaN to both limits, which keep 0.1 and 2.0, so a later 5 is still clamped to 2.
        QTest::newRow("NaN is refused")
            << "S.vorspannen_p = float('nan')" << QByteArray("vorspannenP") << "S.vorspannen_p" << "0.7"
            << QStringList{QStringLiteral("[Settings WERT UNGÜLTIG] nan wird ignoriert.")} << 0;
        // The limit refuses the NaN and keeps limiting.
        QTest::newRow("NaN limit")
            << "S.vorspannen_p_max = float('nan')\nS.vorspannen_p_min = float('nan')\nS.vorspannen_p = 5"
            << QByteArray("vorspannenP") << "(S.vorspannen_p, S.vorspannen_p_min, S.vorspannen_p_max)"
            << "(2.0, 0.1, 2.0)"
            << QStringList{QStringLiteral("[Settings WERT UNGÜLTIG] nan wird ignoriert."),
                           QStringLiteral("[Settings WERT UNGÜLTIG] nan wird ignoriert."),
                           QStringLiteral("[Settings WERT ZU GROß] 5 wird zu 2 geändert.")}
            << 1;
        // A minimum of 300 above a maximum of -3 is accepted; neither limit write touches the
        // value 20, and only the value's signal is counted.
        QTest::newRow("limits are not checked")
            << "S.lw_saure_sp_min = 300\nS.lw_saure_sp_max = -3" << QByteArray("lwSaureSp")
            << "(S.lw_saure_sp, S.lw_saure_sp_min, S.lw_saure_sp_max)" << "(20, 300, -3)" << QStringList() << 0;
    }

    void clampingFromPython()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, setting);
        QFETCH(QString, result);
        QFETCH(QString, value);
        QFETCH(QStringList, critical);
        QFETCH(int, signals);
        const QMetaObject* meta = Settings::instance()->metaObject();
        // Spies on the notify signal of the named property, found by its Qt name through the
        // meta-object.
        QSignalSpy changed(Settings::instance(), meta->property(meta->indexOfProperty(setting)).notifySignal());

        // One statement at a time: the GUI thread hears of each before the next.
        for (const QString& statement : code.split(QLatin1Char('\n')))
            PY_VERIFY(py.exec(statement));
        // Compares only the critical messages gathered by the host while the statements ran.
        QCOMPARE(py.messages(QtCriticalMsg), critical);
        QCOMPARE(changed.count(), signals);
        QCOMPARE(py.eval(result).value, value);
    }

    // Nothing is stored and nothing emitted when the binding refuses the value.
    void wrongTypes_data()
    {
        // Each row must fail in the binding with the given Python exception type.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        // A float is not truncated into an int setting; it is refused.
        QTest::newRow("float into int") << "S.secs_pump = 7.5" << "TypeError";
        QTest::newRow("text into int limit") << "S.secs_pump_max = '30'" << "TypeError";
        QTest::newRow("text into double") << "S.intense_factor = '4'" << "TypeError";
        QTest::newRow("None into offset") << "S.p_offset = None" << "TypeError";
        QTest::newRow("text into bool") << "S.do_steam_step = 'nein'" << "TypeError";
        // A lone surrogate cannot become Qt text, so the binding refuses it.
        QTest::newRow("lone surrogate into a name") << "S.lw_saure_name = '\\udcff'" << "TypeError";
        // Defaults are read-only, and a name, having no default attribute, refuses one being
        // added.
        QTest::newRow("a default") << "S.secs_pump_default = 6" << "AttributeError";
        QTest::newRow("a name's default") << "S.lw_saure_name_default = 'x'" << "AttributeError";
    }

    void wrongTypes()
    {
        QFETCH(QString, code);
        QFETCH(QString, error);
        // Records every signal of the Settings object, not just the targeted property's, so any
        // stray emission fails the test.
        SignalLog recorder(Settings::instance());
        const pytest::PyOutcome outcome = py.exec(code);
        QCOMPARE(outcome.errorType, error);
        QCOMPARE(recorder.emitted(), QByteArrayList());
        // Reads every setting the rows target and expects the table defaults, so a refused write
        // left nothing stored.
        QCOMPARE(py.eval("(S.secs_pump, S.secs_pump_max, S.intense_factor, S.p_offset, S.do_steam_step, "
                         "S.lw_saure_name)")
                     .value,
                 QStringLiteral("(5, 20, 3.0, 0.0, True, 'SANAL®-SA 3')"));
    }

    void namesTakeAnyObjectAsText()
    {
        Settings* s = Settings::instance();
        // A non-text object is stored as text: the int 26 becomes "26".
        PY_VERIFY(py.exec("S.lw_lauge_name = 26"));
        QCOMPARE(s->lwLaugeName(), QStringLiteral("26"));
        // The backslashes reach Python as escapes, so Python builds the text; the result checks
        // that a Latin letter and a character outside the Basic Multilingual Plane both survive
        // the round trip.
        PY_VERIFY(py.exec("S.lw_lauge_name = 'Lauge \\u00e4\\U0001F9EA'"));
        QCOMPARE(s->lwLaugeName(), QStringLiteral("Lauge ä\U0001F9EA"));
        QCOMPARE(py.eval("S.lw_lauge_name == 'Lauge \\u00e4\\U0001F9EA'").value, QStringLiteral("True"));
        // The spy starts only now, so the writes above are not counted.
        QSignalSpy changed(s, &Settings::lwLaugeNameChanged);
        PY_VERIFY(py.exec("S.lw_lauge_name = 'LAUGE \\u00e4\\U0001F9EA'"));
        QCOMPARE(changed.count(), 1);
        // Writing back the value just read equals the stored text, so no further signal comes and
        // the count stays 1.
        PY_VERIFY(py.exec("S.lw_lauge_name = S.lw_lauge_name"));
        QCOMPARE(changed.count(), 1);
    }

    void defaultValues()
    {
        Settings* s = Settings::instance();
        // Two settings are changed before the dictionary is fetched, so the comparison below
        // proves it holds defaults rather than current values.
        s->setIntenseCleaning(true);
        s->setLwSaureName(QStringLiteral("anders"));
        PY_VERIFY(py.exec("d = S.get_default_values()"));
        restoreDefaults();

        // Keys in this order, values of these types: what the controller stores.
        QCOMPARE(py.eval("list(d.items()) == list({"
                         "'intense_cleaning': False, 'intense_factor': 3.0, 'threshold_p_blow': 0.05, "
                         "'threshold_lw_empty': 0.07, 'threshold_lw_water': 0.1, 'threshold_lw_electrolyte': 1.5, "
                         "'secs_blow_min': 5, 'secs_pump': 5, 'secs_blow_after_pump': 3, 'leakage_p_fill': 0.5, "
                         "'leakage_p_inc_rate': 0.03, 'leakage_p_hold_secs': 3, 'leakage_p_max_loss': 0.07, "
                         "'blow_after_empty_secs': 10, 'lauge_kreis_secs': 100, 'hot_kreis_fill_secs_legacy': 6, "
                         "'hot_kreis_clean_secs_legacy': 6, 'saure_kreis_secs': 100, "
                         "'cold_kreis_fill_secs_legacy': 6, 'cold_kreis_clean_secs_legacy': 6, "
                         "'co2_blow_after_empty_secs': 5, 'vorspannen_p': 0.7, 'do_steam_step': True, "
                         "'steam_sterilization_secs': 40, 'steam_co2_blow_secs': 3, 'lw_test_hold_secs': 20, "
                         "'lw_saure_min': 10, 'lw_saure_sp': 20, 'lw_saure_name': 'SANAL\\u00ae-SA 3', "
                         "'lw_lauge_min': 30, 'lw_lauge_sp': 60, 'lw_lauge_name': 'RIMALKAN\\u00ae-HAT 26', "
                         "'test_leakage_p': True, 'test_lw_water_cold': True, 'test_lw_water_hot': True, "
                         "'test_lw_kreis_lauge': True, 'test_lw_kreis_saure': True, 'test_lauge_level': True, "
                         "'p_offset': 0.0, 'lw_offset': 0.0, 'use_co2_after_saure': True}.items())")
                     .value,
                 QStringLiteral("True"));
        // Each value has the exact Python type of its attribute, so an int cannot stand in for a
        // float such as intense_factor's 3.0.
        QCOMPARE(py.eval("[k for k, v in d.items() if type(v) is not type(getattr(S, k))]").value,
                 QStringLiteral("[]"));

        // One dictionary: the caller's changes stay, an emptied one is filled again.
        PY_VERIFY(py.exec("d['secs_pump'] = 99\nd['extra'] = 1"));
        // The call returns the same dictionary object, keeping the caller's edits: 41 keys plus
        // 'extra' make 42.
        QCOMPARE(py.eval("S.get_default_values() is d and d['secs_pump'] == 99 and len(d) == 42").value,
                 QStringLiteral("True"));
        PY_VERIFY(py.exec("d.clear()\nd2 = S.get_default_values()"));
        // An emptied dictionary is refilled on the next call: the 41 defaults are back, secs_pump
        // is 5 again and 'extra' is gone.
        QCOMPARE(py.eval("d2 is d and len(d) == 41 and d['secs_pump'] == 5").value, QStringLiteral("True"));
    }

    void minMaxKeys()
    {
        PY_VERIFY(py.exec(R"(
            ranged = ['intense_factor', 'threshold_p_blow', 'threshold_lw_empty', 'threshold_lw_water',
                      'threshold_lw_electrolyte', 'secs_blow_min', 'secs_pump', 'secs_blow_after_pump',
                      'leakage_p_fill', 'leakage_p_inc_rate', 'leakage_p_hold_secs', 'leakage_p_max_loss',
                      'blow_after_empty_secs', 'lauge_kreis_secs', 'hot_kreis_fill_secs_legacy',
                      'hot_kreis_clean_secs_legacy', 'saure_kreis_secs', 'cold_kreis_fill_secs_legacy',
                      'cold_kreis_clean_secs_legacy', 'co2_blow_after_empty_secs', 'vorspannen_p',
                      'steam_sterilization_secs', 'steam_co2_blow_secs', 'lw_test_hold_secs', 'lw_saure_min',
                      'lw_saure_sp', 'lw_lauge_min', 'lw_lauge_sp']
            keys = S.get_min_max_keys()
        )"));
        // Every one of the 28 ranged names appears once with _min and once with _max, making 56
        // keys in a set.
        QCOMPARE(py.eval("type(keys) is set and len(keys) == 56 and keys == {k + s for k in ranged for s in "
                         "('_min', '_max')}")
                     .value,
                 QStringLiteral("True"));
        QCOMPARE(py.eval("all(hasattr(S, k) for k in keys)").value, QStringLiteral("True"));
        // The same set, which the caller may empty for good.
        PY_VERIFY(py.exec("keys.clear()"));
        // Unlike the default dictionary, the emptied set is not refilled on the next call.
        QCOMPARE(py.eval("S.get_min_max_keys() is keys and len(keys) == 0").value, QStringLiteral("True"));
    }

    void settingsEnum()
    {
        // Member order and numbers as the controller uses them; test_lw_kreis_lauge (37) is listed
        // before test_lw_kreis_saure (36), and the offsets appear only as their Set and Reset
        // members 39 to 42.
        QCOMPARE(py.eval("[(n, int(m)) for n, m in SettingsEnum.__members__.items()]").value,
                 QStringLiteral("[('Invalid', 0), ('intense_factor', 1), ('intense_cleaning', 2), "
                                "('threshold_p_blow', 3), ('threshold_lw_empty', 4), ('threshold_lw_water', 5), "
                                "('threshold_lw_electrolyte', 6), ('secs_blow_min', 7), ('secs_pump', 8), "
                                "('secs_blow_after_pump', 9), ('leakage_p_fill', 10), ('leakage_p_inc_rate', 11), "
                                "('leakage_p_hold_secs', 12), ('leakage_p_max_loss', 13), "
                                "('blow_after_empty_secs', 14), ('lauge_kreis_secs', 15), "
                                "('hot_kreis_fill_secs_legacy', 16), ('hot_kreis_clean_secs_legacy', 17), "
                                "('saure_kreis_secs', 18), ('cold_kreis_fill_secs_legacy', 19), "
                                "('cold_kreis_clean_secs_legacy', 20), ('co2_blow_after_empty_secs', 21), "
                                "('vorspannen_p', 22), ('do_steam_step', 23), ('steam_sterilization_secs', 24), "
                                "('steam_co2_blow_secs', 25), ('lw_test_hold_secs', 26), ('lw_saure_min', 27), "
                                "('lw_saure_sp', 28), ('lw_saure_name', 29), ('lw_lauge_min', 30), "
                                "('lw_lauge_sp', 31), ('lw_lauge_name', 32), ('test_leakage_p', 33), "
                                "('test_lw_water_cold', 34), ('test_lw_water_hot', 35), "
                                "('test_lw_kreis_lauge', 37), ('test_lw_kreis_saure', 36), "
                                "('test_lauge_level', 38), ('POffsetSet', 39), ('POffsetReset', 40), "
                                "('LwOffsetSet', 41), ('LwOffsetReset', 42), ('use_co2_after_saure', 43)]"));
        // The enum members are reached through SettingsEnum only, not as module attributes.
        QCOMPARE(py.eval("[hasattr(tavrik.settings, n) for n in ('Invalid', 'secs_pump', 'POffsetSet')]").value,
                 QStringLiteral("[False, False, False]"));
    }

    void settingsKeys()
    {
        // Each key's value is its own name as text.
        QCOMPARE(py.eval("(SettingsKeys.p_offset, SettingsKeys.lw_offset, SettingsKeys.use_co2_after_saure)").value,
                 QStringLiteral("('p_offset', 'lw_offset', 'use_co2_after_saure')"));
        // SettingsKeys cannot be instantiated and its attributes refuse assignment; the read
        // afterwards shows the failed write changed nothing.
        QCOMPARE(py.exec("SettingsKeys()").errorType, QStringLiteral("TypeError"));
        QCOMPARE(py.exec("SettingsKeys.p_offset = 'x'").errorType, QStringLiteral("AttributeError"));
        QCOMPARE(py.eval("SettingsKeys.p_offset").value, QStringLiteral("'p_offset'"));
    }

};

QTEST_MAIN(TestPySettings)
#include "tst_pysettings.moc"
