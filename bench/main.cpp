// The benchmark program: start-up, the road of one request, writes from
// Python and memory, each beside a floor measured the same way here and now.
// Prints one table and writes it to bench.json in the build folder.
//
// Started with LAVORIX_BENCH_PROBE set, it is one of the start-up probes instead;
// with LAVORIX_BENCH_ONLY=startup it measures start-up alone, with
// LAVORIX_BENCH_ONLY=floods the panel under the flooding controller alone,
// with LAVORIX_BENCH_ONLY=chart the chart page alone, with
// LAVORIX_BENCH_ONLY=hostile the largest gated texts and the panel under
// hostile controllers alone, with LAVORIX_BENCH_ONLY=surroundings a slow
// power command and the display server ended under the panel alone.

#include "figures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The number of starts per start-up figure, passed to measureStartup and printed in the progress
// line.
constexpr int startupRuns = 10;
constexpr int partRuns = 5;
// Passed to measureRoads as its counts of toggles and of writes from Python.
constexpr int toggles = 10'000;
constexpr int pythonWrites = 200'000;

// Everything the program logs while the roads are measured goes to a file:
// the log lines cost the same, and the table stays readable.
class LogToFile
{
public:
    explicit LogToFile(const QString& path)
    {
        // Flushing first sends anything still buffered to the terminal rather than into the log.
        std::fflush(stdout);
        std::fflush(stderr);
        // Copies of the original descriptors, kept so the destructor can put them back.
        m_stdout = dup(STDOUT_FILENO);
        m_stderr = dup(STDERR_FILENO);
        // The log is truncated on each run; both stdout and stderr point at it after the dup2
        // calls, so the descriptor from open is no longer needed and is closed.
        const int log = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        close(log);
    }
    ~LogToFile()
    {
        // Flushing before the restore makes output buffered during the measurement land in the
        // log, not on the terminal.
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_stdout, STDOUT_FILENO);
        dup2(m_stderr, STDERR_FILENO);
        // After dup2 the saved copies are redundant; closing them avoids leaking two descriptors
        // per LogToFile.
        close(m_stdout);
        close(m_stderr);
    }

private:
    int m_stdout;
    int m_stderr;
};

// The name column is at least 32 characters wide and grows to the longest figure name, so a
// 40-character name makes every row 40 wide; value and floor get one decimal, the ratio two.
void printTable(const std::vector<Figure>& figures)
{
    int width = 32;
    for (const Figure& f : figures)
        width = std::max(width, int(f.figure.size()));
    std::printf("%-*s %14s %14s %8s  %s\n", width, "figure", "value", "floor", "ratio", "unit");
    for (const Figure& f : figures)
        std::printf("%-*s %14.1f %14.1f %8.2f  %s\n", width, qPrintable(f.figure), f.value, f.floor, f.ratio(),
                    qPrintable(f.unit));
    std::fflush(stdout);
}

