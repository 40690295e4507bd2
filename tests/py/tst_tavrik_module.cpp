#include "pyhost.h"

#include <QtTest>

// The embedded module tavrik: its logger, forward_exception and submodules.
class TestTavrikModule : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    QList<pytest::LogEntry> pythonLogs() const
    {
        QList<pytest::LogEntry> entries;
        for (const pytest::LogEntry& entry : py.logs())
            if (entry.category == QLatin1String("py"))
                entries << entry;
        return entries;
    }

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import tavrik\nfrom tavrik import Logger"));
    }

    void loggerLevels_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("debug") << "Logger.debug('d')" << int(QtDebugMsg) << "d";
        QTest::newRow("info") << "Logger.info('Lauge %1 %s')" << int(QtInfoMsg) << "Lauge %1 %s";
        QTest::newRow("warning with trace") << "Logger.warning('w', True)" << int(QtWarningMsg) << "w";
        QTest::newRow("critical keyword") << "Logger.critical(msg='c', w_trace=False)" << int(QtCriticalMsg) << "c";
        QTest::newRow("surrogate") << "Logger.info('\\udcff')" << int(QtInfoMsg) << "<KONVERTIERUNGSFEHLER_PY->QT>";
    }

    void loggerLevels()
    {
        QFETCH(QString, call);
        QFETCH(int, type);
        QFETCH(QString, text);
        PY_VERIFY(py.exec(call));
        const QList<pytest::LogEntry> entries = pythonLogs();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(int(entries.first().type), type);
        QCOMPARE(entries.first().text, text);
    }

    void loggerTakesOnlyText()
    {
        const pytest::PyOutcome outcome = py.exec("Logger.info(5)");
        QCOMPARE(outcome.errorType, QStringLiteral("TypeError"));
        QVERIFY(pythonLogs().isEmpty());
        QCOMPARE(py.exec("Logger()").errorType, QStringLiteral("TypeError"));
    }

    void submodulesAreRegistered()
    {
        PY_VERIFY(py.exec("import tavrik.gui, tavrik.wifi, sys"));
        QCOMPARE(py.eval("tavrik.gui is sys.modules['tavrik.gui']").value, QStringLiteral("True"));
        QCOMPARE(py.eval("[n for n in ('actuator', 'auto', 'gpio', 'gui', 'chart', 'config', 'sensor', 'shell', "
                         "'settings', 'simulator', 'wifi') if not hasattr(tavrik, n)]")
                     .value,
                 QStringLiteral("[]"));
        QCOMPARE(py.eval("[int(tavrik.chart.ChartEnum.Hand), int(tavrik.shell.ShellActionEnum.ToggleTesting), "
                         "int(tavrik.wifi.WifiActionEnum.RestartWireguard)]")
                     .value,
                 QStringLiteral("[5, 6, 5]"));
    }

    // The build's module list makes the submodules, in its order, and keeps
    // the order in which the controller finds them.
    void submodulesFollowTheModuleList()
    {
        PY_VERIFY(py.exec("import tavrik, types\n"
                          "created = [n for n, v in vars(tavrik).items() if isinstance(v, types.ModuleType)]"));
        QCOMPARE(py.eval("','.join(created)").value, QStringLiteral("'%1'").arg(QLatin1String(LAVORIX_BACKEND_MODULES)));
        QCOMPARE(py.eval("[n for n in created if n in ('actuator', 'auto', 'gpio', 'gui', 'chart', 'config', 'sensor', "
                         "'shell', 'settings', 'simulator', 'wifi')]")
                     .value,
                 QStringLiteral("['actuator', 'auto', 'gpio', 'gui', 'chart', 'config', 'sensor', 'shell', 'settings', "
                                "'simulator', 'wifi']"));
    }

    void forwardException()
    {
        PY_VERIFY(py.exec(R"(
            try:
                raise KeyError('fehlt')
            except KeyError:
                tavrik.forward_exception()
        )"));
        QCOMPARE(py.reports().size(), 1);
        QCOMPARE(py.reports().first().value(QStringLiteral("type")).toString(), QStringLiteral("KeyError"));

        // Outside an except block there is nothing to report.
        PY_VERIFY(py.exec("tavrik.forward_exception()"));
        QCOMPARE(py.reports().size(), 1);
    }
};

QTEST_MAIN(TestTavrikModule)
#include "tst_tavrik_module.moc"
