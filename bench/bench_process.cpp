/*
 * Runs a program as a child in a throwaway home folder, then reads back what it printed and left
 * behind. runBenchProcess points the settings folder and a fake-commands log into a temporary
 * directory and puts the fake commands first on PATH. It can watch stdout for a given line, then
 * after a delay send SIGTERM or run `act`, and kills the program once its time is up. The settings
 * file and command log are read before the temporary directory is destroyed. printedFigures turns
 * the "BENCH figure" lines of that output into Figure values.
 */
#include "figures.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Matches a line at the very start of the output or after any newline, even a line only partly
// read so far.
bool printedLineStarting(const QByteArray& output, const QByteArray& start)
{
    return output.startsWith(start) || output.contains('\n' + start);
}

} // namespace

BenchProcess runBenchProcess(const QString& program, const std::map<QString, QString>& variables,
                             const QString& errorLog, int timeoutMs, const QByteArray& terminateAt, int delayMs,
                             const std::function<void()>& act)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("LAVORIX_FAKE_LOG"), home.filePath(QStringLiteral("fake-commands.log")));
    environment.insert(QStringLiteral("PATH"),
                       QStringLiteral(LAVORIX_FAKEBIN_DIR ":") + environment.value(QStringLiteral("PATH")));
    for (const auto& variable : variables)
        environment.insert(variable.first, variable.second);
    QProcess process;
    process.setProcessEnvironment(environment);
    // The interpreter puts the working directory first on sys.path.
    process.setWorkingDirectory(home.path());
    process.setStandardErrorFile(errorLog.isEmpty() ? QProcess::nullDevice() : errorLog);
    BenchProcess run;
    run.startedNs = monotonicNs();
    process.start(program, {});
    // On a failed start the result keeps finished false and exitCode -1, with only startedNs set.
    if (!process.waitForStarted())
        return run;
    const std::int64_t deadline = run.startedNs + std::int64_t(timeoutMs) * 1'000'000;
    // Clamped at zero so no wait gets a negative timeout; fractions of a millisecond round down.
    const auto msLeft = [deadline] { return int(std::max<std::int64_t>(0, (deadline - monotonicNs()) / 1'000'000)); };
    std::int64_t terminatedAt = -1;
    std::int64_t seenAt = -1;
    // Polled only while the output is watched for the line to terminate at.
    while (!terminateAt.isEmpty() && terminatedAt < 0 && !process.waitForFinished(std::min(20, msLeft()))) {
        // Once the process has stopped, waitForFinished returns false at once, so the state check
        // ends the loop instead of spinning.
        if (process.state() == QProcess::NotRunning || msLeft() == 0)
            break;
        run.output += process.readAllStandardOutput();
        if (seenAt < 0 && printedLineStarting(run.output, terminateAt))
            seenAt = monotonicNs();
        // delayMs counts from the first sighting; with polls of at most 20 ms, a delay of 0 acts
        // in the same poll.
        if (seenAt >= 0 && monotonicNs() - seenAt >= std::int64_t(delayMs) * 1'000'000) {
            terminatedAt = monotonicNs();
            if (act)
                act();
            else
                process.terminate();
        }
    }
    // A terminated process that has not ended within a minute will not.
    const int lastWaitMs = terminatedAt >= 0 ? std::min(msLeft(), 60'000) : msLeft();
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(lastWaitMs);
    if (ended)
        run.endedNs = monotonicNs();
    if (terminatedAt >= 0)
        run.terminatedNs = monotonicNs() - terminatedAt;
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    run.output += process.readAllStandardOutput();
    // A crash or a kill gives -1 rather than Qt's exit code.
    run.exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.finished = ended;
    QFile settings(home.filePath(QStringLiteral("config/TavrikGmbH/Lavorix.ini")));
    if (settings.open(QIODevice::ReadOnly))
        run.settings = settings.readAll();
    QFile commands(home.filePath(QStringLiteral("fake-commands.log")));
    if (commands.open(QIODevice::ReadOnly))
        run.commands = commands.readAll();
    return run;
}

std::vector<Figure> printedFigures(const QByteArray& output)
{
    std::vector<Figure> figures;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("BENCH figure "))
            continue;
        // 13 is the length of "BENCH figure "; lines without exactly four fields are skipped, and
        // unreadable numbers become 0.
        const QStringList parts = QString::fromUtf8(line.mid(13).trimmed()).split(QLatin1Char('|'));
        if (parts.size() == 4)
            figures.push_back({parts[0], parts[1].toDouble(), parts[2].toDouble(), parts[3]});
    }
    return figures;
}
