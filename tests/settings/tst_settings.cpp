/*
 * Tests the C++ Settings singleton without Python. Ranged settings of int and double type are
 * wrapped, from the TAVRIK_SETTINGS_TABLE X-macro, as Ranged records whose std::function members
 * work in double, so one data-driven clamping test and one per-setting test cover both types. A
 * LogCapture made in init and dropped in cleanup collects critical messages, and cleanup restores
 * every ranged setting's limits and default. The remaining tests compare limits and defaults with
 * a hand-written list and check enum values, the meta-object's property and signal counts, and the
 * consistency of the table itself.
 */
#include "tavrik/settings/settings.h"

#include "support/logcapture.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

namespace {

// A ranged setting reached through doubles, so int and double settings share one table.
struct Ranged
{
    bool isInt;
    // The table's limits and default, converted to double.
    double minimum, maximum, defaultValue;
    // Bound to the singleton; each lambda converts the double back to the setting's type, and for
    // int that conversion truncates toward zero.
    std::function<void(double)> setMin, setMax, set;
    std::function<double()> get;
};

// Wraps the four member functions of one ranged setting of type T; the setters' bool results are
// dropped.
template <typename T>
Ranged ranged(T minimum, T maximum, T defaultValue, bool (Settings::*setMin)(const T&),
              bool (Settings::*setMax)(const T&), bool (Settings::*set)(T), T (Settings::*get)() const)
{
    Settings* s = Settings::instance();
    return {std::is_same_v<T, int>,
            double(minimum),
            double(maximum),
            double(defaultValue),
            [s, setMin](double v) { (s->*setMin)(T(v)); },
            [s, setMax](double v) { (s->*setMax)(T(v)); },
            [s, set](double v) { (s->*set)(T(v)); },
            [s, get] { return double((s->*get)()); }};
}

// Keyed by QML name, so data rows come out in alphabetical order; the other kinds expand to
// nothing, leaving 28 entries.
QMap<QByteArray, Ranged> rangedSettings()
{
    QMap<QByteArray, Ranged> settings;
#define RANGED(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, defaultValue)     \
    RANGED_##kind(type, qmlName, EnumName, minimum, maximum, defaultValue)
// The getter is the member named like the QML property, e.g. Settings::secsPump.
#define RANGED_Ranged(type, qmlName, EnumName, minimum, maximum, defaultValue)                                    \
    settings.insert(#qmlName, ranged<type>(minimum, maximum, defaultValue, &Settings::set##EnumName##Min,          \
                                           &Settings::set##EnumName##Max, &Settings::set##EnumName,                \
                                           &Settings::qmlName));
#define RANGED_Switch(...)
#define RANGED_Name(...)
#define RANGED_Offset(...)
    TAVRIK_SETTINGS_TABLE(RANGED)
    return settings;
}

// One table row's names as text, plus its enum value and dictionary position, for
// tableIsConsistent.
struct TableRow
{
    QByteArray kind, qmlName, enumName, pythonName;
    int enumValue, dictPos;
};

