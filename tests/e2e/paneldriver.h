#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Drives the panel program from outside, as an operator does: a virtual X
// display of its own, pointer and keys through the X server (xdotool), the
// item probe for what the panel shows and the recording controller's file
// for what the controller received.
class PanelDriver
{
public:
    // One text of a chart view's own scene (title, axis titles and labels).
    struct SceneText
    {
        QString text; // as shown: an image as U+FFFC
        bool markup = false; // drawn as markup
        QRect rect; // on the screen
    };

    // What the probe saw of one item.
    struct Item
    {
        bool shown = false; // visible, in its window and not clipped away
        bool visible = false; // visible, maybe scrolled out of sight
        bool enabled = false;
        QPoint centre; // on the screen
        QSize size;
        QRect rect; // on the screen, rounded to whole pixels
        QString text; // its own
        QStringList texts; // its own and its shown descendants'
        QStringList markup; // those of them drawn as markup or with '&' as a shortcut mark
        QList<SceneText> scene; // a chart view's own texts, also among `texts`
        QJsonObject props;
        bool inPopup = false;
        QString window;

        bool shows(const QString& part) const { return texts.join(QLatin1Char('\n')).contains(part); }
    };

    // One call the controller received.
    struct Call
    {
        QString function;
        QString key; // e.g. "WifiActionEnum.Scan"
        QJsonValue payload;
    };

    ~PanelDriver();

    // Starts the display and the panel; false with `error` set when either fails.
    bool start(const QString& workDir, const QSize& screen, QString* error);
    // Starts the program as shipped (LAVORIX_BIN) offscreen, with neither a
    // display nor the probe: its standard error is the log, its standard
    // output a file of its own (standardOutput()).
    bool startOffscreen(const QString& workDir, QString* error);
    void stop();
    // Ends the panel with SIGTERM; its exit code, or nothing when it did not
    // end by itself within `ms` (it is killed then) or crashed.
    std::optional<int> terminate(int ms);
    bool running() const { return m_panel.state() == QProcess::Running; }
    // Sends the signal to the panel and returns at once.
    void sendSignal(int signal);
    // Ends the X server under the running panel.
    void endDisplay();
    // Whether the panel ended by a signal (after waitForExit).
    bool endedBySignal() const { return m_panel.exitStatus() == QProcess::CrashExit; }
    qint64 pid() const { return m_panel.processId(); }
    // Waits until the panel has ended by itself: its exit code, or nothing
    // when it crashed or still runs after `ms`.
    std::optional<int> waitForExit(int ms);
    QString display() const { return m_display; }
    QString log() const;
    // What an offscreen start wrote to its standard output.
    QByteArray standardOutput() const;
    QString logTail() const;
    // The first lines of a sanitizer's report in the panel's log, if any.
    QString sanitizerReport() const;

    // Every item of that objectName (or with that own text), optionally a
    // part of it reached through properties ("spinBox.up.indicator").
    QList<Item> find(const QString& name, const QString& part = {}, const QStringList& props = {});
    QList<Item> withText(const QString& text);
    std::optional<Item> shownItem(const QString& name, const QString& part = {}, const QStringList& props = {});
    QJsonObject ask(const QJsonObject& request);

    // Input through the X server.
    bool xdo(const QStringList& arguments);
    bool click(const QPoint& at);
    // The centre of the first shown and enabled item of `candidates` once it
    // stands still (a list that opens or a page that scrolls moves its items
    // for a while); nothing when none does within `ms`.
    static std::optional<QPoint> restingCentre(const std::function<QList<Item>()>& candidates, int ms);
    bool press(const QPoint& at);
    bool release();
    bool wheel(const QPoint& at, bool down, int notches);
    bool type(const QString& text);

    // Waits until nothing in the panel's windows moves any more: no view
    // scrolls, no transition or animation runs, every item stands where it
    // stood at the previous look, and with `noFrames` no frame was drawn
    // since then either (the scene graph's own animations, such as a
    // button's ripple or hover fade, have ended too; a page whose content
    // changes all the time never gets there). False with `moving` set to
    // what still moved.
    bool waitForRest(int ms, QString* moving = nullptr, bool noFrames = false);
    // Every shown text drawn as markup or with '&' as a shortcut mark.
    QStringList markupTexts();

    bool shot(const QString& file);
    bool rootShot(const QString& file);

    // Calls received since `mark()`.
    void mark();
    QList<Call> calls() const;
    QList<Call> allCalls() const;

    // Polls until `condition` holds or `ms` have passed.
    static bool until(const std::function<bool()>& condition, int ms);

    // Every bound the driver waits on, times LAVORIX_TEST_TIME_SCALE (at
    // least 1): a sanitizer build runs the program several times slower.
    static int scaled(int ms);

private:
    static QList<Item> items(const QJsonObject& answer);
    QList<Call> callsFrom(qint64 offset) const;

    QProcess m_xvfb;
    QProcess m_panel;
    QLocalSocket m_probe;
    QString m_display;
    QString m_workDir;
    QString m_record;
    QString m_log;
    QString m_output;
    qint64 m_mark = 0;
    qint64 m_serial = 0;
};
