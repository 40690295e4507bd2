#include "figures.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

BenchProcess runBenchProcess(const QString& program, const std::map<QString, QString>& variables,
                             const QString& errorLog, int timeoutMs)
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
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.output = process.readAllStandardOutput();
    run.exitCode = process.exitCode();
    run.finished = true;
    return run;
}

std::vector<Figure> printedFigures(const QByteArray& output)
{
    std::vector<Figure> figures;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("BENCH figure "))
            continue;
        const QStringList parts = QString::fromUtf8(line.mid(13).trimmed()).split(QLatin1Char('|'));
        if (parts.size() == 4)
            figures.push_back({parts[0], parts[1].toDouble(), parts[2].toDouble(), parts[3]});
    }
    return figures;
}
