// The panel under a controller that writes flat out and rebuilds lists in
// bursts: the real program with the benchmark controller bench/floodcontroller,
// which measures from inside and prints its figures.

#include "figures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

std::vector<Figure> measureFloods(const QString& program)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(LAVORIX_BENCH_FLOOD_CONTROLLER_DIR));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("LAVORIX_FAKE_LOG"), home.filePath(QStringLiteral("fake-commands.log")));
    environment.insert(QStringLiteral("PATH"),
                       QStringLiteral(LAVORIX_FAKEBIN_DIR ":") + environment.value(QStringLiteral("PATH")));
    QProcess panel;
    panel.setProcessEnvironment(environment);
    // The interpreter puts the working directory first on sys.path.
    panel.setWorkingDirectory(home.path());
    const QDir buildDir = QFileInfo(program).dir();
    panel.setStandardErrorFile(buildDir.filePath(QStringLiteral("bench-flood.log")));
    panel.start(buildDir.filePath(QStringLiteral("lavorix")), {});
    if (!panel.waitForFinished(900'000)) {
        panel.kill();
        panel.waitForFinished();
        return {};
    }
    std::vector<Figure> figures;
    for (const QByteArray& line : panel.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("BENCH figure "))
            continue;
        const QStringList parts = QString::fromUtf8(line.mid(13).trimmed()).split(QLatin1Char('|'));
        if (parts.size() == 4)
            figures.push_back({parts[0], parts[1].toDouble(), parts[2].toDouble(), parts[3]});
    }
    return figures;
}
