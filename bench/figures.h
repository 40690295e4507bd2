#pragma once

// Shared pieces of the benchmark program: one measured figure beside its
// floor, clocks and the resident size.

#include <QByteArray>
#include <QString>

class QQuickWindow;

#include <algorithm>
#include <memory>
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class Bridge;

struct Figure
{
    QString figure;
    double value = 0;
    double floor = 0;
    QString unit;
    // value / floor: for a rate the floor's share is what counts, so it is the same division.
    double ratio() const { return floor > 0 ? value / floor : 0; }
};

inline std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The q-quantile (0..1) of the samples, nearest rank.
inline double quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = std::size_t(q * double(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

inline double median(const std::vector<double>& samples) { return quantile(samples, 0.5); }

// A field of /proc/self/status in KiB ("VmRSS", "RssAnon", "RssFile"), 0 when it cannot be read.
long statusKiB(const char* field);
// VmRSS of this process in KiB.
long residentKiB();

// Start-up probes: run in a child process chosen by LAVORIX_BENCH_PROBE.
// Each prints "BENCH ready <ns>", "BENCH controls <ns>", "BENCH frame <ns>" (the
// first frame of its window) and "BENCH rss <KiB>" after that frame.
int runPanelProbe(int argc, char* argv[]);
int runBareProbe(int argc, char* argv[], bool withInterpreter);

// The chart page's probe (LAVORIX_BENCH_PROBE=chart): prints "BENCH figure
// <name>|<value>|<floor>|<unit>" lines.
int runChartProbe(int argc, char* argv[]);
// Figures of the chart page, measured by its probe.
std::vector<Figure> measureCharts(const QString& program);

// What the chart probe lends the measurement of the time window: the GUI
// thread's CPU clock and a wait until the window has stopped drawing.
struct ChartWindowProbe
{
    std::function<std::int64_t()> cpuNs;
    std::function<void(QQuickWindow*, int quietMs)> settle;
};
// Window changes on the page in `window` with a loaded chart, named after
// `label`: drags (and pinches, with where the time goes) with every curve
// shown beside the same with none; `show` shows the value curves and the
// others.
std::vector<Figure> measureChartWindow(QQuickWindow* window, const ChartWindowProbe& probe, const QString& label,
                                       const std::function<void(bool values, bool others)>& show, bool pinchAndSplits);

// The program under a controller that floods it (bench/floodcontroller).
std::vector<Figure> measureFloods(const QString& program);
// The program under hostile controllers, one way at a time, and the largest
// text the rich-text gate lets through.
// A power command that takes 30 s, SIGTERM 3 s into it; the display server
// ended under the panel (LAVORIX_BENCH_ONLY=surroundings alone).
std::vector<Figure> measureSurroundings(const QString& program);
std::vector<Figure> measureHostileControllers(const QString& program);
std::vector<Figure> measureGatedLayout();
// Signals and children under the hostile controller beside a plain python3
// running the same functions (the floor).
std::vector<Figure> measureSignalRoutes(const QString& program);

// One run of a bench process: `program` in a fresh folder of its own (its
// own settings and fake commands' log, the fake system commands first on
// PATH), `variables` added to its environment, its errors to `errorLog`
// (dropped when empty). Not finished when it did not end within `timeoutMs`.
// With `terminateAt`, the process gets SIGTERM once it prints a line that
// starts with it, and `terminatedNs` is the time from then until it ended.
struct BenchProcess
{
    std::int64_t startedNs = 0;
    QByteArray output;
    int exitCode = -1;
    bool finished = false;
    std::int64_t terminatedNs = -1;
    // When it was seen to end.
    std::int64_t endedNs = -1;
    // The program's settings file as it was left at the end, and the fake
    // system commands' log.
    QByteArray settings;
    QByteArray commands;
};
// `delayMs` after that line, and with `act` given, `act` runs instead of SIGTERM.
BenchProcess runBenchProcess(const QString& program, const std::map<QString, QString>& variables,
                             const QString& errorLog, int timeoutMs, const QByteArray& terminateAt = {},
                             int delayMs = 0, const std::function<void()>& act = {});
// The figures a process printed as "BENCH figure <name>|<value>|<floor>|<unit>".
std::vector<Figure> printedFigures(const QByteArray& output);

// Figures measured by starting probes of this very program.
// What a probe printed ("BENCH <name> <value>"), with the moment it was
// started; empty when it did not end within a minute. It runs offscreen;
// `variables` are added to its environment.
struct ProbeOutput
{
    std::int64_t startedNs = 0;
    std::map<QByteArray, std::int64_t> values;
    bool has(std::initializer_list<const char*> names) const
    {
        return std::all_of(names.begin(), names.end(), [this](const char* name) { return values.count(name) > 0; });
    }
};
ProbeOutput runProbeProcess(const QString& program, std::map<QString, QString> variables);
std::vector<Figure> measureStartup(const QString& program, int runs);
// One part of the panel alone in the panel's window (LAVORIX_BENCH_PROBE=part,
// LAVORIX_BENCH_PART names it): prints "BENCH load", "BENCH frame", "BENCH rss".
int runPartProbe(int argc, char* argv[]);
// What each part adds to the empty window: creation, time to the first frame, memory.
std::vector<Figure> measureStartupParts(const QString& program, int runs);
// Starts the interpreter host with the controller package on PYTHONPATH, as
// the program does, and waits for its init; null when it did not start.
std::unique_ptr<Bridge> startController();

// Figures measured in this process with the demo controller.
std::vector<Figure> measureRoads(int toggles, int writes);
