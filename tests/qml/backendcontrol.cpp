/*
 * Gives QML tests a BackendControl that drives the backend singletons directly. The constructor
 * fills m_setters, which maps keys of the form "Object.property" to wrappers that convert a
 * QVariant and call a singleton's setter. set, setFromThread and setEachFromThread look keys up
 * there and fail the current test on an unknown key or an unconvertible value. Many helpers run
 * their call on a new std::thread that is joined at once, so the backend's cross-thread paths run
 * while the caller waits. The background changelog replacer started by startReplacingChangelogs
 * must be stopped before the object goes; the destructor does that.
 */
#include "backendcontrol.h"

#include "app/startup.h"
#include "support/logcapture.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/auto/auto.h"
#include "tavrik/chart/chart.h"
#include "tavrik/config/config.h"
#include "tavrik/gui/gui.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"
#include "tavrik/shell/shell.h"
#include "tavrik/simulator/simulator.h"
#include "tavrik/wifi/wifi.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

#include <thread>

namespace {

// QML hands over plain JS values: arrays arrive as QVariantList.
template <typename T>
bool convert(const QVariant& value, T& out)
{
    // A QJSValue is unwrapped first, so a JS array becomes a QVariantList before canConvert is
    // asked.
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (!v.canConvert<T>())
        return false;
    out = v.value<T>();
    return true;
}

// Each item must convert to a map. The first item that does not returns false and leaves out
// partly filled.
template <>
bool convert(const QVariant& value, QList<QVariantMap>& out)
{
    QVariantList list;
    if (!convert(value, list))
        return false;
    out.clear();
    for (const QVariant& item : list) {
        if (!item.canConvert<QVariantMap>())
            return false;
        out.append(item.toMap());
    }
    return true;
}

// Wraps a setter that takes const T&. The value is converted into a default-built local of the
// plain type, and the setter's own bool result is returned. A failed conversion records a test
// failure here and returns false without calling the setter.
template <typename Backend, typename T>
BackendControl::Setter setterOf(Backend* backend, bool (Backend::*setter)(const T&))
{
    return [backend, setter](const QVariant& value) {
        // Removing const and reference gives a local that convert can assign to.
        std::remove_cv_t<std::remove_reference_t<T>> converted{};
        if (!convert(value, converted)) {
            QTest::qFail(qPrintable(QStringLiteral("cannot convert %1").arg(value.toString())), __FILE__, __LINE__);
            return false;
        }
        return (backend->*setter)(converted);
    };
}

// Clamping setters take their value by copy.
template <typename Backend, typename T>
BackendControl::Setter setterOf(Backend* backend, bool (Backend::*setter)(T))
{
    // Same as the other overload, but T is already the plain parameter type.
    return [backend, setter](const QVariant& value) {
        T converted{};
        if (!convert(value, converted)) {
            QTest::qFail(qPrintable(QStringLiteral("cannot convert %1").arg(value.toString())), __FILE__, __LINE__);
            return false;
        }
        return (backend->*setter)(converted);
    };
}

} // namespace

