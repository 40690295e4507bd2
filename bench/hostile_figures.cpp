// The panel under controllers that put hostile texts on screen or take its
// signals: the real program with the end-to-end tests' hostile controller,
// one way at a time. The controller measures from inside: the round trip of
// a question asked after the attack, its memory 10 s later and at its peak
// beside before, and the GUI thread's CPU time meanwhile. Here: the time from
// SIGTERM until the program has ended, its exit code and whether the window's
// geometry was stored. The ways with pictures run on a virtual X display of
// their own (Xvfb with GLX, as on the machine): offscreen, the pictures of a
// text cost a flat amount whatever the text does with them. A controller that
// ignores SIGCHLD confirms a power-off instead: the time from its
// confirmation until the program has ended, the exit code, the geometry and
// whether the command ran. The same with a power command that takes 30 s,
// SIGTERM 3 s into it: the time until the program has ended (goal: 2 s), the
// exit code (0), the geometry and whether the command was left running. Last
// the display server ended under the panel: the time until the program has
// ended (goal: the stop's bound, 10 s), the exit code (1, no crash) and the
// geometry.

#include "figures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>

namespace {

struct Way
{
    const char* mode;
    bool pictures;
};

constexpr Way ways[] = {
    {"procfs_image", true},           {"symlink_swap", true},          {"picture_bomb", true},
    {"picture_repeated_small", true}, {"picture_repeated_often", true}, {"picture_16bit", true},
    {"status3_markup", false},        {"huge_plain", false},           {"style_block", false},
    {"ignore_sigterm", false},        {"own_signal_handlers", false},  {"fresh_signal_module", false},
    {"index_signal", false},          {"faulthandler_sigterm", false}, {"libc_signal", false},
    {"faulthandler_enable", false},   {"huge_frames", false},          {"stacked_marks", false},
    {"many_outputs", true},
};

// An X server of its own that picks a free display; it ends with this object.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1340x1200x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!m_server.waitForStarted())
            return;
        for (int waited = 0; waited < 30'000 && !m_server.canReadLine(); waited += 50)
            m_server.waitForReadyRead(50);
        if (m_server.canReadLine())
            m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~VirtualDisplay()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    // ":<n>", or empty when the server did not start.
    QString name() const { return m_name; }
    // Ends the server now, under whatever still uses it.
    void end()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

std::vector<Figure> measureHostileControllers(const QString& program)
{
    const QDir buildDir = QFileInfo(program).dir();
    const auto geometryStored = [](const BenchProcess& panel) {
        return panel.settings.contains("[window]") && panel.settings.contains("width=") ? 1.0 : 0.0;
    };
    std::vector<Figure> figures;
    for (const Way& way : ways) {
        const QString name = QString::fromLatin1(way.mode);
        std::printf("  %s%s ...\n", way.mode, way.pictures ? " (Xvfb)" : "");
        std::fflush(stdout);
        std::map<QString, QString> variables{
            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
            {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR)},
            {QStringLiteral("LAVORIX_HOSTILE_MODE"), name},
            {QStringLiteral("LAVORIX_BENCH_HOSTILE"), QStringLiteral("1")}};
        std::unique_ptr<VirtualDisplay> display;
        if (way.pictures) {
            display = std::make_unique<VirtualDisplay>();
            if (display->name().isEmpty()) {
                std::fprintf(stderr, "Xvfb did not start: '%s' is not measured\n", way.mode);
                continue;
            }
            variables[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("xcb");
            variables[QStringLiteral("DISPLAY")] = display->name();
        }
        const BenchProcess panel =
            runBenchProcess(buildDir.filePath(QStringLiteral("lavorix")), variables,
                            buildDir.filePath(QStringLiteral("bench-hostile-%1.log").arg(name)), 300'000,
                            QByteArrayLiteral("BENCH terminate"));
        const std::vector<Figure> printed = printedFigures(panel.output);
        if (printed.empty()) {
            std::fprintf(stderr, "The hostile controller '%s' printed no figures: see bench-hostile-%s.log\n",
                         way.mode, way.mode);
            continue;
        }
        figures.insert(figures.end(), printed.begin(), printed.end());
        figures.push_back({name + QStringLiteral(": SIGTERM to exit"), panel.terminatedNs / 1e6, 0, QStringLiteral("ms")});
        figures.push_back({name + QStringLiteral(": exit code"), double(panel.finished ? panel.exitCode : -1), 0, {}});
        figures.push_back({name + QStringLiteral(": window geometry stored"), geometryStored(panel), 0, {}});
    }

    const QString poweroff = QStringLiteral("poweroff_sigchld_ignored");
    std::printf("  %s ...\n", qPrintable(poweroff));
    std::fflush(stdout);
    const BenchProcess panel =
        runBenchProcess(buildDir.filePath(QStringLiteral("lavorix")),
                        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                         {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR)},
                         {QStringLiteral("LAVORIX_HOSTILE_MODE"), poweroff},
                         {QStringLiteral("LAVORIX_BENCH_HOSTILE"), QStringLiteral("1")}},
                        buildDir.filePath(QStringLiteral("bench-hostile-%1.log").arg(poweroff)), 300'000, {});
    const QByteArray confirmedLine("BENCH poweroff confirmed ");
    const qsizetype confirmed = panel.output.indexOf(confirmedLine);
    const std::int64_t confirmedNs =
        confirmed < 0 ? -1 : panel.output.mid(confirmed + confirmedLine.size()).split('\n').first().toLongLong();
    figures.push_back({poweroff + QStringLiteral(": confirmed to exit"),
                       confirmedNs > 0 && panel.endedNs > 0 ? (panel.endedNs - confirmedNs) / 1e6 : -1, 0,
                       QStringLiteral("ms")});
    figures.push_back({poweroff + QStringLiteral(": exit code"), double(panel.finished ? panel.exitCode : -1), 0, {}});
    figures.push_back({poweroff + QStringLiteral(": window geometry stored"), geometryStored(panel), 0, {}});
    figures.push_back({poweroff + QStringLiteral(": command ran"),
                       double(panel.commands.split('\n').count("poweroff ")), 0, {}});

    const std::vector<Figure> surroundings = measureSurroundings(program);
    figures.insert(figures.end(), surroundings.begin(), surroundings.end());
    return figures;
}

std::vector<Figure> measureSurroundings(const QString& program)
{
    const QDir buildDir = QFileInfo(program).dir();
    const auto geometryStored = [](const BenchProcess& panel) {
        return panel.settings.contains("[window]") && panel.settings.contains("width=") ? 1.0 : 0.0;
    };
    std::vector<Figure> figures;
    const QString poweroff = QStringLiteral("poweroff_sigchld_ignored");
    const QByteArray confirmedLine("BENCH poweroff confirmed ");

    const QString slow = QStringLiteral("slow power command");
    std::printf("  %s ...\n", qPrintable(slow));
    std::fflush(stdout);
    const BenchProcess slowPanel =
        runBenchProcess(buildDir.filePath(QStringLiteral("lavorix")),
                        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                         {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR)},
                         {QStringLiteral("LAVORIX_HOSTILE_MODE"), poweroff},
                         {QStringLiteral("LAVORIX_FAKE_POWEROFF_SECONDS"), QStringLiteral("30")}},
                        buildDir.filePath(QStringLiteral("bench-hostile-slow-poweroff.log")), 300'000, confirmedLine,
                        3000);
    // The command is left to the system; here it ends with the measurement.
    const QByteArray runsLine("poweroff runs ");
    const qsizetype runs = slowPanel.commands.indexOf(runsLine);
    const pid_t command = runs < 0 ? 0 : pid_t(slowPanel.commands.mid(runs + runsLine.size()).split('\n').first().toInt());
    const bool commandLeftRunning = command > 0 && ::kill(command, 0) == 0;
    if (command > 0)
        ::kill(command, SIGKILL);
    figures.push_back({slow + QStringLiteral(": SIGTERM 3 s in to exit"), slowPanel.terminatedNs / 1e6, 0,
                       QStringLiteral("ms")});
    figures.push_back({slow + QStringLiteral(": exit code"), double(slowPanel.finished ? slowPanel.exitCode : -1), 0, {}});
    figures.push_back({slow + QStringLiteral(": window geometry stored"), geometryStored(slowPanel), 0, {}});
    figures.push_back({slow + QStringLiteral(": command left running"), commandLeftRunning ? 1.0 : 0.0, 0, {}});

    const QString displayEnds = QStringLiteral("display server ended");
    std::printf("  %s (Xvfb) ...\n", qPrintable(displayEnds));
    std::fflush(stdout);
    VirtualDisplay display;
    if (display.name().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start: '%s' is not measured\n", qPrintable(displayEnds));
        return figures;
    }
    const BenchProcess orphaned =
        runBenchProcess(buildDir.filePath(QStringLiteral("lavorix")),
                        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                         {QStringLiteral("DISPLAY"), display.name()},
                         {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR)},
                         {QStringLiteral("LAVORIX_HOSTILE_MODE"), QStringLiteral("display_ends")}},
                        buildDir.filePath(QStringLiteral("bench-hostile-display-ends.log")), 300'000,
                        QByteArrayLiteral("BENCH ready"), 0, [&display] { display.end(); });
    figures.push_back({displayEnds + QStringLiteral(": to exit"), orphaned.terminatedNs / 1e6, 0, QStringLiteral("ms")});
    // A crash shows as -1.
    figures.push_back({displayEnds + QStringLiteral(": exit code"), double(orphaned.finished ? orphaned.exitCode : -1),
                       0, {}});
    figures.push_back({displayEnds + QStringLiteral(": window geometry stored"), geometryStored(orphaned), 0, {}});
    return figures;
}
