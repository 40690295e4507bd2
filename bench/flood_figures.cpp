// The panel under a controller that writes flat out and rebuilds lists in
// bursts: the real program with the benchmark controller bench/floodcontroller,
// which measures from inside and prints its figures. At its end it leaves
// 2000 messages waiting and asks to be ended: the time from SIGTERM until the
// program has ended is measured here.

#include "figures.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

std::vector<Figure> measureFloods(const QString& program)
{
    const QDir buildDir = QFileInfo(program).dir();
    const BenchProcess panel = runBenchProcess(
        buildDir.filePath(QStringLiteral("lavorix")),
        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
         {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_FLOOD_CONTROLLER_DIR)}},
        buildDir.filePath(QStringLiteral("bench-flood.log")), 900'000, QByteArrayLiteral("BENCH terminate"));
    std::vector<Figure> figures = printedFigures(panel.output);
    if (panel.terminatedNs >= 0) {
        figures.push_back({QStringLiteral("SIGTERM to exit, 2000 messages waiting"), panel.terminatedNs / 1e6, 0,
                           QStringLiteral("ms")});
        if (!panel.finished || panel.exitCode != 0)
            std::fprintf(stderr, "The flooded panel did not end with 0 after SIGTERM (exit code %d)\n", panel.exitCode);
    }
    return figures;
}