// Returns false when the file cannot be opened or the write puts out no bytes; each figure becomes
// one object with the same five fields as the table.
bool writeJson(const std::vector<Figure>& figures, const QString& path)
{
    QJsonArray list;
    for (const Figure& f : figures)
        list.append(QJsonObject{{"figure", f.figure}, {"value", f.value}, {"floor", f.floor},
                                {"ratio", f.ratio()}, {"unit", f.unit}});
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QJsonDocument(list).toJson()) > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Probe runs return before the offscreen platform is forced and before any QApplication
    // exists, so each probe sets up its own application.
    const QByteArray probe = qgetenv("LAVORIX_BENCH_PROBE");
    if (probe == "panel")
        return runPanelProbe(argc, argv);
    if (probe == "part")
        return runPartProbe(argc, argv);
    if (probe == "chart")
        return runChartProbe(argc, argv);
    if (probe == "bare" || probe == "bare-python")
        return runBareProbe(argc, argv, probe == "bare-python");

    // Set before QApplication is constructed, since the platform plugin is chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString buildDir = QCoreApplication::applicationDirPath();
    const QByteArray only = qgetenv("LAVORIX_BENCH_ONLY");
    // Each single mode prints its own table and exits 1 when it got no figures.
    if (only == "floods") {
        const std::vector<Figure> floods = measureFloods(QCoreApplication::applicationFilePath());
        printTable(floods);
        return floods.empty() ? 1 : 0;
    }
    if (only == "hostile") {
        std::vector<Figure> hostile = measureGatedLayout();
        const std::vector<Figure> controllers = measureHostileControllers(QCoreApplication::applicationFilePath());
        hostile.insert(hostile.end(), controllers.begin(), controllers.end());
        const std::vector<Figure> signalRoutes = measureSignalRoutes(QCoreApplication::applicationFilePath());
        hostile.insert(hostile.end(), signalRoutes.begin(), signalRoutes.end());
        printTable(hostile);
        // Only the controllers' figures decide the exit code here; empty gated-layout or signal
        // figures still exit 0.
        return controllers.empty() ? 1 : 0;
    }
    if (only == "signals") {
        const std::vector<Figure> signalRoutes = measureSignalRoutes(QCoreApplication::applicationFilePath());
        printTable(signalRoutes);
        return signalRoutes.empty() ? 1 : 0;
    }
    if (only == "surroundings") {
        const std::vector<Figure> surroundings = measureSurroundings(QCoreApplication::applicationFilePath());
        printTable(surroundings);
        return surroundings.empty() ? 1 : 0;
    }
    if (only == "chart") {
        const std::vector<Figure> charts = measureCharts(QCoreApplication::applicationFilePath());
        printTable(charts);
        return charts.empty() ? 1 : 0;
    }

    std::printf("Measuring start-up (%d starts each) ...\n", startupRuns);
    std::fflush(stdout);
    std::vector<Figure> figures = measureStartup(QCoreApplication::applicationFilePath(), startupRuns);
    std::printf("Measuring the parts of the panel (%d starts each) ...\n", partRuns);
    std::fflush(stdout);
    const std::vector<Figure> startupParts = measureStartupParts(QCoreApplication::applicationFilePath(), partRuns);
    // Inserting before the last element keeps measureStartup's final figure at the end of the
    // table; every later insert does the same.
    figures.insert(figures.end() - 1, startupParts.begin(), startupParts.end());
    // LAVORIX_BENCH_ONLY=startup: the start-up figures alone, for quick turns.
    if (only == "startup") {
        printTable(figures);
        return 0;
    }

    std::printf("Measuring the request road (%d toggles) and Python writes (%d) ...\n", toggles, pythonWrites);
    std::fflush(stdout);
    // The block ends the LogToFile before the error message below is printed, so that message
    // reaches the terminal.
    std::vector<Figure> roads;
    {
        // A folder of its own: the interpreter puts the working directory first on sys.path.
        const QString previous = QDir::currentPath();
        // The temporary folder is removed when workDir goes out of scope at the end of the block,
        // after the log is restored.
        QTemporaryDir workDir;
        QDir::setCurrent(workDir.path());
        // The log path is built from buildDir, so changing the working directory just before does
        // not move it.
        LogToFile log(QDir(buildDir).filePath(QStringLiteral("bench.log")));
        roads = measureRoads(toggles, pythonWrites);
        // Restored inside the block so the process has left the temporary folder before it is
        // removed.
        QDir::setCurrent(previous);
    }
    // A failed road measurement ends the run with 1 before any later section is measured.
    if (roads.empty()) {
        std::fprintf(stderr, "The request road could not be measured: see bench.log\n");
        return 1;
    }
    figures.insert(figures.end() - 1, roads.begin(), roads.end()); // memory stays last

    std::printf("Measuring the chart page (a stored chart of 100 000 points, a live hour, a stored hour) ...\n");
    std::fflush(stdout);
    const std::vector<Figure> charts = measureCharts(QCoreApplication::applicationFilePath());
    if (charts.empty()) {
        std::fprintf(stderr, "The chart page could not be measured: see bench-chart.log\n");
        return 1;
    }
    figures.insert(figures.end() - 1, charts.begin(), charts.end());

    std::printf("Measuring the panel under a flooding controller ...\n");
    std::fflush(stdout);
    const std::vector<Figure> floods = measureFloods(QCoreApplication::applicationFilePath());
    if (floods.empty()) {
        std::fprintf(stderr, "The floods could not be measured: see bench-flood.log\n");
        return 1;
    }
    figures.insert(figures.end() - 1, floods.begin(), floods.end());

    std::printf("Measuring the largest gated texts and the panel under hostile controllers ...\n");
    std::fflush(stdout);
    // Unlike the other sections, an empty result here does not stop the run.
    const std::vector<Figure> gatedLayout = measureGatedLayout();
    figures.insert(figures.end() - 1, gatedLayout.begin(), gatedLayout.end());
    const std::vector<Figure> hostile = measureHostileControllers(QCoreApplication::applicationFilePath());
    if (hostile.empty()) {
        std::fprintf(stderr, "The hostile controllers could not be measured: see bench-hostile-*.log\n");
        return 1;
    }
    figures.insert(figures.end() - 1, hostile.begin(), hostile.end());
    const std::vector<Figure> signalRoutes = measureSignalRoutes(QCoreApplication::applicationFilePath());
    if (signalRoutes.empty()) {
        std::fprintf(stderr, "Signals and children could not be measured: see bench-hostile-signal_figures.log\n");
        return 1;
    }
    figures.insert(figures.end() - 1, signalRoutes.begin(), signalRoutes.end());

    printTable(figures);
    // bench.json lands beside the benchmark executable, the folder returned by applicationDirPath.
    const QString json = QDir(buildDir).filePath(QStringLiteral("bench.json"));
    // The table has already been printed, so a failed write still leaves the figures on screen but
    // exits 1.
    if (!writeJson(figures, json)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(json));
        return 1;
    }
    std::printf("Written to %s\n", qPrintable(json));
    return 0;
}
