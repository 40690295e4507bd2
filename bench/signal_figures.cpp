// Signals and children where a controller meets them, the real program with
// the end-to-end tests' hostile controller (its mode "signal_figures") beside
// a plain python3 running the same functions (the fixture's signal_routes.py):
// a SIGALRM timeout around a sleep of 3 s in init and in an entry function,
// how many signals each route's child starts with blocked (the panel's
// SIGHUP, SIGINT and SIGTERM apart), and what starting a child with
// subprocess costs, as the panel has subprocess start it and by fork() only.

#include "figures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

std::vector<Figure> measureSignalRoutes(const QString& program)
{
    const QString controllerDir = QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR);
    const QString mode = QStringLiteral("signal_figures");
    std::printf("  %s ...\n", qPrintable(mode));
    std::fflush(stdout);
    const BenchProcess panel =
        runBenchProcess(QFileInfo(program).dir().filePath(QStringLiteral("lavorix")),
                        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                         {QStringLiteral("PYTHONPATH"), controllerDir},
                         {QStringLiteral("LAVORIX_HOSTILE_MODE"), mode}},
                        QFileInfo(program).dir().filePath(QStringLiteral("bench-hostile-%1.log").arg(mode)), 300'000,
                        QByteArrayLiteral("BENCH terminate"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {controllerDir + QStringLiteral("/controller/signal_routes.py"), QStringLiteral("figures")});
    python.waitForFinished(300'000);
    const std::vector<Figure> plain = printedFigures(python.readAllStandardOutput());

    std::vector<Figure> figures;
    for (Figure figure : printedFigures(panel.output)) {
        for (const Figure& floor : plain) {
            if (floor.figure == figure.figure)
                figure.floor = floor.value;
        }
        figures.push_back(figure);
    }
    if (figures.empty()) {
        std::fprintf(stderr, "The controller '%s' printed no figures: see bench-hostile-%s.log\n", qPrintable(mode),
                     qPrintable(mode));
        return figures;
    }
    figures.push_back({QStringLiteral("signals: SIGTERM to exit"), panel.terminatedNs / 1e6, 0, QStringLiteral("ms")});
    figures.push_back({QStringLiteral("signals: exit code"), double(panel.finished ? panel.exitCode : -1), 0, {}});
    return figures;
}
