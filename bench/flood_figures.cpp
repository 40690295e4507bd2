// The panel under a controller that writes flat out and rebuilds lists in
// bursts: the real program with the benchmark controller bench/floodcontroller,
// which measures from inside and prints its figures.

#include "figures.h"

#include <QDir>
#include <QFileInfo>

std::vector<Figure> measureFloods(const QString& program)
{
    const QDir buildDir = QFileInfo(program).dir();
    const BenchProcess panel = runBenchProcess(
        buildDir.filePath(QStringLiteral("lavorix")),
        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
         {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_FLOOD_CONTROLLER_DIR)}},
        buildDir.filePath(QStringLiteral("bench-flood.log")), 900'000);
    return printedFigures(panel.output);
}
