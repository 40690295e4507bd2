/*
 * Measures what each piece of the panel adds to start-up, with this one program on both sides.
 * measureStartupParts starts the program once per part and run, setting LAVORIX_BENCH_PROBE to
 * "part" and LAVORIX_BENCH_PART to the part's name. In that child, runPartProbe builds a
 * one-window QML document around the part, prints BENCH lines for load time, first-frame time and
 * memory, and leaves. runPart reads those lines back through runProbeProcess. The parent then
 * takes the median of each value over the runs and subtracts the empty window's median from each
 * part's.
 */
#include "figures.h"

#include "app/startup.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <map>
#include <unistd.h>

// Where start-up time and memory go: each part of the panel alone in the
// panel's window, beside that window empty, each in a process of its own.

namespace {

// A part is spliced as text into the QML document that runPartProbe builds. `imports` needs its
// own trailing newline, and `content` becomes the window's only child.
struct Part
{
    const char* name;
    const char* imports;
    const char* content;
};

// A page sits in a stack as in the panel, so that it reports as it does there.
const Part parts[] = {
    {"window", "", ""},
    {"text", "", "Label { text: \"Druck:\\n0.00 bar\" }"},
    {"icons", "",
     "Row { ToolButton { icon.source: \"qrc:/main/main/img/power.svg\" }"
     " ToolButton { icon.source: \"qrc:/main/main/img/sun.svg\" } }"},
    {"keyboard", "import QtQuick.VirtualKeyboard\n", "InputPanel { width: 800; y: 1200 }"},
    {"automatic-run page", "import main\n", "StackLayout { anchors.fill: parent; AutoOverview {} }"},
    {"chart tab", "import tavrik.chart\n", "StackLayout { anchors.fill: parent; ChartsOverview {} }"},
    {"settings tab", "import main\n", "StackLayout { anchors.fill: parent; SettingsOverview {} }"},
    {"cleaning settings", "import main\n", "StackLayout { anchors.fill: parent; SettingsAuto {} }"},
    {"conductivity settings", "import main\n", "StackLayout { anchors.fill: parent; SettingsElectrolyte {} }"},
    {"misc settings", "import main\n", "StackLayout { anchors.fill: parent; SettingsMisc {} }"},
    {"network page", "import tavrik.wifi\n", "StackLayout { anchors.fill: parent; SettingsNetwork {} }"},
    {"updates page", "import tavrik.shell\n", "StackLayout { anchors.fill: parent; UpdatesOverview {} }"},
    {"appearance page", "import main\n", "StackLayout { anchors.fill: parent; SettingsAppearance {} }"},
    {"manual operation", "import main\n", "StackLayout { anchors.fill: parent; HandOp {} }"},
    {"WLAN login page", "import tavrik.wifi\n", "StackLayout { anchors.fill: parent; WifiLoginPage {} }"},
};

// Writes one "BENCH <name> <value>" line, the three-word form runProbeProcess keeps, and flushes
// at once because the child ends with _exit.
void printValue(const char* what, long long value)
{
    std::printf("BENCH %s %lld\n", what, value);
    std::fflush(stdout);
}

struct PartRun
{
    double loadMs = 0; // creating the window and the part
    double frameMs = 0; // start to the first frame
    double rssMiB = 0;
    bool ok = false;
};

// A run counts only if the child printed load, frame and rss. This fails when the name is unknown
// (exit code 2) or the QML does not load (exit code 1). Load arrives as a duration. Frame arrives
// as a clock reading, so the process start is subtracted from it. RSS arrives in KiB, so 51200
// becomes 50 MiB.
PartRun runPart(const QString& program, const QString& name)
{
    ProbeOutput output = runProbeProcess(program, {{QStringLiteral("LAVORIX_BENCH_PROBE"), QStringLiteral("part")},
                                                   {QStringLiteral("LAVORIX_BENCH_PART"), name},
                                                   {QStringLiteral("QT_IM_MODULE"), QStringLiteral("qtvirtualkeyboard")}});
    PartRun run;
    if (!output.has({"load", "frame", "rss"}))
        return run;
    const std::int64_t started = output.startedNs;
    std::map<QByteArray, std::int64_t>& values = output.values;
    run.loadMs = double(values["load"]) / 1e6;
    run.frameMs = double(values["frame"] - started) / 1e6;
    run.rssMiB = double(values["rss"]) / 1024.0;
    run.ok = true;
    return run;
}

} // namespace