BackendControl::BackendControl()
{
    Gui* gui = Gui::instance();
    Shell* shell = Shell::instance();
    Actuator* actuator = Actuator::instance();
    Auto* autoRun = Auto::instance();
    // Each key names the object and the property. "Sensor.level.state" binds to the DIn returned
    // by level(), not to Sensor.
    m_setters = {
        {QStringLiteral("Gui.page"), setterOf(gui, &Gui::setPage)},
        {QStringLiteral("Gui.indicateScrollable"), setterOf(gui, &Gui::setIndicateScrollable)},
        {QStringLiteral("Gui.controlsEnabled"), setterOf(gui, &Gui::setControlsEnabled)},
        {QStringLiteral("Gui.darkThemeEnabled"), setterOf(gui, &Gui::setDarkThemeEnabled)},
        {QStringLiteral("Gui.status"), setterOf(gui, &Gui::setStatus)},
        {QStringLiteral("Gui.status2"), setterOf(gui, &Gui::setStatus2)},
        {QStringLiteral("Gui.status3"), setterOf(gui, &Gui::setStatus3)},
        {QStringLiteral("Gui.fSizeXs"), setterOf(gui, &Gui::setFSizeXs)},
        {QStringLiteral("Gui.fSizeS"), setterOf(gui, &Gui::setFSizeS)},
        {QStringLiteral("Gui.fSizeM"), setterOf(gui, &Gui::setFSizeM)},
        {QStringLiteral("Gui.fSizeL"), setterOf(gui, &Gui::setFSizeL)},
        {QStringLiteral("Gui.hSize"), setterOf(gui, &Gui::setHSize)},
        {QStringLiteral("Gui.controlHeight"), setterOf(gui, &Gui::setControlHeight)},
        {QStringLiteral("Gui.boxLeftMargin"), setterOf(gui, &Gui::setBoxLeftMargin)},
        {QStringLiteral("Shell.colorUrgencyLow"), setterOf(shell, &Shell::setColorUrgencyLow)},
        {QStringLiteral("Shell.colorUrgencyMedium"), setterOf(shell, &Shell::setColorUrgencyMedium)},
        {QStringLiteral("Shell.colorUrgencyHigh"), setterOf(shell, &Shell::setColorUrgencyHigh)},
        {QStringLiteral("Shell.colorUrgencyOther"), setterOf(shell, &Shell::setColorUrgencyOther)},
        {QStringLiteral("Shell.upgradables"), setterOf(shell, &Shell::setUpgradables)},
        {QStringLiteral("Shell.installed"), setterOf(shell, &Shell::setInstalled)},
        {QStringLiteral("Shell.locked"), setterOf(shell, &Shell::setLocked)},
        {QStringLiteral("Shell.testingRepoEnabled"), setterOf(shell, &Shell::setTestingRepoEnabled)},
        {QStringLiteral("Auto_.active"), setterOf(autoRun, &Auto::setActive)},
        {QStringLiteral("Actuator.manualHeatingEnabled"), setterOf(actuator, &Actuator::setManualHeatingEnabled)},
        {QStringLiteral("Auto_.lwSpReached"), setterOf(autoRun, &Auto::setLwSpReached)},
        {QStringLiteral("Simulator.enabled"), setterOf(Simulator::instance(), &Simulator::setEnabled)},
        {QStringLiteral("Simulator.simAIn0"), setterOf(Simulator::instance(), &Simulator::setSimAIn0)},
        {QStringLiteral("Simulator.simAIn1"), setterOf(Simulator::instance(), &Simulator::setSimAIn1)},
        {QStringLiteral("Simulator.simScaleFactor"), setterOf(Simulator::instance(), &Simulator::setSimScaleFactor)},
        {QStringLiteral("Config.hasLevelSwitch"), setterOf(Config::instance(), &Config::setHasLevelSwitch)},
        {QStringLiteral("Sensor.druck"), setterOf(Sensor::instance(), &Sensor::setDruck)},
        {QStringLiteral("Sensor.leitwert"), setterOf(Sensor::instance(), &Sensor::setLeitwert)},
        {QStringLiteral("Sensor.level.state"), setterOf(Sensor::instance()->level(), &DIn::setState)},
        {QStringLiteral("Wifi.state"), setterOf(Wifi::instance(), &Wifi::setState)},
        {QStringLiteral("Wifi.ssid"), setterOf(Wifi::instance(), &Wifi::setSsid)},
        {QStringLiteral("Wifi.qualityPercentage"), setterOf(Wifi::instance(), &Wifi::setQualityPercentage)},
        {QStringLiteral("Wifi.is5GHz"), setterOf(Wifi::instance(), &Wifi::setIs5GHz)},
        {QStringLiteral("Wifi.ipMapList"), setterOf(Wifi::instance(), &Wifi::setIpMapList)},
    };
    // insert replaces any entry already under the same key.
    m_setters.insert(QStringLiteral("Config.machineVersion"), setterOf(Config::instance(), &Config::setMachineVersion));
    m_setters.insert(QStringLiteral("Config.hasSteamValve"), setterOf(Config::instance(), &Config::setHasSteamValve));
    m_setters.insert(QStringLiteral("Config.steamPressureSterilization"),
                     setterOf(Config::instance(), &Config::setSteamPressureSterilization));
    m_setters.insert(QStringLiteral("Sensor.lwType"), setterOf(Sensor::instance(), &Sensor::setLwType));
    Chart* chart = Chart::instance();
    m_setters.insert(QStringLiteral("Chart.active"), setterOf(chart, &Chart::setActive));
    m_setters.insert(QStringLiteral("Chart.savable"), setterOf(chart, &Chart::setSavable));
    m_setters.insert(QStringLiteral("Chart.currentName"), setterOf(chart, &Chart::setCurrentName));
    m_setters.insert(QStringLiteral("Chart.assignedNames"), setterOf(chart, &Chart::setAssignedNames));
    m_setters.insert(QStringLiteral("Chart.stepNames"), setterOf(chart, &Chart::setStepNames));
    m_setters.insert(QStringLiteral("Chart.actuatorNames"), setterOf(chart, &Chart::setActuatorNames));

    // "TavrikSettings.<setting>" for every setting, and "...Min" and "...Max" for the ranged ones.
    Settings* settings = Settings::instance();
// TAVRIK_SETTINGS_TABLE calls this once per row. A row with qmlName x and EnumName Y yields key
// "TavrikSettings.x" bound to Settings::setY. The row's kind picks a
// TAVRIK_SETTING_LIMIT_SETTERS_<kind> macro, and only Ranged adds the "xMin" and "xMax" keys bound
// to setYMin and setYMax; the other three kinds add nothing.
#define TAVRIK_SETTING_SETTERS(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum,     \
                               defaultValue)                                                                      \
    m_setters.insert(QStringLiteral("TavrikSettings." #qmlName), setterOf(settings, &Settings::set##EnumName));   \
    TAVRIK_SETTING_LIMIT_SETTERS_##kind(qmlName, EnumName)
#define TAVRIK_SETTING_LIMIT_SETTERS_Ranged(qmlName, EnumName)                                                      \
    m_setters.insert(QStringLiteral("TavrikSettings." #qmlName "Min"), setterOf(settings, &Settings::set##EnumName##Min)); \
    m_setters.insert(QStringLiteral("TavrikSettings." #qmlName "Max"), setterOf(settings, &Settings::set##EnumName##Max));
#define TAVRIK_SETTING_LIMIT_SETTERS_Switch(qmlName, EnumName)
#define TAVRIK_SETTING_LIMIT_SETTERS_Offset(qmlName, EnumName)
#define TAVRIK_SETTING_LIMIT_SETTERS_Name(qmlName, EnumName)
    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_SETTERS)
#undef TAVRIK_SETTING_SETTERS

    // "Actuator.<output>.state" and "Actuator.<output>.name" for each of the 13 outputs.
#define TAVRIK_OUTPUT_STATE_SETTER(property, pythonName, id, name, logName, type)                              \
    m_setters.insert(QStringLiteral("Actuator." #property ".state"),                                           \
                     setterOf(Actuator::instance()->property(), &DOut::setState));                               \
    m_setters.insert(QStringLiteral("Actuator." #property ".name"),                                            \
                     setterOf(Actuator::instance()->property(), &DOut::setName));
    TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_STATE_SETTER)
#undef TAVRIK_OUTPUT_STATE_SETTER

    // The automatic run, and the flags that keep it from starting.
    const QList<std::pair<QString, Setter>> runSetters{
        {QStringLiteral("Auto_.lwSaureActive"), setterOf(autoRun, &Auto::setLwSaureActive)},
        {QStringLiteral("Auto_.lwLaugeActive"), setterOf(autoRun, &Auto::setLwLaugeActive)},
        {QStringLiteral("Auto_.lwSaureTooLow"), setterOf(autoRun, &Auto::setLwSaureTooLow)},
        {QStringLiteral("Auto_.lwLaugeTooLow"), setterOf(autoRun, &Auto::setLwLaugeTooLow)},
        {QStringLiteral("Auto_.lwSaureMax"), setterOf(autoRun, &Auto::setLwSaureMax)},
        {QStringLiteral("Auto_.lwLaugeMax"), setterOf(autoRun, &Auto::setLwLaugeMax)},
        {QStringLiteral("Auto_.lwSaureMin"), setterOf(autoRun, &Auto::setLwSaureMin)},
        {QStringLiteral("Auto_.lwSaureSp"), setterOf(autoRun, &Auto::setLwSaureSp)},
        {QStringLiteral("Auto_.lwLaugeMin"), setterOf(autoRun, &Auto::setLwLaugeMin)},
        {QStringLiteral("Auto_.lwLaugeSp"), setterOf(autoRun, &Auto::setLwLaugeSp)},
        {QStringLiteral("Auto_.intenseCleaning"), setterOf(autoRun, &Auto::setIntenseCleaning)},
        {QStringLiteral("Auto_.progress"), setterOf(autoRun, &Auto::setProgress)},
        {QStringLiteral("Auto_.progressStr"), setterOf(autoRun, &Auto::setProgressStr)},
        {QStringLiteral("Auto_.progressColor"), setterOf(autoRun, &Auto::setProgressColor)},
        {QStringLiteral("Sensor.lwSensorDefective"), setterOf(Sensor::instance(), &Sensor::setLwSensorDefective)},
        {QStringLiteral("Shell.upgradeInProgressOrFinished"),
         setterOf(shell, &Shell::setUpgradeInProgressOrFinished)},
    };
    // Added last, so these entries win over any earlier one with the same key.
    for (const auto& [key, setter] : runSetters)
        m_setters.insert(key, setter);

}

// The replacer thread captures this and must not outlive it. A std::thread still joinable at
// destruction would also call std::terminate.
BackendControl::~BackendControl() { stopReplacingChangelogs(); }

const BackendControl::Setter* BackendControl::setterFor(const QString& key) const
{
    // An unknown key fails the current test and yields nullptr, which every caller checks.
    // m_setters is written only in the constructor, so the returned pointer stays valid.
    const auto setter = m_setters.constFind(key);
    if (setter == m_setters.constEnd()) {
        QTest::qFail(qPrintable(QStringLiteral("no test setter for %1").arg(key)), __FILE__, __LINE__);
        return nullptr;
    }
    return &*setter;
}

bool BackendControl::set(const QString& key, const QVariant& value)
{
    const Setter* setter = setterFor(key);
    // Returns false for an unknown key or a failed conversion, otherwise the setter's result.
    return setter && (*setter)(value);
}

namespace {

// Runs `call` on a thread of its own, as the controller's worker thread would.
void fromThread(const std::function<void()>& call)
{
    // Joining at once blocks the caller, so the references the call captured stay valid. Each call
    // gets a new thread.
    std::thread caller(call);
    caller.join();
}

} // namespace

bool BackendControl::setFromThread(const QString& key, const QVariant& value)
{
    const Setter* setter = setterFor(key);
    if (!setter)
        return false;
    // A JS value belongs to its engine's thread: the writer gets the plain value.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    bool changed = false;
    // changed is written on the other thread and read only after the join, which orders the two.
    fromThread([&] { changed = (*setter)(plain); });
    return changed;
}

void BackendControl::setEachFromThread(const QString& key, const QVariantList& values)
{
    const Setter* setter = setterFor(key);
    if (!setter)
        return;
    QVariantList plain;
    for (const QVariant& value : values)
        plain.append(value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value);
    fromThread([&] {
        for (const QVariant& value : std::as_const(plain))
            (*setter)(value);
    });
}

void BackendControl::setWifiScanResults(const QVariantMap& results)
{
    // results is captured by reference, which holds because fromThread joins before returning.
    fromThread([&] { Wifi::instance()->pySetScanResults(results); });
}

void BackendControl::abortWifiScan()
{
    fromThread([] { Wifi::instance()->pyAbortWifiScan(); });
}

void BackendControl::setDoutModel(const QStringList& outputs)
{
    QList<DOut*> douts;
    for (const QString& name : outputs) {
        // Outputs are found by Actuator property name. An unknown name or a non-DOut property
        // fails the test before anything reaches the backend.
        DOut* dout = Actuator::instance()->property(qPrintable(name)).value<DOut*>();
        if (!dout) {
            QTest::qFail(qPrintable(QStringLiteral("no output %1").arg(name)), __FILE__, __LINE__);
            return;
        }
        douts.append(dout);
    }
    // The whole list is handed over in one call from the other thread.
    fromThread([&] { Actuator::instance()->set_dout_model(douts); });
    // The model takes the list now, through the hand-over as it arrives.
    QCoreApplication::sendPostedEvents(Actuator::instance(), QEvent::MetaCall);
}

void BackendControl::sendLoginData(const QString& ssid, const QString& psk)
{
    fromThread([&] { Wifi::instance()->pySetLoginData(ssid, psk); });
}

QString BackendControl::useNewConfigHome()
{
    // Each call makes a new temporary directory. It is kept in m_configHomes, so it lasts until
    // this object is destroyed. setPath affects only QSettings objects created afterwards.
    m_configHomes.push_back(std::make_unique<QTemporaryDir>());
    const QString path = m_configHomes.back()->path();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    return path;
}

// A default QSettings uses the path from the latest useNewConfigHome call.
QString BackendControl::settingsFileName() const { return QSettings().fileName(); }

QString BackendControl::readFile(const QString& path) const
{
    QFile file(path);
    // A failed open gives an empty string, the same as an empty file.
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

bool BackendControl::writeFile(const QString& path, const QString& text) const
{
    // Parent directories are created first; if that fails, the open fails. Success needs every
    // UTF-8 byte to be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
           && file.write(text.toUtf8()) == text.toUtf8().size();
}

void BackendControl::applyStoredSettings() { startup::applyStoredSettings(); }

QVariantList BackendControl::pageReports() const
{
    // m_pageReportsMutex guards m_pageReports in all three members, and the copy returned here is
    // taken under the lock.
    QMutexLocker lock(&m_pageReportsMutex);
    return m_pageReports;
}

void BackendControl::recordPage(int page)
{
    QMutexLocker lock(&m_pageReportsMutex);
    m_pageReports.append(page);
}

void BackendControl::clearPageReports()
{
    QMutexLocker lock(&m_pageReportsMutex);
    m_pageReports.clear();
}

void BackendControl::applyItemsScale(double factor) { Gui::instance()->applyItemsScale(factor); }

void BackendControl::applyItemsScaleToDefault(double factor) { Gui::instance()->applyItemsScaleToDefault(factor); }

void BackendControl::postMessage(const QString& title, const QString& text, const QString& category)
{
    Gui::instance()->postMessage(title, text, category);
}

void BackendControl::postException(const QVariantMap& error) { Gui::instance()->postException(error); }

void BackendControl::question(const QString& title, const QString& text, const QVariantMap& options)
{
    Gui::instance()->questionFromPy(title, text, options);
}

void BackendControl::toastNotify(const QString& text, int icon, int color, int duration)
{
    // The ints are cast to the Gui enums without any range check.
    Gui::instance()->toastNotifyFromPy(text, static_cast<Gui::IconEnum>(icon), static_cast<Gui::ColorEnum>(color),
                                       duration);
}

void BackendControl::setGuiReady() { Gui::instance()->setReady(); }

namespace {

// Missing keys become empty strings and an empty list. Each entry is a new ChangelogEntry made
// with Shell::instance() and its data.
ChangelogEntryList changelogsOf(const QVariantList& entries)
{
    ChangelogEntryList list;
    for (const QVariant& item : entries) {
        const QVariantMap map = item.toMap();
        ChangelogEntryData data;
        data.name = map.value(QStringLiteral("name")).toString();
        data.date = map.value(QStringLiteral("date")).toString();
        data.distribution = map.value(QStringLiteral("distribution")).toString();
        data.version = map.value(QStringLiteral("version")).toString();
        data.urgencyStr = map.value(QStringLiteral("urgencyStr")).toString();
        data.changes = map.value(QStringLiteral("changes")).toStringList();
        list.append(std::make_shared<ChangelogEntry>(Shell::instance(), data));
    }
    return list;
}

} // namespace

void BackendControl::setChangelogs(const QVariantList& entries)
{
    Shell::instance()->setChangelogs(changelogsOf(entries));
}

void BackendControl::growChangelogsFromThread(const QVariantList& entries)
{
    // The entries are built on the calling thread. The other thread then sets growing prefixes:
    // three entries give three setChangelogs calls, with one, two and three entries.
    const ChangelogEntryList all = changelogsOf(entries);
    fromThread([&all] {
        ChangelogEntryList growing;
        for (const ChangelogEntryList::Element& entry : all) {
            growing.append(*entry);
            Shell::instance()->setChangelogs(growing);
        }
    });
}

void BackendControl::startReplacingChangelogs(const QVariantList& first, const QVariantList& second)
{
    // Assigning to a still-joinable m_replacer would terminate, so any earlier replacer is stopped
    // first.
    stopReplacingChangelogs();
    m_stopReplacing = false;
    m_replacements = 0;
    // Both lists are built before the thread starts and move into the lambda. The thread
    // alternates first, second, first, and so on. Once it sees the flag it sets second one last
    // time and stops. If the flag is first seen at turn 4, it sets first, second, first, second,
    // second, and m_replacements ends at 5.
    m_replacer = std::thread([this, lists = std::array{changelogsOf(first), changelogsOf(second)}] {
        for (std::size_t turn = 0;; ++turn) {
            const bool last = m_stopReplacing;
            Shell::instance()->setChangelogs(lists[last ? 1 : turn % 2]);
            ++m_replacements;
            if (last)
                return;
        }
    });
}

int BackendControl::stopReplacingChangelogs()
{
    // With no thread running it returns 0, not the earlier count.
    if (!m_replacer.joinable())
        return 0;
    m_stopReplacing = true;
    // The count returned includes the final set of the second list.
    m_replacer.join();
    return m_replacements;
}

void BackendControl::appendShellOutput(const QStringList& texts, bool isError)
{
    // Texts are written in order, each to stderr or stdout by isError. texts is captured by
    // reference, which holds because of the join.
    std::thread writer([&] {
        for (const QString& text : texts)
            isError ? Shell::instance()->pyAppendStderr(text) : Shell::instance()->pyAppendStdout(text);
    });
    writer.join();
}

// Live instances let a test check that changelog entries were released.
int BackendControl::liveChangelogEntries() const { return ChangelogEntry::liveInstances(); }

void BackendControl::setChartCatalogue(const QVariantList& entries)
{
    ChartMetaDataList list;
    for (const QVariant& item : entries) {
        const QVariantMap map = item.toMap();
        // Missing keys give empty strings and a duration of 0.
        list.append(std::make_shared<ChartMetaData>(
            map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("result")).toString(),
            map.value(QStringLiteral("status")).toString(), map.value(QStringLiteral("dateTimeStr")).toString(),
            map.value(QStringLiteral("duration")).toInt()));
    }
    // Unlike the chart point helpers, this call runs on the calling thread.
    Chart::instance()->setMetaDataList(list);
}

namespace {

ChartLine* chartLine(const QString& name)
{
    // The line is looked up as a Chart property by name. An absent or null line fails the test,
    // but the value is still returned, so callers must check it for null.
    const QVariant line = Chart::instance()->property(name.toUtf8().constData());
    if (!line.canConvert<ChartLine*>() || !line.value<ChartLine*>())
        QTest::qFail(qPrintable(QStringLiteral("no chart line %1").arg(name)), __FILE__, __LINE__);
    return line.value<ChartLine*>();
}

// [[x, y], ...] as QML hands it over.
QList<QPointF> chartPoints(const QVariant& value)
{
    // A value that is not a list gives no points. Each item must have exactly two elements, or the
    // test fails and that item is skipped.
    QVariantList items;
    convert(value, items);
    QList<QPointF> points;
    for (const QVariant& item : items) {
        QVariantList xy;
        convert(item, xy);
        if (xy.size() == 2)
            points.append({xy[0].toDouble(), xy[1].toDouble()});
        else
            QTest::qFail("a chart point is [x, y]", __FILE__, __LINE__);
    }
    return points;
}

} // namespace

void BackendControl::addChartPoints(const QString& line, const QVariant& points)
{
    ChartLine* target = chartLine(line);
    const QList<QPointF> added = chartPoints(points);
    // The points are parsed even when the line is missing, but then nothing is sent.
    if (target)
        fromThread([&] {
            // addPoint gets the points one at a time in order, while setChartData replaces the
            // data in one call.
            for (const QPointF& p : added)
                target->addPoint(p);
        });
}

void BackendControl::setChartData(const QString& line, const QVariant& points)
{
    ChartLine* target = chartLine(line);
    const QList<QPointF> data = chartPoints(points);
    if (target)
        fromThread([&] { target->setData(data); });
}

void BackendControl::clearChart()
{
    fromThread([] { Chart::instance()->clear(); });
}

int BackendControl::liveChartMetaData() const { return ChartMetaData::liveInstances(); }

void BackendControl::sendWheel(QQuickItem* item, double x, double y, QPointF pixelDelta, QPointF angleDelta)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window) {
        QTest::qFail("sendWheel: the item is in no window", __FILE__, __LINE__);
        return;
    }
    const QPointF scenePos = item->mapToScene({x, y});
    // The item-local (x, y) is mapped to scene and global coordinates. toPoint rounds the deltas,
    // so a pixelDelta of (0.6, -1.4) is sent as (1, -1).
    QWheelEvent event(scenePos, window->mapToGlobal(scenePos), pixelDelta.toPoint(), angleDelta.toPoint(),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event right away to the window, which routes it to the item under the
    // position.
    QCoreApplication::sendEvent(window, &event);
}

// Sets the default locale that locales created later start from.
void BackendControl::setDefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }

void BackendControl::captureMessages()
{
    // A second call clears the existing capture instead of replacing it. The capture lives until
    // this object is destroyed.
    if (m_capture)
        m_capture->clear();
    else
        m_capture = std::make_unique<LogCapture>(LogCapture::PassOn);
}

// Without captureMessages there is nothing captured and the list is empty.
QStringList BackendControl::capturedMessages() const { return m_capture ? m_capture->allTexts() : QStringList(); }

void BackendControl::clearCapturedMessages()
{
    if (m_capture)
        m_capture->clear();
}