QList<TableRow> tableRows()
{
    QList<TableRow> rows;
#define ROW(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, defaultValue)        \
    rows.append({#kind, #qmlName, #EnumName, #pythonName, enumValue, dictPos});
    TAVRIK_SETTINGS_TABLE(ROW)
    return rows;
}

// Spies on the notify signal of the named property; the caller owns the spy, hence the unique_ptr
// at each call site.
QSignalSpy* changeSpy(const QByteArray& property)
{
    const QMetaObject* meta = Settings::instance()->metaObject();
    return new QSignalSpy(Settings::instance(), meta->property(meta->indexOfProperty(property)).notifySignal());
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Inserts an underscore before each upper-case letter and lowers it: "secsPump" becomes
// "secs_pump", but "useCO2AfterSaure" becomes "use_c_o2_after_saure", which is why
// tableIsConsistent exempts that row.
QString camelToSnake(const QString& camel)
{
    QString snake;
    for (QChar c : camel) {
        if (c.isUpper())
            snake += QLatin1Char('_') + c.toLower();
        else
            snake += c;
    }
    return snake;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_log = std::make_unique<LogCapture>(); }

    // Only ranged settings are put back, limits before value as in the Python test; any other
    // setting a test changes stays changed for later tests.
    void cleanup()
    {
        m_log.reset();
        for (const Ranged& setting : rangedSettings()) {
            setting.setMin(setting.minimum);
            setting.setMax(setting.maximum);
            setting.set(setting.defaultValue);
        }
    }

    // The preset columns are written before the spy and log start; the written value must end as
    // stored, with the given critical line (empty for none) and signal count.
    void clamping_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<double>("presetMin");
        QTest::addColumn<double>("presetMax");
        QTest::addColumn<double>("presetValue");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<int>("signals");

        const QString none;
        // 25 above the maximum 20 is stored as 20, logged once and signalled once.
        QTest::newRow("above max") << QByteArray("secsPump") << 5. << 20. << 5. << 25. << 20.
                                   << "[Settings WERT ZU GROß] 25 wird zu 20 geändert." << 1;
        QTest::newRow("above max of hundreds") << QByteArray("laugeKreisSecs") << 10. << 600. << 100. << 700. << 600.
                                               << "[Settings WERT ZU GROß] 700 wird zu 600 geändert." << 1;
        // The clamped result equals the stored 1, yet the clamped write still logs and signals.
        QTest::newRow("below min while at min") << QByteArray("secsBlowMin") << 1. << 20. << 1. << 0. << 1.
                                                << "[Settings WERT ZU KLEIN] 0 wird zu 1 geändert." << 1;
        QTest::newRow("limited value equals stored") << QByteArray("secsPump") << 5. << 20. << 20. << 21. << 20.
                                                     << "[Settings WERT ZU GROß] 21 wird zu 20 geändert." << 1;
        // An unclamped write equal to the stored value emits nothing; a clamped one, as in the row
        // above, still emits.
        QTest::newRow("equal to stored") << QByteArray("secsPump") << 5. << 20. << 7. << 7. << 7. << none << 0;
        // The stored 5 lies below the minimum 10 because limit changes leave values alone; writing
        // 5 again is neither clamped nor signalled.
        QTest::newRow("equal to stored outside limits")
            << QByteArray("secsPump") << 10. << 20. << 5. << 5. << 5. << none << 0;
        QTest::newRow("equal to min") << QByteArray("secsPump") << 5. << 20. << 10. << 5. << 5. << none << 1;
        QTest::newRow("equal to max") << QByteArray("secsPump") << 5. << 20. << 10. << 20. << 20. << none << 1;
        QTest::newRow("inside") << QByteArray("secsPump") << 5. << 20. << 10. << 12. << 12. << none << 1;
        QTest::newRow("raised max") << QByteArray("secsPump") << 5. << 25. << 5. << 25. << 25. << none << 1;
        // With the minimum 80 above the maximum 20, the minimum wins for 10 and 50, and only 90,
        // above both, ends at the maximum 20.
        QTest::newRow("min above max, below min") << QByteArray("secsPump") << 80. << 20. << 50. << 10. << 80.
                                                  << "[Settings WERT ZU KLEIN] 10 wird zu 80 geändert." << 1;
        QTest::newRow("min above max, between") << QByteArray("secsPump") << 80. << 20. << 30. << 50. << 80.
                                                << "[Settings WERT ZU KLEIN] 50 wird zu 80 geändert." << 1;
        QTest::newRow("min above max, above both") << QByteArray("secsPump") << 80. << 20. << 30. << 90. << 20.
                                                   << "[Settings WERT ZU GROß] 90 wird zu 20 geändert." << 1;
        // The message prints the written 12.5 and the limit 10.
        QTest::newRow("double above max") << QByteArray("intenseFactor") << 1.5 << 10. << 3. << 12.5 << 10.
                                          << "[Settings WERT ZU GROß] 12.5 wird zu 10 geändert." << 1;
        QTest::newRow("double below min") << QByteArray("thresholdPBlow") << 0.01 << 0.2 << 0.05 << 0.001 << 0.01
                                          << "[Settings WERT ZU KLEIN] 0.001 wird zu 0.01 geändert." << 1;
        QTest::newRow("double equal to max") << QByteArray("thresholdPBlow") << 0.01 << 0.2 << 0.05 << 0.2 << 0.2
                                             << none << 1;
        QTest::newRow("double equal to stored") << QByteArray("vorspannenP") << 0.1 << 2. << 0.7 << 0.7 << 0.7
                                                << none << 0;
        // A NaN would pass both limits and never equal itself: it is refused.
        const QString invalid = QStringLiteral("[Settings WERT UNGÜLTIG] nan wird ignoriert.");
        // NaN fails every comparison, so it is refused with its own message; the value stays and
        // nothing is signalled.
        QTest::newRow("NaN is ignored") << QByteArray("thresholdPBlow") << 0.01 << 0.2 << 0.05 << notANumber << 0.05
                                        << invalid << 0;
        QTest::newRow("NaN at the maximum") << QByteArray("thresholdPBlow") << 0.01 << 0.2 << 0.2 << notANumber << 0.2
                                            << invalid << 0;
        // A negative NaN is printed as nan as well.
        QTest::newRow("negative NaN") << QByteArray("vorspannenP") << 0.1 << 2. << 0.7 << -notANumber << 0.7
                                      << invalid << 0;
        // Infinity is an ordinary number above the maximum, so it is clamped to 0.2 and printed as
        // inf.
        QTest::newRow("infinity") << QByteArray("thresholdPBlow") << 0.01 << 0.2 << 0.05 << infinity << 0.2
                                  << "[Settings WERT ZU GROß] inf wird zu 0.2 geändert." << 1;
        QTest::newRow("minus infinity") << QByteArray("thresholdPBlow") << 0.01 << 0.2 << 0.05 << -infinity << 0.01
                                        << "[Settings WERT ZU KLEIN] -inf wird zu 0.01 geändert." << 1;
    }

    void clamping()
    {
        QFETCH(QByteArray, setting);
        QFETCH(double, presetMin);
        QFETCH(double, presetMax);
        QFETCH(double, presetValue);
        QFETCH(double, written);
        QFETCH(double, stored);
        QFETCH(QString, logLine);
        QFETCH(int, signals);

        const Ranged s = rangedSettings().value(setting);
        QVERIFY(s.set);
        // Limits are widened to ±1e6 first so the preset value is stored unclamped; the preset
        // limits set afterwards leave it alone, which lets a preset lie outside them.
        s.setMin(-1e6);
        s.setMax(1e6);
        s.set(presetValue);
        s.setMin(presetMin);
        s.setMax(presetMax);
        // The log is cleared and the spy created only now, so only the tested write's messages and
        // signals count.
        m_log->clear();
        std::unique_ptr<QSignalSpy> spy(changeSpy(setting));

        s.set(written);

        QCOMPARE(s.get(), stored);
        QCOMPARE(m_log->critical(), logLine.isEmpty() ? QStringList() : QStringList{logLine});
        QVERIFY(!m_log->anyWithLocation(QtCriticalMsg));
        QCOMPARE(spy->count(), signals);
    }

    // Each setter limits by its own limits and signals its own change.
    void everyRangedSettingUsesItsOwnLimits_data()
    {
        QTest::addColumn<QByteArray>("setting");
        for (const QByteArray& name : rangedSettings().keys())
            QTest::newRow(name) << name;
    }

    // Writes one above the maximum and one below the minimum; both clamp to the setting's own
    // limits, each logging and signalling once.
    void everyRangedSettingUsesItsOwnLimits()
    {
        QFETCH(QByteArray, setting);
        const Ranged s = rangedSettings().value(setting);
        // Formats like the messages, so 0.2 + 1 prints as 1.2.
        const auto number = [](double v) { return QString::number(v, 'g', 6); };
        std::unique_ptr<QSignalSpy> spy(changeSpy(setting));

        s.set(s.maximum + 1);
        QCOMPARE(s.get(), s.maximum);
        s.set(s.minimum - 1);
        QCOMPARE(s.get(), s.minimum);
        QCOMPARE(m_log->critical(),
                 (QStringList{QStringLiteral("[Settings WERT ZU GROß] %1 wird zu %2 geändert.")
                                  .arg(number(s.maximum + 1), number(s.maximum)),
                              QStringLiteral("[Settings WERT ZU KLEIN] %1 wird zu %2 geändert.")
                                  .arg(number(s.minimum - 1), number(s.minimum))}));
        QCOMPARE(spy->count(), 2);
    }

    // Limits set on either side of the value 50, with the minimum 60 above the maximum 10, leave
    // it untouched: no value signal, no message, one maximum signal.
    void changingALimitLeavesTheValue()
    {
        const Ranged s = rangedSettings().value("lwSaureSp");
        Settings* settings = Settings::instance();
        s.set(50);
        std::unique_ptr<QSignalSpy> spy(changeSpy("lwSaureSp"));
        QSignalSpy maxSpy(settings, &Settings::lwSaureSpMaxChanged);
        settings->setLwSaureSpMax(10);
        settings->setLwSaureSpMin(60);
        QCOMPARE(settings->lwSaureSp(), 50);
        QCOMPARE(spy->count(), 0);
        QCOMPARE(maxSpy.count(), 1);
        QVERIFY(m_log->critical().isEmpty());
    }

    // Every setting's limits and default as the panel and the controller know
    // them, written out here rather than taken from the program's own table.
    void limitsAndDefaults_data()
    {
        // An invalid QVariant marks a setting without limits.
        QTest::addColumn<QVariant>("minimum"); // invalid: no limits
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QVariant>("defaultValue");
        const QVariant none;
        QTest::newRow("intenseFactor") << QVariant(1.5) << QVariant(10.0) << QVariant(3.0);
        QTest::newRow("intenseCleaning") << none << none << QVariant(false);
        QTest::newRow("thresholdPBlow") << QVariant(0.01) << QVariant(0.2) << QVariant(0.05);
        QTest::newRow("thresholdLwEmpty") << QVariant(0.01) << QVariant(1.0) << QVariant(0.07);
        QTest::newRow("thresholdLwWater") << QVariant(0.05) << QVariant(1.3) << QVariant(0.1);
        QTest::newRow("thresholdLwElectrolyte") << QVariant(0.1) << QVariant(5.0) << QVariant(1.5);
        QTest::newRow("secsBlowMin") << QVariant(1) << QVariant(20) << QVariant(5);
        QTest::newRow("secsPump") << QVariant(5) << QVariant(20) << QVariant(5);
        QTest::newRow("secsBlowAfterPump") << QVariant(1) << QVariant(20) << QVariant(3);
        QTest::newRow("leakagePFill") << QVariant(0.3) << QVariant(1.0) << QVariant(0.5);
        QTest::newRow("leakagePIncRate") << QVariant(0.01) << QVariant(0.2) << QVariant(0.03);
        QTest::newRow("leakagePHoldSecs") << QVariant(1) << QVariant(20) << QVariant(3);
        QTest::newRow("leakagePMaxLoss") << QVariant(0.01) << QVariant(0.2) << QVariant(0.07);
        QTest::newRow("blowAfterEmptySecs") << QVariant(1) << QVariant(60) << QVariant(10);
        QTest::newRow("laugeKreisSecs") << QVariant(10) << QVariant(600) << QVariant(100);
        QTest::newRow("saureKreisSecs") << QVariant(10) << QVariant(600) << QVariant(100);
        QTest::newRow("doSteamStep") << none << none << QVariant(true);
        QTest::newRow("steamSterilizationSecs") << QVariant(15) << QVariant(180) << QVariant(40);
        QTest::newRow("steamCo2BlowSecs") << QVariant(1) << QVariant(20) << QVariant(3);
        QTest::newRow("co2BlowAfterEmptySecs") << QVariant(1) << QVariant(60) << QVariant(5);
        QTest::newRow("vorspannenP") << QVariant(0.1) << QVariant(2.0) << QVariant(0.7);
        QTest::newRow("hotKreisFillSecsLegacy") << QVariant(1) << QVariant(20) << QVariant(6);
        QTest::newRow("hotKreisCleanSecsLegacy") << QVariant(1) << QVariant(20) << QVariant(6);
        QTest::newRow("coldKreisFillSecsLegacy") << QVariant(1) << QVariant(20) << QVariant(6);
        QTest::newRow("coldKreisCleanSecsLegacy") << QVariant(1) << QVariant(20) << QVariant(6);
        QTest::newRow("lwTestHoldSecs") << QVariant(5) << QVariant(30) << QVariant(20);
        QTest::newRow("lwSaureMin") << QVariant(1) << QVariant(50) << QVariant(10);
        QTest::newRow("lwSaureSp") << QVariant(2) << QVariant(100) << QVariant(20);
        QTest::newRow("lwSaureName") << none << none << QVariant(QString::fromUtf16(u"SANAL\u00AE-SA 3"));
        QTest::newRow("lwLaugeMin") << QVariant(1) << QVariant(50) << QVariant(30);
        QTest::newRow("lwLaugeSp") << QVariant(2) << QVariant(100) << QVariant(60);
        QTest::newRow("lwLaugeName") << none << none << QVariant(QString::fromUtf16(u"RIMALKAN\u00AE-HAT 26"));
        QTest::newRow("testLeakageP") << none << none << QVariant(true);
        QTest::newRow("testLwWaterCold") << none << none << QVariant(true);
        QTest::newRow("testLwWaterHot") << none << none << QVariant(true);
        QTest::newRow("testLwKreisSaure") << none << none << QVariant(true);
        QTest::newRow("testLwKreisLauge") << none << none << QVariant(true);
        QTest::newRow("testLaugeLevel") << none << none << QVariant(true);
        QTest::newRow("pOffset") << none << none << QVariant(0.0);
        QTest::newRow("lwOffset") << none << none << QVariant(0.0);
        QTest::newRow("useCO2AfterSaure") << none << none << QVariant(true);
    }

    void limitsAndDefaults()
    {
        QFETCH(QVariant, minimum);
        QFETCH(QVariant, maximum);
        QFETCH(QVariant, defaultValue);
        // The data tag is the property's QML name.
        const QByteArray setting = QTest::currentDataTag();
        const Settings* s = Settings::instance();
        const auto read = [s](const QByteArray& name) {
            const QMetaObject* meta = s->metaObject();
            return meta->property(meta->indexOfProperty(name)).read(s);
        };
        // A setting has a Min property exactly when it has limits; reading an absent property
        // gives an invalid QVariant.
        QCOMPARE(read(setting + "Min").isValid(), minimum.isValid());
        const QList<std::pair<QByteArray, QVariant>> expected{{setting + "Default", defaultValue},
                                                              {setting, defaultValue},
                                                              {setting + "Min", minimum},
                                                              {setting + "Max", maximum}};
        for (const auto& [name, value] : expected) {
            if (!value.isValid())
                continue;
            const QVariant actual = read(name);
            // The type must match too, so an int 5 and a double 5.0 are told apart.
            QVERIFY2(actual.metaType() == value.metaType() && actual == value,
                     qPrintable(name + " reads " + actual.toString()));
        }
    }

    void enumValues()
    {
        const QMetaEnum e = QMetaEnum::fromType<Settings::SettingsEnum>();
        QCOMPARE(e.keyToValue("SettingsEnumInvalid"), 0);
        QCOMPARE(e.keyToValue("IntenseFactor"), 1);
        QCOMPARE(e.keyToValue("Co2BlowAfterEmptySecs"), 21);
        QCOMPARE(e.keyToValue("SteamSterilizationSecs"), 24);
        QCOMPARE(e.keyToValue("TestLwKreisSaure"), 36);
        QCOMPARE(e.keyToValue("TestLwKreisLauge"), 37);
        QCOMPARE(e.keyToValue("POffsetSet"), 39);
        QCOMPARE(e.keyToValue("LwOffsetReset"), 42);
        QCOMPARE(e.keyToValue("UseCO2AfterSaure"), 43);
        // Offsets have no enum member of their own, only the Set and Reset members.
        QCOMPARE(e.keyToValue("POffset"), -1);
        QCOMPARE(e.keyCount(), 44);
    }

    void metaObjectShape()
    {
        const QMetaObject* meta = Settings::instance()->metaObject();
        // 138 properties is 28 ranged settings with value, Min, Max and Default, plus 13 others
        // with value and Default: 112 + 26.
        QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 138);
        int changeSignals = 0;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal && m.name().endsWith("Changed"))
                ++changeSignals;
        }
        // 97 change signals is 28 × 3 for the ranged value, Min and Max plus 13 for the others;
        // the Default properties have none.
        QCOMPARE(changeSignals, 97);
        // The signal is looked up by its normalized signature.
        QVERIFY(meta->indexOfSignal("toPy(Settings::SettingsEnum,QJSValue)") >= 0);
        QVERIFY(QMetaType::fromName("Settings::SettingsEnum").isValid());
    }

    // The table's three names of a setting agree, its enum values and
    // dictionary positions are each used once.
    void tableIsConsistent()
    {
        const QMetaEnum e = QMetaEnum::fromType<Settings::SettingsEnum>();
        // Seeded with the enum values that have no table row: Invalid and the four offset Set and
        // Reset members.
        QSet<int> enumValues{0, 39, 40, 41, 42};
        QSet<int> positions;
        const QList<TableRow> rows = tableRows();
        // The table has 41 rows: 28 ranged and 13 others.
        QCOMPARE(rows.size(), 41);
        for (const TableRow& row : rows) {
            const QString qml = QString::fromLatin1(row.qmlName);
            // The enum name is the QML name with its first letter in upper case.
            QCOMPARE(QString::fromLatin1(row.enumName), qml.left(1).toUpper() + qml.mid(1));
            if (row.qmlName != "useCO2AfterSaure")
                QCOMPARE(QString::fromLatin1(row.pythonName), camelToSnake(qml));
            if (row.kind == "Offset") {
                QCOMPARE(e.keyToValue(row.enumName), -1);
            } else {
                QCOMPARE(e.keyToValue(row.enumName), row.enumValue);
                QVERIFY2(!enumValues.contains(row.enumValue), row.enumName);
                enumValues << row.enumValue;
            }
            QVERIFY2(!positions.contains(row.dictPos), row.pythonName);
            positions << row.dictPos;
        }
        // The 5 seeded values and the 39 rows that are not offsets give 44, the enum's key count.
        QCOMPARE(enumValues.size(), 44);
        QCOMPARE(*std::max_element(enumValues.begin(), enumValues.end()), 43);
        // 41 distinct positions with a maximum of 40.
        QCOMPARE(*std::max_element(positions.begin(), positions.end()), 40);
        // Matches the 28 ranged names in the Python minMaxKeys test.
        QCOMPARE(rangedSettings().size(), 28);
    }

private:
    // Recreated in init and dropped in cleanup, so each test sees only its own messages.
    std::unique_ptr<LogCapture> m_log;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
