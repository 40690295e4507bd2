// The panel under controllers that put hostile texts on screen or take its
// signals: the real program with the end-to-end tests' hostile controller,
// one way at a time. The controller measures from inside: the round trip of
// a question asked after the attack, and its memory 10 s later beside before.
// Here: the time from SIGTERM until the program has ended, its exit code and
// whether the window's geometry was stored.

#include "figures.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

std::vector<Figure> measureHostileControllers(const QString& program)
{
    static const char* const modes[] = {"procfs_image", "symlink_swap",   "picture_bomb",      "status3_markup",
                                        "huge_plain",   "style_block",    "ignore_sigterm",    "own_signal_handlers",
                                        "huge_frames",  "stacked_marks"};
    const QDir buildDir = QFileInfo(program).dir();
    std::vector<Figure> figures;
    for (const char* mode : modes) {
        const QString name = QString::fromLatin1(mode);
        std::printf("  %s ...\n", mode);
        std::fflush(stdout);
        const BenchProcess panel = runBenchProcess(
            buildDir.filePath(QStringLiteral("lavorix")),
            {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
             {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR)},
             {QStringLiteral("LAVORIX_HOSTILE_MODE"), name},
             {QStringLiteral("LAVORIX_BENCH_HOSTILE"), QStringLiteral("1")}},
            buildDir.filePath(QStringLiteral("bench-hostile-%1.log").arg(name)), 300'000,
            QByteArrayLiteral("BENCH terminate"));
        const std::vector<Figure> printed = printedFigures(panel.output);
        if (printed.empty()) {
            std::fprintf(stderr, "The hostile controller '%s' printed no figures: see bench-hostile-%s.log\n", mode, mode);
            continue;
        }
        figures.insert(figures.end(), printed.begin(), printed.end());
        figures.push_back({name + QStringLiteral(": SIGTERM to exit"), panel.terminatedNs / 1e6, 0, QStringLiteral("ms")});
        figures.push_back({name + QStringLiteral(": exit code"), double(panel.finished ? panel.exitCode : -1), 0, {}});
        const bool stored = panel.settings.contains("[window]") && panel.settings.contains("width=");
        figures.push_back({name + QStringLiteral(": window geometry stored"), stored ? 1.0 : 0.0, 0, {}});
    }
    return figures;
}
