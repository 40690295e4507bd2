/*
 * Runs the panel under test from outside it. start() launches Xvfb, reads the display number it
 * picked, and then starts the probed panel binary on that display; the panel's environment names
 * the call-record file and the probe's local socket, and start() polls until that socket connects.
 * find, withText, waitForRest, markupTexts and shot each send one JSON line through ask(), which
 * numbers the request and waits for the answer with the same serial. Pointer and key input goes
 * through xdotool on the same display, and controller calls are read back from the JSON-lines
 * record file, starting at the byte offset that mark() saved. Every wait bound passes through
 * scaled().
 */
#include "paneldriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>

namespace {

// Bounds both Xvfb writing its display number and the probe socket accepting a connection; until()
// scales it.
constexpr int startTimeoutMs = 30000;
// Bounds each ask() round trip, scaled inside ask().
constexpr int askTimeoutMs = 10000;

// An unset variable gives an empty string, so a missing binary path makes the later start fail
// instead of throwing.
QString attribute(const QString& name)
{
    return qEnvironmentVariable(name.toUtf8().constData());
}

// The child ends with the test: a test that is aborted (its watchdog, a
// timeout) leaves no panel or X server behind to hold the single-instance
// socket for the next one.
void endWithTheTest(QProcess& process)
{
    // The modifier runs in the child between fork and exec, so the kernel sends the child SIGKILL
    // once its parent ends.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

// The factor is read once per process; an unset, non-numeric or below-1 value gives 1.0. Example:
// a factor of 2.5 turns 10000 into 25000, and 1.5 turns 3 into 4 because the product is truncated.
int PanelDriver::scaled(int ms)
{
    static const double scale = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("LAVORIX_TEST_TIME_SCALE").toDouble(&ok);
        return ok && value >= 1 ? value : 1.0;
    }();
    return static_cast<int>(ms * scale);
}

PanelDriver::~PanelDriver()
{
    stop();
}

bool PanelDriver::start(const QString& workDir, const QSize& screen, QString* error)
{
    m_workDir = workDir;
    // Both files are removed so that calls and log lines from an earlier run in the same folder do
    // not count for this one.
    m_record = QDir(workDir).filePath(QStringLiteral("calls.jsonl"));
    m_log = QDir(workDir).filePath(QStringLiteral("panel.log"));
    QFile::remove(m_record);
    QFile::remove(m_log);

    // The server picks a free display and writes its number to our pipe.
    endWithTheTest(m_xvfb);
    // With -displayfd 1, Xvfb writes the display number it chose to its standard output, which is
    // the pipe this QProcess reads.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-dpi"),
                  QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // The display number arrives as one line, so canReadLine() tells that Xvfb is ready; on
    // failure the message carries Xvfb's standard error.
    if (!m_xvfb.waitForStarted() || !until([this] { return m_xvfb.canReadLine(); }, startTimeoutMs)) {
        *error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_xvfb.readAllStandardError());
        return false;
    }
    // For example, the line "99\n" gives ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine().trimmed());

