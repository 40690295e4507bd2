#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class LogCapture;
class QQuickItem;
class QTemporaryDir;

// Test-only: sets backend values that QML can only read, the way the
// controller package would. Reached in QML as the singleton `BackendControl`
// of the module `tavrik.test`.
class BackendControl : public QObject
{
    Q_OBJECT

public:
    using Setter = std::function<bool(const QVariant&)>;

    BackendControl();
    ~BackendControl() override;

    // `key` is "<Backend>.<property>", e.g. "Gui.status". Returns whether the
    // value changed; an unknown key or a value of the wrong type fails the test.
    Q_INVOKABLE bool set(const QString& key, const QVariant& value);
    // The same write made on a thread of its own, as the controller's threads
    // make it: the change signals reach QML queued. Returns once it is made.
    Q_INVOKABLE bool setFromThread(const QString& key, const QVariant& value);
    // Every value in turn, flat out from one thread: a burst of writes.
    Q_INVOKABLE void setEachFromThread(const QString& key, const QVariantList& values);

    // Wifi's scan answers as the controller gives them, from a thread of their own.
    Q_INVOKABLE void setWifiScanResults(const QVariantMap& results);
    Q_INVOKABLE void abortWifiScan();

    Q_INVOKABLE void applyItemsScale(double factor);
    Q_INVOKABLE void applyItemsScaleToDefault(double factor);

    // Gui's entry points for the controller and for start-up, as they call them.
    Q_INVOKABLE void postMessage(const QString& title, const QString& text, const QString& category);
    Q_INVOKABLE void postException(const QVariantMap& error);
    Q_INVOKABLE void question(const QString& title, const QString& text, const QVariantMap& options);
    Q_INVOKABLE void toastNotify(const QString& text, int icon, int color, int duration);
    Q_INVOKABLE void setGuiReady();

    // Shell's changelog list from maps with the entry's texts (name, date,
    // distribution, version, urgencyStr, changes), as the controller sets it.
    Q_INVOKABLE void setChangelogs(const QVariantList& entries);
    // The list rebuilt entry by entry from a thread: the first entry, the
    // first two, …, all of them, each set as a whole.
    Q_INVOKABLE void growChangelogsFromThread(const QVariantList& entries);
    // The list replaced from a thread of its own, flat out, by `first` and
    // `second` in turns, while the test goes on; stopReplacingChangelogs()
    // ends the thread with `second` set last and returns how often it set a list.
    Q_INVOKABLE void startReplacingChangelogs(const QVariantList& first, const QVariantList& second);
    Q_INVOKABLE int stopReplacingChangelogs();
    // The controller's console output, from a thread of its own as
    // append_stdout and append_stderr give it: it reaches QML queued, in order.
    Q_INVOKABLE void appendShellOutput(const QStringList& texts, bool isError);
    // ChangelogEntry objects alive in the process.
    Q_INVOKABLE int liveChangelogEntries() const;

    // Chart's catalogue from maps with an element's values (name, result,
    // status, dateTimeStr, duration), as the controller sets it.
    Q_INVOKABLE void setChartCatalogue(const QVariantList& entries);
    // Chart curves as the controller changes them, from a thread of their
    // own (the signals reach the page queued); `line` is the property name
    // ("p", "lIn", ...), points are [[x, y], ...]. Each returns once written.
    Q_INVOKABLE void addChartPoints(const QString& line, const QVariant& points);
    Q_INVOKABLE void setChartData(const QString& line, const QVariant& points);
    Q_INVOKABLE void clearChart();
    // ChartMetaData objects alive in the process.
    Q_INVOKABLE int liveChartMetaData() const;

    // A wheel event at (x, y) of `item`, delivered through its window: a
    // touchpad gives pixel deltas, a mouse wheel angle steps only.
    Q_INVOKABLE void sendWheel(QQuickItem* item, double x, double y, QPointF pixelDelta, QPointF angleDelta);

    // Actuator's manual-operation list from output names ("mvKalt", "heat1"),
    // set from a thread of its own as the controller sets it; returns once the
    // model has taken it (through its queued call).
    Q_INVOKABLE void setDoutModel(const QStringList& outputs);
    // Wifi's login data as the controller's set_login_data sends it, from a thread
    // of its own: gotLoginData arrives queued.
    Q_INVOKABLE void sendLoginData(const QString& ssid, const QString& psk);

    // Settings files from now on go to a new empty folder, removed at exit;
    // returns the folder.
    Q_INVOKABLE QString useNewConfigHome();
    // The program's INI settings file as it is named now.
    Q_INVOKABLE QString settingsFileName() const;
    Q_INVOKABLE QString readFile(const QString& path) const;
    Q_INVOKABLE bool writeFile(const QString& path, const QString& text) const;
    // What start-up takes from the settings file.
    Q_INVOKABLE void applyStoredSettings();

    // QLocale::setDefault, e.g. "de_DE"; QML's Qt.locale() follows it.
    Q_INVOKABLE void setDefaultLocale(const QString& name);

    // From now on, every log message is recorded (and still printed);
    // capturedMessages() returns them, clearCapturedMessages() starts afresh.
    Q_INVOKABLE void captureMessages();
    Q_INVOKABLE QStringList capturedMessages() const;
    Q_INVOKABLE void clearCapturedMessages();

    // Every value Gui.page took, in order, read as its change was signalled;
    // clearPageReports() starts afresh.
    Q_INVOKABLE QVariantList pageReports() const;
    // Called by the recorder that the runner connects to Gui.pageChanged first
    // of every handler (main.cpp).
    Q_INVOKABLE void recordPage(int page);
    Q_INVOKABLE void clearPageReports();

private:
    const Setter* setterFor(const QString& key) const;

    QHash<QString, Setter> m_setters;
    mutable QMutex m_pageReportsMutex;
    QVariantList m_pageReports;
    std::unique_ptr<LogCapture> m_capture;
    std::vector<std::unique_ptr<QTemporaryDir>> m_configHomes;
    std::thread m_replacer;
    std::atomic_bool m_stopReplacing = false;
    std::atomic_int m_replacements = 0;
};
