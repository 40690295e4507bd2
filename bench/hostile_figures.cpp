// The panel under controllers that put hostile texts on screen or take its
// signals: the real program with the end-to-end tests' hostile controller,
// one way at a time. The controller measures from inside: the round trip of
// a question asked after the attack, and its memory 10 s later beside before.
// Here: the time from SIGTERM until the program has ended, its exit code and
// whether the window's geometry was stored. A controller that ignores
// SIGCHLD confirms a power-off instead: the time from its confirmation until
// the program has ended, the exit code, the geometry and whether the
// command ran.

#include "figures.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

std::vector<Figure> measureHostileControllers(const QString& program)
{
    static const char* const modes[] = {"procfs_image",        "symlink_swap",         "picture_bomb",
                                        "status3_markup",      "huge_plain",           "style_block",
                                        "ignore_sigterm",      "own_signal_handlers",  "fresh_signal_module",
                                        "index_signal",        "faulthandler_sigterm", "libc_signal",
                                        "faulthandler_enable"};
    const QDir buildDir = QFileInfo(program).dir();
    const auto run = [&buildDir](const QString& name, const QByteArray& terminateAt) {
        std::printf("  %s ...\n", qPrintable(name));
        std::fflush(stdout);
        return runBenchProcess(buildDir.filePath(QStringLiteral("lavorix")),
                               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                {QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_HOSTILE_CONTROLLER_DIR)},
                                {QStringLiteral("LAVORIX_HOSTILE_MODE"), name},
                                {QStringLiteral("LAVORIX_BENCH_HOSTILE"), QStringLiteral("1")}},
                               buildDir.filePath(QStringLiteral("bench-hostile-%1.log").arg(name)), 300'000,
                               terminateAt);
    };
    const auto geometryStored = [](const BenchProcess& panel) {
        return panel.settings.contains("[window]") && panel.settings.contains("width=") ? 1.0 : 0.0;
    };
    std::vector<Figure> figures;
    for (const char* mode : modes) {
        const QString name = QString::fromLatin1(mode);
        const BenchProcess panel = run(name, QByteArrayLiteral("BENCH terminate"));
        const std::vector<Figure> printed = printedFigures(panel.output);
        if (printed.empty()) {
            std::fprintf(stderr, "The hostile controller '%s' printed no figures: see bench-hostile-%s.log\n", mode, mode);
            continue;
        }
        figures.insert(figures.end(), printed.begin(), printed.end());
        figures.push_back({name + QStringLiteral(": SIGTERM to exit"), panel.terminatedNs / 1e6, 0, QStringLiteral("ms")});
        figures.push_back({name + QStringLiteral(": exit code"), double(panel.finished ? panel.exitCode : -1), 0, {}});
        figures.push_back({name + QStringLiteral(": window geometry stored"), geometryStored(panel), 0, {}});
    }

    const QString poweroff = QStringLiteral("poweroff_sigchld_ignored");
    const BenchProcess panel = run(poweroff, {});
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
    return figures;
}