    // A socket path may not be longer than about 100 bytes: not in the build folder.
    const QString probeSocket = QDir::temp().filePath(
        QStringLiteral("lavorix-probe-%1.sock").arg(QCoreApplication::applicationPid()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LAVORIX_RECORD"), m_record);
    env.insert(QStringLiteral("LAVORIX_PROBE_SOCKET"), probeSocket);
    m_panel.setProcessEnvironment(env);
    m_panel.setWorkingDirectory(workDir);
    // Merged channels with one output file send both stdout and stderr to panel.log, which log(),
    // logTail() and sanitizerReport() read.
    m_panel.setProcessChannelMode(QProcess::MergedChannels);
    m_panel.setStandardOutputFile(m_log);
    endWithTheTest(m_panel);
    m_panel.start(attribute(QStringLiteral("LAVORIX_PROBED_BIN")), {});
    if (!m_panel.waitForStarted()) {
        *error = QStringLiteral("the panel did not start");
        return false;
    }
    // The condition also returns true once the panel has stopped running, so a panel that dies
    // early ends the wait at once instead of after the whole 30 s. Each attempt waits up to 100 ms
    // for the connection.
    const bool probed = until(
        [&] {
            if (m_panel.state() != QProcess::Running)
                return true;
            m_probe.connectToServer(probeSocket);
            return m_probe.waitForConnected(100);
        },
        startTimeoutMs);
    // probed can be true while the socket is unconnected; this is the case where the panel exited
    // during the wait.
    if (!probed || m_probe.state() != QLocalSocket::ConnectedState) {
        *error = QStringLiteral("the panel's probe did not answer; the panel's log ends:\n") + logTail();
        return false;
    }
    return true;
}

// No display, record file or probe is set up here, so find, ask, input and calls are not usable
// after this start.
bool PanelDriver::startOffscreen(const QString& workDir, QString* error)
{
    m_workDir = workDir;
    m_log = QDir(workDir).filePath(QStringLiteral("panel.log"));
    m_output = QDir(workDir).filePath(QStringLiteral("panel.out"));
    QFile::remove(m_log);
    QFile::remove(m_output);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_panel.setProcessEnvironment(env);
    m_panel.setWorkingDirectory(workDir);
    // Separate channels keep the program's standard output in panel.out, apart from the standard
    // error kept in panel.log.
    m_panel.setProcessChannelMode(QProcess::SeparateChannels);
    m_panel.setStandardOutputFile(m_output);
    m_panel.setStandardErrorFile(m_log);
    endWithTheTest(m_panel);
    m_panel.start(attribute(QStringLiteral("LAVORIX_BIN")), {});
    if (!m_panel.waitForStarted()) {
        *error = QStringLiteral("the panel did not start");
        return false;
    }
    return true;
}

// The panel ends before its display, so it ends through SIGTERM rather than through losing the X
// server. The panel's bound is scaled, but Xvfb's fixed 5 s bound is not.
void PanelDriver::stop()
{
    m_probe.abort();
    if (m_panel.state() != QProcess::NotRunning) {
        // SIGTERM ends the panel as closing its window does.
        m_panel.terminate();
        if (!m_panel.waitForFinished(scaled(20000))) {
            m_panel.kill();
            m_panel.waitForFinished();
        }
    }
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
    }
}

// A raw kill() can send any signal, whereas QProcess offers only SIGTERM and SIGKILL. A signal the
// panel dies of shows up later as a crash exit.
void PanelDriver::sendSignal(int signal)
{
    if (m_panel.state() != QProcess::NotRunning)
        ::kill(pid_t(m_panel.processId()), signal);
}

// Only Xvfb is ended; the panel keeps running, so a test can watch how it handles losing its
// display.
void PanelDriver::endDisplay()
{
    m_probe.abort();
    m_xvfb.terminate();
    if (!m_xvfb.waitForFinished(5000)) {
        m_xvfb.kill();
        m_xvfb.waitForFinished();
    }
}

// Example: with ms 3000 and a factor of 2, the panel has 6 s to exit after SIGTERM. A kill after
// that, an earlier end, or a crash exit all give nullopt.
std::optional<int> PanelDriver::terminate(int ms)
{
    m_probe.abort();
    if (m_panel.state() == QProcess::NotRunning)
        return std::nullopt;
    m_panel.terminate();
    if (!m_panel.waitForFinished(scaled(ms))) {
        m_panel.kill();
        m_panel.waitForFinished();
        return std::nullopt;
    }
    if (m_panel.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_panel.exitCode();
}

// until() scales ms. A crash exit gives nullopt even when the process has ended.
std::optional<int> PanelDriver::waitForExit(int ms)
{
    if (!until([this] { return m_panel.state() == QProcess::NotRunning; }, ms)
        || m_panel.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_panel.exitCode();
}

QString PanelDriver::log() const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

QByteArray PanelDriver::standardOutput() const
{
    QFile output(m_output);
    return output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
}

// Only the last 3000 characters are kept, enough for a failure message.
QString PanelDriver::logTail() const { return log().right(3000); }

// The marks are tried in this order, so an AddressSanitizer error wins over a "runtime error:"
// that comes earlier in the log. The excerpt starts at the beginning of the mark's line; if no
// newline precedes it, lastIndexOf gives -1 and the excerpt starts at 0. Example: a mark at 120
// with a newline at 100 starts the excerpt at 101.
QString PanelDriver::sanitizerReport() const
{
    const QString all = log();
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        const qsizetype at = all.indexOf(QLatin1String(mark));
        if (at >= 0)
            return all.mid(std::max<qsizetype>(0, all.lastIndexOf(QLatin1Char('\n'), at) + 1), 3000);
    }
    return {};
}

// Returns an empty object when the socket is not connected or no answer with this serial arrives
// within the scaled 10 s; callers treat missing fields as false, zero or empty.
QJsonObject PanelDriver::ask(const QJsonObject& request)
{
    if (m_probe.state() != QLocalSocket::ConnectedState)
        return {};
    const qint64 serial = ++m_serial;
    QJsonObject numbered = request;
    numbered.insert("serial", serial);
    m_probe.write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    m_probe.flush();
    QElapsedTimer waited;
    waited.start();
    const int bound = scaled(askTimeoutMs);
    while (waited.elapsed() < bound) {
        while (m_probe.canReadLine()) {
            // Answers to earlier requests that came after their wait ended are skipped.
            const QJsonObject answer = QJsonDocument::fromJson(m_probe.readLine()).object();
            // A line that does not parse yields an empty object whose serial reads as 0, so it is
            // skipped as well.
            if (answer.value("serial").toInteger() == serial)
                return answer;
        }
        // Blocks at most 100 ms, so the elapsed bound is checked regularly even when no data
        // comes.
        m_probe.waitForReadyRead(100);
    }
    return {};
}

// Missing fields fall back to false, 0 or empty. Sizes are rounded with qRound, so 10.5 becomes
// 11, and rect is built from the top-left corner plus that rounded size.
QList<PanelDriver::Item> PanelDriver::items(const QJsonObject& answer)
{
    QList<Item> items;
    for (const QJsonValue& value : answer.value("items").toArray()) {
        const QJsonObject o = value.toObject();
        Item item;
        item.shown = o.value("shown").toBool();
        item.visible = o.value("visible").toBool();
        item.enabled = o.value("enabled").toBool();
        item.centre = QPoint(o.value("x").toInt(), o.value("y").toInt());
        item.size = QSize(qRound(o.value("width").toDouble()), qRound(o.value("height").toDouble()));
        item.rect = QRect(QPoint(o.value("left").toInt(), o.value("top").toInt()), item.size);
        item.text = o.value("text").toString();
        for (const QJsonValue& text : o.value("texts").toArray())
            item.texts << text.toString();
        for (const QJsonValue& text : o.value("markup").toArray())
            item.markup << text.toString();
        for (const QJsonValue& value : o.value("scene").toArray()) {
            const QJsonObject text = value.toObject();
            item.scene << SceneText {text.value("text").toString(), text.value("markup").toBool(),
                                     QRect(text.value("x").toInt(), text.value("y").toInt(),
                                           qRound(text.value("width").toDouble()),
                                           qRound(text.value("height").toDouble()))};
        }
        item.props = o.value("props").toObject();
        item.inPopup = o.value("popup").toBool();
        item.window = o.value("window").toString();
        items << item;
    }
    return items;
}

QList<PanelDriver::Item> PanelDriver::find(const QString& name, const QString& part, const QStringList& props)
{
    // The part and props are always sent, empty when not given.
    return items(ask({{"find", name}, {"part", part}, {"props", QJsonArray::fromStringList(props)}}));
}

QList<PanelDriver::Item> PanelDriver::withText(const QString& text)
{
    return items(ask({{"text", text}}));
}

std::optional<PanelDriver::Item> PanelDriver::shownItem(const QString& name, const QString& part,
                                                        const QStringList& props)
{
    // Returns the first shown item in the probe's answer order.
    for (const Item& item : find(name, part, props)) {
        if (item.shown)
            return item;
    }
    return std::nullopt;
}

bool PanelDriver::xdo(const QStringList& arguments)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // Succeeds only when xdotool exits normally with code 0 within a fixed, unscaled 10 s.
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool PanelDriver::click(const QPoint& at)
{
    // Button 1 is the left button.
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// The centre counts as settled only when two looks in a row give the same point, so the first look
// never settles. A look that finds no shown, enabled item resets previous to nothing. When
// settled, previous equals the current centre.
std::optional<QPoint> PanelDriver::restingCentre(const std::function<QList<Item>()>& candidates, int ms)
{
    std::optional<QPoint> previous;
    const bool still = until(
        [&] {
            std::optional<QPoint> now;
            for (const Item& item : candidates()) {
                if (item.shown && item.enabled) {
                    now = item.centre;
                    break;
                }
            }
            const bool settled = now && previous == now;
            previous = now;
            return settled;
        },
        ms);
    return still ? previous : std::nullopt;
}

bool PanelDriver::press(const QPoint& at)
{
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "mousedown", "1"});
}

bool PanelDriver::release()
{
    return xdo({"mouseup", "1"});
}

bool PanelDriver::wheel(const QPoint& at, bool down, int notches)
{
    // In X, button 5 scrolls down and button 4 scrolls up; the 30 ms delay spaces out the notches.
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                QString::number(notches), "--delay", "30", down ? "5" : "4"});
}