int runPartProbe(int argc, char* argv[])
{
    const QByteArray wanted = qgetenv("LAVORIX_BENCH_PART");
    const Part* part = nullptr;
    for (const Part& candidate : parts)
        if (wanted == candidate.name)
            part = &candidate;
    if (!part)
        return 2;
    // The backend singletons are created before the timer starts, so load covers only the QML
    // engine, the window and the part.
    QApplication app(argc, argv);
    startup::createBackendSingletons();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const std::int64_t begun = monotonicNs();
    QQmlApplicationEngine engine;
    // Resources are put on the import path so that imports such as `main` resolve.
    engine.addImportPath(QStringLiteral(":/"));
    const QByteArray document = QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\n")
        + part->imports + "ApplicationWindow { visible: true; width: 800; height: 1200\n" + part->content + "\n}\n";
    engine.loadData(document, QUrl(QStringLiteral("qrc:/bench/part.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    printValue("load", monotonicNs() - begun);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    auto once = std::make_shared<std::atomic<bool>>(false);
    // frameSwapped is emitted on the render thread for every frame. The direct connection takes
    // the timestamp there, and the shared flag lets only the first frame through.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [once] {
            if (once->exchange(true))
                return;
            printValue("frame", monotonicNs());
            // Memory is read on the GUI thread, after what the event loop has queued. _exit then
            // skips teardown.
            QMetaObject::invokeMethod(qApp, [] {
                printValue("rss", residentKiB());
                printValue("anon", statusKiB("RssAnon"));
                printValue("file", statusKiB("RssFile"));
                _exit(0);
            }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return QApplication::exec();
}

std::vector<Figure> measureStartupParts(const QString& program, int runs)
{
    std::map<QString, std::vector<PartRun>> results;
    // Each round runs every part once, in turns, so machine load falls on all parts alike.
    for (int i = 0; i < runs; ++i)
        for (const Part& part : parts) {
            const PartRun run = runPart(program, QString::fromLatin1(part.name));
            if (run.ok)
                results[QString::fromLatin1(part.name)].push_back(run);
            else
                qWarning().noquote() << "part" << part.name << "gave no figures";
        }
    // A part whose runs all failed has no entry here and produces no figures.
    struct Medians
    {
        double loadMs, frameMs, rssMiB;
    };
    std::map<QString, Medians> medians;
    for (const auto& [name, list] : results) {
        std::vector<double> load, frame, rss;
        for (const PartRun& run : list) {
            load.push_back(run.loadMs);
            frame.push_back(run.frameMs);
            rss.push_back(run.rssMiB);
        }
        medians[name] = {median(load), median(frame), median(rss)};
    }
    // If the window itself gave no figures, operator[] inserts a zeroed entry, and each part's
    // figures then stand unsubtracted.
    const Medians window = medians[QStringLiteral("window")];
    std::vector<Figure> figures;
    for (const Part& part : parts) {
        const QString name = QString::fromLatin1(part.name);
        if (name == QLatin1String("window") || !medians.count(name))
            continue;
        const Medians m = medians[name];
        // Each figure is the part's median minus the window's, with the window's median as its
        // floor. For example, a load of 120 ms against a window of 80 ms gives 40 with floor 80.
        figures.push_back({QStringLiteral("part: %1, creation").arg(name), m.loadMs - window.loadMs, window.loadMs,
                           QStringLiteral("ms")});
        figures.push_back({QStringLiteral("part: %1, to frame").arg(name), m.frameMs - window.frameMs,
                           window.frameMs, QStringLiteral("ms")});
        figures.push_back({QStringLiteral("part: %1, memory").arg(name), m.rssMiB - window.rssMiB, window.rssMiB,
                           QStringLiteral("MiB")});
    }
    return figures;
}
