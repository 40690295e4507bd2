/*
 * Tests the embedded tavrik module through a PyHost interpreter. It covers the Logger forwarding
 * into Qt logs under category "py", and the registration and order of submodules against the build
 * macro LAVORIX_BACKEND_MODULES. It also covers enums accepting arbitrary ints, the _std_redirects
 * writers and forward_exception reports. init clears the host and imports tavrik and Logger before
 * every test, so the log and report counts a test checks come from that test alone. joinedOutput
 * swaps the process's stdout and stderr file descriptors, so it captures whatever reaches those
 * descriptors during the call, whichever layer writes it.
 */
#include "pyhost.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// What `run` writes to standard output and error, joined.
QByteArray joinedOutput(const std::function<void()>& run)
{
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    // Flushing first keeps text buffered before the swap out of the captured file.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the original descriptors let them be restored after run.
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    // Both descriptors now point at the same temporary file, so the two streams are joined in the
    // order they reach it.
    dup2(file.handle(), STDOUT_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    run();
    // A second flush pushes what run left in the stdio buffers into the file before the
    // descriptors are put back.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    // The copies are only needed for the restore and are closed right after.
    close(savedOut);
    close(savedErr);
    // Writing through the duplicated descriptors moved the shared file offset to the end, so
    // reading must start again from 0.
    file.seek(0);
    return file.readAll();
}

} // namespace