bool PanelDriver::type(const QString& text)
{
    // The 40 ms gap between keystrokes spaces the key events out.
    return xdo({"type", "--delay", "40", text});
}

// A look settles only with a non-empty signature that equals the previous one and an empty moving
// list, so a failed ask() never counts as rest and the first look never settles. Example with
// noFrames and frames a, b, b, b, b: quiet runs 0, 0, 1, 2, 3, so the fifth look is the first that
// can settle.
bool PanelDriver::waitForRest(int ms, QString* moving, bool noFrames)
{
    // A busy machine may leave the render thread without a frame for one
    // look while a fade runs: the frames hold for a few looks in a row.
    constexpr int quietLooks = 3;
    QString previous;
    QString previousFrames;
    int quiet = 0;
    QStringList still;
    const bool rest = until(
        [&] {
            const QJsonObject answer = ask({{"rest", true}});
            still.clear();
            for (const QJsonValue& what : answer.value("moving").toArray())
                still << what.toString();
            const QString signature = answer.value("signature").toString();
            const QString frames = answer.value("frames").toString();
            if (signature != previous)
                still << QStringLiteral("items still changing place or size");
            quiet = frames == previousFrames ? quiet + 1 : 0;
            if (noFrames && quiet < quietLooks)
                still << QStringLiteral("frames still being drawn");
            const bool settled = !signature.isEmpty() && still.isEmpty();
            previous = signature;
            previousFrames = frames;
            return settled;
        },
        ms);
    // moving gets what the last look reported, not everything seen during the wait.
    if (!rest && moving)
        *moving = still.join(QStringLiteral(", "));
    return rest;
}

