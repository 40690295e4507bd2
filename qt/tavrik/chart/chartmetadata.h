#pragma once

#include "core/backend.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The five values of a stored chart, read in one go.
struct ChartMetaDataFields
{
    QString name;
    QString result;
    QString status;
    QString dateTimeStr;
    int duration = 0;

    bool operator==(const ChartMetaDataFields& other) const;
    bool operator!=(const ChartMetaDataFields& other) const { return !(*this == other); }
};

// The description of one stored chart: a value object (copied, assigned and
// compared by its five values) that the controller writes from Python and
// the chart browser reads as copies. Each object has its own lock.
class ChartMetaData : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Name of the stored chart: the key of load, delete and rename requests.
    TAVRIK_PROPERTY(QString, name, setName, QString())
    // Outcome of the run: "success", "warning", "error" or anything else.
    TAVRIK_PROPERTY(QString, result, setResult, QString())
    TAVRIK_PROPERTY(QString, status, setStatus, QString())
    // Date and time of the recording, as the controller formats it.
    TAVRIK_PROPERTY(QString, dateTimeStr, setDateTimeStr, QString())
    // Duration of the run in seconds.
    TAVRIK_PROPERTY(int, duration, setDuration, 0)

public:
    // A value object: its changes are announced on the writer's thread.
    static constexpr bool notifiesOnWritersThread = true;

    ChartMetaData();
    ChartMetaData(const QString& name, const QString& result, const QString& status, const QString& dateTimeStr,
                  int duration);
    explicit ChartMetaData(const ChartMetaDataFields& fields);
    // A new parentless object with the source's five values; nothing else of
    // the QObject is copied.
    ChartMetaData(const ChartMetaData& other);
    // Takes the five values and emits nothing.
    ChartMetaData& operator=(const ChartMetaData& other);
    ~ChartMetaData() override;

    // All five values, texts case-sensitive.
    bool operator==(const ChartMetaData& other) const;
    bool operator!=(const ChartMetaData& other) const { return !(*this == other); }

    ChartMetaDataFields fields() const;

    // Objects alive in this process.
    static int liveInstances();

private:
    mutable QRecursiveMutex m_mutex;
};