// The embedded module tavrik: its logger, forward_exception and submodules.
class TestTavrikModule : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    QList<pytest::LogEntry> pythonLogs() const
    {
        QList<pytest::LogEntry> entries;
        // Only entries of category "py" count, so messages from other categories do not change the
        // sizes the tests compare.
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
        // The text must come through unformatted: neither Qt's %1 nor Python's %s placeholder is
        // filled in.
        QTest::newRow("info") << "Logger.info('Lauge %1 %s')" << int(QtInfoMsg) << "Lauge %1 %s";
        QTest::newRow("warning with trace") << "Logger.warning('w', True)" << int(QtWarningMsg) << "w";
        QTest::newRow("critical keyword") << "Logger.critical(msg='c', w_trace=False)" << int(QtCriticalMsg) << "c";
        // A lone surrogate cannot become Qt text, so the logged text is the fixed conversion error
        // text instead of a raised error.
        QTest::newRow("surrogate") << "Logger.info('\\udcff')" << int(QtInfoMsg) << "<KONVERTIERUNGSFEHLER_PY->QT>";
    }

    void loggerLevels()
    {
        QFETCH(QString, call);
        QFETCH(int, type);
        QFETCH(QString, text);
        PY_VERIFY(py.exec(call));
        const QList<pytest::LogEntry> entries = pythonLogs();
        // Each call must produce exactly one "py" entry, whatever its level.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(int(entries.first().type), type);
        QCOMPARE(entries.first().text, text);
    }

    void loggerTakesOnlyText()
    {
        // A non-str message raises TypeError and logs nothing. Calling Logger itself with no
        // arguments is a TypeError too.
        const pytest::PyOutcome outcome = py.exec("Logger.info(5)");
        QCOMPARE(outcome.errorType, QStringLiteral("TypeError"));
        QVERIFY(pythonLogs().isEmpty());
        QCOMPARE(py.exec("Logger()").errorType, QStringLiteral("TypeError"));
    }

    void submodulesAreRegistered()
    {
        PY_VERIFY(py.exec("import tavrik.gui, tavrik.wifi, sys"));
        // The attribute and the sys.modules entry must be the same object, so import statements
        // and attribute access reach one module.
        QCOMPARE(py.eval("tavrik.gui is sys.modules['tavrik.gui']").value, QStringLiteral("True"));
        // LAVORIX_BACKEND_MODULES is a comma-separated list. eval returns the repr, so "[]" means
        // every listed name is an attribute of tavrik.
        QCOMPARE(py.eval(QStringLiteral("[n for n in '%1'.split(',') if not hasattr(tavrik, n)]")
                             .arg(QLatin1String(LAVORIX_BACKEND_MODULES)))
                     .value,
                 QStringLiteral("[]"));
        // Pins the integer values of three members, so renumbering any of them fails here.
        QCOMPARE(py.eval("[int(tavrik.chart.ChartEnum.Hand), int(tavrik.shell.ShellActionEnum.ToggleTesting), "
                         "int(tavrik.wifi.WifiActionEnum.RestartWireguard)]")
                     .value,
                 QStringLiteral("[5, 6, 5]"));
    }

    // Python makes an enum of any int; an enum without a fixed underlying
    // type holds only the numbers its members need, and any other is
    // undefined behaviour (UBSan: "load of value 99").
    void enumsHoldAnyInt_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        // The values are one beyond any member, one negative, and the largest 32-bit signed int.
        QTest::newRow("ChartEnum") << "[int(tavrik.chart.ChartEnum(n)) for n in (99, -1, 2**31 - 1)]"
                                   << "[99, -1, 2147483647]";
        // Walks each module attribute of tavrik and each attribute with __members__ in it. It
        // lists every enum that does not give back 99 and -1, so the expected result is empty.
        QTest::newRow("every enum of every submodule")
            << "[f'{m}.{n}' for m, module in vars(tavrik).items() if isinstance(module, type(tavrik)) "
               "for n, e in vars(module).items() if hasattr(e, '__members__') "
               "and [int(e(k)) for k in (99, -1)] != [99, -1]]"
            << "[]";
    }

    void enumsHoldAnyInt()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        // init imports only tavrik, and the first row names tavrik.chart directly.
        PY_VERIFY(py.exec("import tavrik.chart"));
        QCOMPARE(py.eval(expression).value, value);
    }

    // The build's module list makes the submodules, in its order, and keeps
    // the order in which the controller finds them.
    void submodulesFollowTheModuleList()
    {
        PY_VERIFY(py.exec("import tavrik, types\n"
                          "created = [n for n, v in vars(tavrik).items() if isinstance(v, types.ModuleType)]"));
        // eval returns the repr, hence the quotes. The joined names must equal the macro exactly,
        // which fixes both the set and the order.
        QCOMPARE(py.eval("','.join(created)").value, QStringLiteral("'%1'").arg(QLatin1String(LAVORIX_BACKEND_MODULES)));
        // Names outside the tuple drop out. The rest must be all eleven, in exactly this relative
        // order.
        QCOMPARE(py.eval("[n for n in created if n in ('actuator', 'auto', 'gpio', 'gui', 'chart', 'config', 'sensor', "
                         "'shell', 'settings', 'simulator', 'wifi')]")
                     .value,
                 QStringLiteral("['actuator', 'auto', 'gpio', 'gui', 'chart', 'config', 'sensor', 'shell', 'settings', "
                                "'simulator', 'wifi']"));
    }

    // What the interpreter's standard streams are redirected to: text that
    // UTF-8 cannot carry is written escaped, never refused.
    void streamRedirects_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("written"); // "TypeError": the call raised one
        // The ä must reach the stream as its two UTF-8 bytes.
        QTest::newRow("text") << "stdout_redirect('Lauge \u00e4\\n')" << QByteArray("Lauge \xc3\xa4\n");
        QTest::newRow("lone surrogate") << "stdout_redirect('a\\udc80b\\n')" << QByteArray("a\\udc80b\n");
        QTest::newRow("surrogate on stderr") << "stderr_redirect('\\ud800\\n')" << QByteArray("\\ud800\n");
        QTest::newRow("embedded NUL") << "stderr_redirect('a\\0b\\n')" << QByteArray("a\\x00b\n");
        QTest::newRow("bytes") << "stdout_redirect(b'roh\\n')" << QByteArray("roh\n");
        // The "TypeError" sentinel selects the error branch, where nothing may be written.
        QTest::newRow("no text") << "stdout_redirect(5)" << QByteArray("TypeError");
    }

    void streamRedirects()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, written);
        pytest::PyOutcome outcome;
        // Every row imports the writers again and captures both streams together, so a row passes
        // whichever stream its writer uses.
        const QByteArray output = joinedOutput([&] { outcome = py.exec("from _std_redirects import *\n" + code); });
        if (written == "TypeError") {
            QCOMPARE(outcome.errorType, QStringLiteral("TypeError"));
            QCOMPARE(output, QByteArray());
        } else {
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.describe()));
            QCOMPARE(output, written);
        }
    }

    void forwardException()
    {
        PY_VERIFY(py.exec(R"(
            try:
                raise KeyError('fehlt')
            except KeyError:
                tavrik.forward_exception()
        )"));
        // The one report carries the exception's type under "type".
        QCOMPARE(py.reports().size(), 1);
        QCOMPARE(py.reports().first().value(QStringLiteral("type")).toString(), QStringLiteral("KeyError"));

        // Outside an except block there is nothing to report.
        PY_VERIFY(py.exec("tavrik.forward_exception()"));
        // The count stays at 1: the call outside the except block added no report.
        QCOMPARE(py.reports().size(), 1);
    }
};

QTEST_MAIN(TestTavrikModule)
#include "tst_tavrik_module.moc"