QStringList PanelDriver::markupTexts()
{
    QStringList texts;
    for (const QJsonValue& text : ask({{"markup", true}}).value("markup").toArray())
        texts << text.toString();
    return texts;
}

bool PanelDriver::shot(const QString& file)
{
    // A missing or false "saved", including an empty answer, gives false.
    return ask({{"shot", file}}).value("saved").toBool();
}

// xwd's output is piped into the python3 converter named by LAVORIX_XWD2PNG, which receives the
// target file. Success needs both processes to finish within 20 s and the converter to exit with
// 0.
bool PanelDriver::rootShot(const QString& file)
{
    // The whole screen as the X server holds it, every window included.
    QProcess xwd;
    QProcess png;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    xwd.setProcessEnvironment(env);
    xwd.setStandardOutputProcess(&png);
    png.start(QStringLiteral("python3"), {attribute(QStringLiteral("LAVORIX_XWD2PNG")), file});
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    return xwd.waitForFinished(20000) && png.waitForFinished(20000) && png.exitCode() == 0;
}

void PanelDriver::mark()
{
    // The offset is in bytes, and a record file that does not exist yet gives 0.
    m_mark = QFileInfo(m_record).size();
}

QList<PanelDriver::Call> PanelDriver::calls() const
{
    return callsFrom(m_mark);
}

QList<PanelDriver::Call> PanelDriver::allCalls() const
{
    return callsFrom(0);
}

// A missing file or an offset past its end gives an empty list. A line that does not parse still
// yields a Call, with empty strings and an undefined payload.
QList<PanelDriver::Call> PanelDriver::callsFrom(qint64 offset) const
{
    QFile file(m_record);
    QList<Call> calls;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return calls;
    while (!file.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        calls << Call {line.value("function").toString(), line.value("enum").toString(), line.value("payload")};
    }
    return calls;
}

// The condition is checked before the clock is compared, so a condition that holds at once returns
// true immediately, and the last check comes just before the timeout. qWait processes events
// between looks, which is what lets process states and socket data update.
bool PanelDriver::until(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer waited;
    waited.start();
    const int bound = scaled(ms);
    while (!condition()) {
        if (waited.elapsed() > bound)
            return false;
        QTest::qWait(30);
    }
    return true;
}
