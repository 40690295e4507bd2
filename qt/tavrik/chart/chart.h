#pragma once

#include "core/backend.h"
#include "core/elementlist.h"
#include "core/shownlist.h"
#include "tavrik/actuator/actuatorenums.h"
#include "tavrik/chart/chartline.h"
#include "tavrik/chart/chartmetadata.h"

#include <QJSValue>
#include <QList>
#include <QProperty>
#include <QQmlListProperty>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

using ChartMetaDataList = tavrik::ElementList<ChartMetaData>;

// The 15 curves in curve order:
// X(property, python name, LineEnum member without "Line", output that maps to it or -1)
#define TAVRIK_CHART_LINES(X)                                                                          \
    X(co2, co2, Co2, ActuatorEnums::MvCo2)                                                             \
    X(heiss, heiss, Heiss, ActuatorEnums::MvHeiss)                                                     \
    X(kalt, kalt, Kalt, ActuatorEnums::MvKalt)                                                         \
    X(kanal, kanal, Kanal, ActuatorEnums::MvKanal)                                                     \
    X(kreis, kreis, Kreis, ActuatorEnums::MvKreis)                                                     \
    X(lIn, l_in, LIn, ActuatorEnums::MvLaugeIn)                                                        \
    X(lOut, l_out, LOut, ActuatorEnums::MvLaugeOut)                                                    \
    X(luft, luft, Luft, ActuatorEnums::MvLuft)                                                         \
    X(lw, lw, Lw, -1)                                                                                  \
    X(p, p, P, -1)                                                                                     \
    X(pumpe, pumpe, Pumpe, ActuatorEnums::Pumpe)                                                       \
    X(sIn, s_in, SIn, ActuatorEnums::MvSaureIn)                                                        \
    X(sOut, s_out, SOut, ActuatorEnums::MvSaureOut)                                                    \
    X(steam, steam, Steam, ActuatorEnums::MvSteam)                                                     \
    X(step, step, Step, -1)

#define TAVRIK_CHART_LINE_PROPERTY(property, pythonName, enumName, output)                             \
    TAVRIK_CONSTANT(ChartLine*, property, const_cast<ChartLine*>(&m_##property))
#define TAVRIK_CHART_LINE_MEMBER(property, pythonName, enumName, output) ChartLine m_##property{this};

// The process chart: the 15 curves the controller fills, the chart's name and
// flags, the category labels and the catalogue of stored charts, and the
// time window the chart page keeps here.
//
// The catalogue's elements never move (ChartMetaDataList): an element the
// controller holds in Python stays a valid object whatever later happens to
// the list. Python edits the list in place under the Chart's lock; QML reads
// copies of the version last announced, which the Chart owns
// (core/shownlist.h).
class Chart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Chart)

public:
    // Both fixed to int: a number from outside may be any value.
    enum ChartEnum : int { ChartInvalid = 0, ChartSave, ChartLoad, ChartDelete, ChartRename, ChartHand };
    Q_ENUM(ChartEnum)

#define TAVRIK_CHART_LINE_ENUM(property, pythonName, enumName, output) Line##enumName,
    enum LineEnum : int { LineInvalid = 0, TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_ENUM) };
#undef TAVRIK_CHART_LINE_ENUM
    Q_ENUM(LineEnum)

    static constexpr int lineCount = 15;

    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_PROPERTY)

    // The time window of the chart page, read and written on the GUI thread
    // only (no lock, no change signal).
    Q_PROPERTY(double shownSecs READ shownSecs WRITE setShownSecs)
    Q_PROPERTY(double prevXMin READ prevXMin WRITE setPrevXMin BINDABLE bindablePrevXMin)
    Q_PROPERTY(double prevXMax READ prevXMax WRITE setPrevXMax BINDABLE bindablePrevXMax)

    // A recording is running.
    TAVRIK_PROPERTY(bool, active, setActive, false)
    // The chart on screen may be saved under a name.
    TAVRIK_PROPERTY(bool, savable, setSavable, false)
    TAVRIK_PROPERTY(QString, currentName, setCurrentName, QStringLiteral("Kein Chart geladen"))
    // Names of the stored charts.
    TAVRIK_PROPERTY(QStringList, assignedNames, setAssignedNames, {})
    // Category labels of the step and the actuator axes.
    TAVRIK_PROPERTY(QStringList, stepNames, setStepNames, {})
    TAVRIK_PROPERTY(QStringList, actuatorNames, setActuatorNames, {})
    // Read-only for QML.
    Q_PROPERTY(QQmlListProperty<ChartMetaData> metaDataList READ metaDataListQml NOTIFY metaDataListChanged)

public:
    double shownSecs() const { return m_shownSecs; }
    void setShownSecs(double secs);
    double prevXMin() const { return m_prevXMin.value(); }
    void setPrevXMin(double x) { m_prevXMin.setValue(x); }
    QBindable<double> bindablePrevXMin() { return &m_prevXMin; }
    double prevXMax() const { return m_prevXMax.value(); }
    void setPrevXMax(double x) { m_prevXMax.setValue(x); }
    QBindable<double> bindablePrevXMax() { return &m_prevXMax; }

    // The curve of an output; null for Heat1, ToggleManualHeating and anything else.
    ChartLine* lineFromActuatorEnum(ActuatorEnums::ActuatorEnum output) const;
    // The curve of 1 to 15; null for LineInvalid and anything else.
    ChartLine* lineFromLineEnum(LineEnum line) const;
    // The 15 curves in curve order.
    const std::array<ChartLine*, lineCount>& lines() const { return m_lines; }
    // Empties every curve; names, lists, flags and the time window stay.
    void clear();

    // The catalogue itself, for the Python binding, which edits it in place
    // under the Chart's lock; changes reach QML at the next emit.
    ChartMetaDataList& metaDataListRef() { return m_metaDataList; }
    // Takes copies of the elements when any element differs in any value.
    bool setMetaDataList(const ChartMetaDataList& list);
    // The stored element named exactly `name` (case-sensitive), not a copy;
    // null when there is none.
    std::shared_ptr<ChartMetaData> findMetaDataByName(const QString& name) const;
    void emitMetaDataListChanged();
    // Sorts by name, case ignored, then emits metaDataListChanged.
    void sortAndEmitMetaDataListChanged();
    // The values of the stored elements, in list order.
    QList<ChartMetaDataFields> metaDataFields() const;

    QQmlListProperty<ChartMetaData> metaDataListQml();

Q_SIGNALS:
    void metaDataListChanged();
    // An operator action for the controller.
    void toPy(Chart::ChartEnum action, const QJSValue& value);

private:
    Chart();

    // Called with the lock held.
    void announceMetaDataListChange();
    // Takes the catalogue as the version the views read, right before metaDataListChanged.
    void showCatalogue();

    ChartMetaDataList m_metaDataList{&m_mutex};
    tavrik::ShownList<ChartMetaData, ChartMetaDataFields> m_shown;

    double m_shownSecs = 60.0;
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_MEMBER)
    std::array<ChartLine*, lineCount> m_lines{};
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(Chart, double, m_prevXMin, 0.0)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(Chart, double, m_prevXMax, 60.0)
};

#undef TAVRIK_CHART_LINE_PROPERTY
#undef TAVRIK_CHART_LINE_MEMBER
