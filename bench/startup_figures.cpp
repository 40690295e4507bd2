#include "figures.h"

#include <QDebug>

#include <map>

namespace {

struct ProbeRun
{
    double readyMs = 0;
    double controlsMs = 0;
    double frameMs = 0;
    double pagesMs = 0; // every page created (the bare probe has one page: its frame)
    double rssMiB = 0; // at the first frame, the controller ready
    double rssPagesMiB = 0; // every page created
    double rssShownMiB = 0; // every page shown once
    bool ok = false;
};

} // namespace

ProbeOutput runProbeProcess(const QString& program, std::map<QString, QString> variables)
{
    variables.emplace(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const BenchProcess process = runBenchProcess(program, variables, {}, 60'000);
    ProbeOutput output;
    if (!process.finished)
        return output;
    output.startedNs = process.startedNs;
    for (const QByteArray& line : process.output.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "BENCH")
            output.values[words[1]] = words[2].toLongLong();
    }
    return output;
}

namespace {

// One start of this program as a probe, the demo controller on PYTHONPATH.
ProbeRun runProbe(const QString& program, const QString& mode)
{
    ProbeOutput output = runProbeProcess(program, {{QStringLiteral("LAVORIX_BENCH_PROBE"), mode},
                                                   {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_DEMO_DIR)}});
    ProbeRun run;
    if (!output.has({"ready", "controls", "frame", "rss"}))
        return run;
    const std::int64_t started = output.startedNs;
    std::map<QByteArray, std::int64_t>& values = output.values;
    run.readyMs = double(values["ready"] - started) / 1e6;
    run.controlsMs = double(values["controls"] - started) / 1e6;
    run.frameMs = double(values["frame"] - started) / 1e6;
    run.pagesMs = values.count("pages") ? double(values["pages"] - started) / 1e6 : run.frameMs;
    run.rssMiB = double(values["rss"]) / 1024.0;
    run.rssPagesMiB = values.count("rss-pages") ? double(values["rss-pages"]) / 1024.0 : run.rssMiB;
    run.rssShownMiB = values.count("rss-shown") ? double(values["rss-shown"]) / 1024.0 : run.rssMiB;
    run.ok = true;
    return run;
}

struct Medians
{
    double readyMs = 0, controlsMs = 0, frameMs = 0, pagesMs = 0, pagesAfterFrameMs = 0, rssMiB = 0,
           rssPagesMiB = 0, rssShownMiB = 0;
};

// The probes start in turns, so that load on the machine falls on all alike.
std::map<QString, Medians> medianOfRuns(const QString& program, const QStringList& modes, int runs)
{
    std::map<QString, std::vector<ProbeRun>> results;
    for (int i = 0; i < runs; ++i)
        for (const QString& mode : modes) {
            const ProbeRun run = runProbe(program, mode);
            if (run.ok)
                results[mode].push_back(run);
            else
                qWarning().noquote() << "probe" << mode << "gave no figures";
        }
    std::map<QString, Medians> medians;
    for (const auto& [mode, list] : results) {
        std::vector<double> ready, controls, frame, pages, pagesAfterFrame, rss, rssPages, rssShown;
        for (const ProbeRun& run : list) {
            ready.push_back(run.readyMs);
            controls.push_back(run.controlsMs);
            frame.push_back(run.frameMs);
            pages.push_back(run.pagesMs);
            pagesAfterFrame.push_back(run.pagesMs - run.frameMs);
            rss.push_back(run.rssMiB);
            rssPages.push_back(run.rssPagesMiB);
            rssShown.push_back(run.rssShownMiB);
        }
        medians[mode] = {median(ready), median(controls), median(frame), median(pages), median(pagesAfterFrame),
                         median(rss), median(rssPages), median(rssShown)};
    }
    return medians;
}

} // namespace

std::vector<Figure> measureStartup(const QString& program, int runs)
{
    // Interleaved warm-up, so that neither side profits alone from the page cache.
    runProbe(program, QStringLiteral("bare"));
    runProbe(program, QStringLiteral("panel"));
    const QString bareMode = QStringLiteral("bare"), bareWithPythonMode = QStringLiteral("bare-python"),
                  panelMode = QStringLiteral("panel");
    std::map<QString, Medians> medians = medianOfRuns(program, {bareMode, bareWithPythonMode, panelMode}, runs);
    const Medians bare = medians[bareMode];
    const Medians bareWithPython = medians[bareWithPythonMode];
    const Medians panel = medians[panelMode];
    // The floors: the bare window for times, the bare window with the interpreter for memory.
    return {
        {QStringLiteral("start-up to Ready"), panel.readyMs, bare.readyMs, QStringLiteral("ms")},
        {QStringLiteral("start-up to controls enabled"), panel.controlsMs, bare.controlsMs, QStringLiteral("ms")},
        {QStringLiteral("start-up to main window frame"), panel.frameMs, bare.frameMs, QStringLiteral("ms")},
        {QStringLiteral("start-up to every page created"), panel.pagesMs, bare.frameMs, QStringLiteral("ms")},
        {QStringLiteral("every page created after the first frame"), panel.pagesAfterFrameMs, 0, QStringLiteral("ms")},
        {QStringLiteral("resident memory once every page exists"), panel.rssPagesMiB, bareWithPython.rssMiB,
         QStringLiteral("MiB")},
        {QStringLiteral("resident memory after every page was shown"), panel.rssShownMiB, bareWithPython.rssMiB,
         QStringLiteral("MiB")},
        // What the interpreter adds to the bare window, started on the GUI thread before the window.
        {QStringLiteral("part: interpreter, to frame"), bareWithPython.frameMs, bare.frameMs, QStringLiteral("ms")},
        {QStringLiteral("part: interpreter, memory"), bareWithPython.rssMiB, bare.rssMiB, QStringLiteral("MiB")},
        // Stays last: the other figures go before it.
        {QStringLiteral("resident memory after start-up"), panel.rssMiB, bareWithPython.rssMiB, QStringLiteral("MiB")},
    };
}
