/*
 * Checks the map that the exception report code posts for a Python exception caught by the test
 * module's `guarded_call` or `report_handled`. The map holds the exception's type and text and the
 * working directory as `root`. When there is a traceback, it also holds one map per frame with the
 * function, line number, source line and three forms of the path. A `PyHost` runs each Python
 * snippet and collects the posted reports and logged messages, and `init` clears it before every
 * test. The tests cover files inside and outside the working directory, pseudo file names, cut
 * texts, deep tracebacks, and where the text comes from.
 */
#include "pyhost.h"

#include "core/textcut.h"
#include "py/exception_report.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestExceptionReport : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // Every guarded report's text ends with a newline and "Zeile <n> in testmodule", where n is
    // the repr that `t.guard_line()` evaluates to, for example "12". Reports from `report_handled`
    // have no such suffix.
    QString suffix() { return QStringLiteral("\nZeile %1 in testmodule").arg(py.eval("t.guard_line()").value); }
    // Expected value of the report's `root`, and the base that `pathAbs` and `pathRel` are checked
    // against.
    QString root() const { return QDir(py.workingDirectory()).absolutePath(); }

    // The one report the code posted.
    QVariantMap onlyReport()
    {
        // Any count other than one is warned about but not fatal. `value(0)` then gives the first
        // report, or an empty map when there is none, so the comparisons that follow fail with a
        // readable difference.
        const QList<QVariantMap> reports = py.reports();
        if (reports.size() != 1)
            qWarning("expected one report, got %d", int(reports.size()));
        return reports.value(0);
    }

    static QVariantMap frame(const QVariantMap& report, int index)
    {
        // An index past the end gives an empty map through `value`, so a missing frame shows up as
        // empty fields rather than a crash.
        return report.value("trace").toList().value(index).toMap();
    }

private Q_SLOTS:
    void init()
    {
        // Drops the reports and messages of the previous test, so that `onlyReport` and `messages`
        // see only this test's output.
        py.clear();
        PY_VERIFY(py.exec("import _tavrik_test as t"));
    }

    void framesOfAFileBelowTheWorkingDirectory()
    {
        py.writeFile("paket/__init__.py", "");
        const QString path = py.writeFile("paket/tief.py",
                                          "def grüße():\n"
                                          "    raise KeyError('Schlüssel')\n"
                                          "\n"
                                          "def außen():\n"
                                          "    grüße()\n");
        PY_VERIFY(py.exec("import paket.tief\nt.guarded_call(paket.tief.außen)"));

        const QVariantMap report = onlyReport();
        QCOMPARE(report.value("type").toString(), QStringLiteral("KeyError"));
        QCOMPARE(report.value("text").toString(), QStringLiteral("Schlüssel") + suffix());
        QCOMPARE(report.value("root").toString(), root());
        QCOMPARE(report.value("withTraceback").toBool(), true);
        // Frames run from outermost to innermost: index 0 is `außen` and index 1 is `grüße`, which
        // raised. The guarded call itself adds no frame.
        QCOMPARE(report.value("trace").toList().size(), 2);

        const QVariantMap outer = frame(report, 0);
        QCOMPARE(outer.value("func").toString(), QStringLiteral("außen"));
        QCOMPARE(outer.value("lineNo").toInt(), 5);
        // The line number must arrive as a plain int, not as a wider integer or a string.
        QCOMPARE(outer.value("lineNo").typeId(), QMetaType::Int);
        QCOMPARE(outer.value("lineStr").toString(), QStringLiteral("grüße()"));
        QCOMPARE(outer.value("pathAbs").toString(), path);
        // `pathRel` is relative to `root` and keeps the package directory, while `file` is the
        // bare file name.
        QCOMPARE(outer.value("pathRel").toString(), QStringLiteral("paket/tief.py"));
        QCOMPARE(outer.value("file").toString(), QStringLiteral("tief.py"));

        const QVariantMap inner = frame(report, 1);
        QCOMPARE(inner.value("func").toString(), QStringLiteral("grüße"));
        QCOMPARE(inner.value("lineNo").toInt(), 2);
        QCOMPARE(inner.value("lineStr").toString(), QStringLiteral("raise KeyError('Schlüssel')"));
    }

    void frameOfAFileOutsideTheWorkingDirectory()
    {
        QTemporaryDir elsewhere;
        QFile file(elsewhere.filePath("fremd.py"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("def fail():\n    raise OSError('weg')\n");
        file.close();
        // The temporary directory is put on `sys.path` only for the import, so later imports
        // resolve as before.
        PY_VERIFY(py.exec(QStringLiteral(R"(
            import sys
            sys.path.insert(0, %1)
            import fremd
            sys.path.pop(0)
            t.guarded_call(fremd.fail)
        )").arg(QStringLiteral("'%1'").arg(elsewhere.path()))));

        const QVariantMap only = frame(onlyReport(), 0);
        QCOMPARE(only.value("pathAbs").toString(), elsewhere.filePath("fremd.py"));
        QCOMPARE(only.value("pathRel").toString(), QDir(root()).relativeFilePath(elsewhere.filePath("fremd.py")));
        // A file outside the working directory still gets a relative path, which climbs out of
        // `root` with "../" segments.
        QVERIFY(only.value("pathRel").toString().startsWith(QLatin1String("../")));
        QCOMPARE(only.value("file").toString(), QStringLiteral("fremd.py"));
    }

    void frameOfAPseudoFileName()
    {
        PY_VERIFY(py.exec(R"py(
            space = {}
            exec(compile("def fail():\n    raise ValueError('x')", "<erfunden>", "exec"), space)
            t.guarded_call(space['fail'])
        )py"));
        const QVariantMap only = frame(onlyReport(), 0);
        // A name given to `compile` that is not a file is still joined onto `root` like a relative
        // path.
        QCOMPARE(only.value("pathAbs").toString(), root() + QStringLiteral("/<erfunden>"));
        QCOMPARE(only.value("pathRel").toString(), QStringLiteral("<erfunden>"));
        QCOMPARE(only.value("file").toString(), QStringLiteral("<erfunden>"));
        // There is no source to read for a pseudo file, so the source line is empty rather than
        // missing.
        QCOMPARE(only.value("lineStr").toString(), QString());
        QCOMPARE(only.value("func").toString(), QStringLiteral("fail"));
        QCOMPARE(only.value("lineNo").toInt(), 2);
    }

    // A frame's texts are bounded as every plain text the panel shows: a
    // function name of millions of characters took the GUI thread seconds to
    // lay out. The paths derive from the bounded file name, bounded again.
    void hugeFrameTextsAreCut_data()
    {
        QTest::addColumn<QString>("setup"); // defines fail()
        QTest::addColumn<QVariantMap>("fields"); // of the frame that raised

        // In each row, the expected text is the first `limit` characters followed by one "…".
        const qsizetype limit = tavrik::plainTextLimit;
        const QString cut = QStringLiteral("…");
        // Renames the code object so that only the function name is huge. The file is
        // `<string>`-like, so the source line stays empty.
        QTest::newRow("function name") << "def fail():\n"
                                          "    raise ValueError('x')\n"
                                          "fail.__code__ = fail.__code__.replace(co_name='f' * 10_000_000)"
                                       << QVariantMap{{"func", QString(limit, u'f') + cut}, {"lineStr", ""}};
        const QString line = "def fail(): raise ValueError('x'); y = '" + QString(2'000'000, u'z') + "'";
        QTest::newRow("source line") << "import lang\nfail = lang.fail"
                                     << QVariantMap{{"lineStr", line.left(limit) + cut}, {"func", "fail"}};
        // The raw name of ten million 'n' is cut first. The path built from it is then cut again
        // at `limit`, and `pathRel` and `file` take the same cut name. For a root of 20
        // characters, `name` holds limit-21 'n' plus "…", so `root + "/" + name` is exactly
        // `limit` characters before the ellipsis.
        const QString name = QString(limit - root().size() - 1, u'n') + cut;
        QTest::newRow("file name") << "space = {}\n"
                                      "exec(compile('def fail():\\n    raise ValueError(1)', 'n' * 10_000_000, 'exec'), space)\n"
                                      "fail = space['fail']"
                                   << QVariantMap{{"pathAbs", root() + "/" + name}, {"pathRel", name}, {"file", name},
                                                  {"lineStr", ""}, {"func", "fail"}};
    }

    void hugeFrameTextsAreCut()
    {
        QFETCH(QString, setup);
        QFETCH(QVariantMap, fields);
        // Written for every row, but only the "source line" row imports it. Its single source line
        // is longer than the limit.
        py.writeFile("lang.py", "def fail(): raise ValueError('x'); y = '" + QString(2'000'000, u'z') + "'\n");
        PY_VERIFY(py.exec(setup + "\nt.guarded_call(fail)"));
        const QVariantList trace = onlyReport().value("trace").toList();
        // Only `fail`'s own frame is expected. In the "source line" row that frame lies in
        // lang.py.
        QCOMPARE(trace.size(), 1);
        const QVariantMap raised = trace.at(0).toMap();
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            QCOMPARE(raised.value(field.key()).toString(), field.value().toString());
    }

    // Type and text are bounded too.
    void hugeTypeAndTextAreCut()
    {
        // Builds an exception class whose name is 100,000 characters long and raises it with a
        // message of the same length, so that type and text are both cut.
        PY_VERIFY(py.exec("def fail():\n"
                          "    raise type('T' * 100_000, (Exception,), {})('w' * 100_000)\n"
                          "t.guarded_call(fail)"));
        const QVariantMap report = onlyReport();
        QCOMPARE(report.value("type").toString(), QString(tavrik::plainTextLimit, u'T') + "…");
        QCOMPARE(report.value("text").toString(), QString(tavrik::plainTextLimit, u'w') + "…");
    }

    // A traceback keeps its innermost 100 frames and says when it left out
    // outer ones.
    void innermostFramesAreKept_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("outermostKept");
        QTest::addColumn<bool>("cut");
        QTest::newRow("100 frames") << 100 << "f0" << false;
        QTest::newRow("101 frames") << 101 << "f1" << true;
        QTest::newRow("150 frames") << 150 << "f50" << true;
    }

    void innermostFramesAreKept()
    {
        QFETCH(int, depth);
        QFETCH(QString, outermostKept);
        QFETCH(bool, cut);
        // f0 calls f1 and so on; the last raises.
        PY_VERIFY(py.exec(QStringLiteral("space = {}\n"
                                         "source = ''.join(f'def f{i}():\\n    f{i + 1}()\\n' for i in range(%1))\n"
                                         "source += 'def f%1():\\n    raise ValueError(\"tief\")\\n'\n"
                                         "exec(compile(source, 'kette.py', 'exec'), space)\n"
                                         "t.guarded_call(space['f0'])")
                              .arg(depth - 1)));
        const QVariantMap report = onlyReport();
        const QVariantList trace = report.value("trace").toList();
        // The trace is never longer than `tracebackFrameLimit`. The row "150 frames" expects f50
        // to come first, so 50 outer frames are dropped.
        QCOMPARE(trace.size(), std::min(depth, int(tracebackFrameLimit)));
        QCOMPARE(trace.first().toMap().value("func").toString(), outermostKept);
        // The innermost frame, the one that raised, is always kept.
        QCOMPARE(trace.last().toMap().value("func").toString(), QStringLiteral("f%1").arg(depth - 1));
        // `traceCut` is set only when outer frames were dropped. At exactly 100 frames it stays
        // false.
        QCOMPARE(report.value("traceCut").toBool(), cut);
    }

    // Raised by the interpreter's C interface with no Python frame in between.
    void errorWithoutTracebackHasNoTrace()
    {
        // The int conversion fails in C, so the exception has no traceback.
        PY_VERIFY(py.exec("t.guarded_int('keine Zahl')"));
        const QVariantMap report = onlyReport();
        QCOMPARE(report.value("type").toString(), QStringLiteral("ValueError"));
        QCOMPARE(report.value("withTraceback").toBool(), false);
        // Without a traceback the `trace` key is left out entirely; it is not an empty list.
        QVERIFY(!report.contains("trace"));
        const QString text = report.value("text").toString();
        // The line number of the guard is not fixed here, so any digits are accepted.
        QVERIFY2(QRegularExpression(QStringLiteral("^invalid literal for int\\(\\) with base 10: 'keine Zahl'"
                                                   "\nZeile \\d+ in testmodule$"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
    }

    void textComesFromTheFirstArgument_data()
    {
        QTest::addColumn<QString>("exception");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning"); // start of the args warning, if any

        // Logged when reading args[0] fails. The text then comes from str() of the exception
        // itself, as the fallback rows show.
        const QString argsWarning = QStringLiteral("Konnte den Fehlertext nicht aus args[0] bekommen: ");
        QTest::newRow("one text") << "ValueError('eins')" << "eins" << "";
        // Only the first of several arguments is used.
        QTest::newRow("several arguments") << "ValueError('erstes', 'zweites', 3)" << "erstes" << "";
        QTest::newRow("number") << "ValueError(42)" << "42" << "";
        // str() of a KeyError would quote the key. Taking args[0] gives the bare "k".
        QTest::newRow("KeyError without quotes") << "KeyError('k')" << "k" << "";
        // Empty args makes args[0] raise IndexError, and str(ValueError()) is empty, so the text
        // is only the suffix.
        QTest::newRow("no arguments") << "ValueError()" << "" << argsWarning + "IndexError";
        QTest::newRow("no arguments, own __str__")
            << "type('Eigen', (Exception,), {'__str__': lambda self: 'eigener Text'})()"
            << "eigener Text" << argsWarning + "IndexError";
        // args[0] exists here, but its __str__ raises ZeroDivisionError. That is warned about, and
        // the exception's own __str__ supplies "ersatz".
        QTest::newRow("first argument's str fails, the exception's works")
            << "type('E', (Exception,), {'__str__': lambda self: 'ersatz'})("
               "type('B', (), {'__str__': lambda self: 1 / 0})())"
            << "ersatz" << argsWarning + "ZeroDivisionError";
        // As the window gets it: escaped for its rich text.
        QTest::newRow("unencodable text") << "ValueError('\\udcff')" << "&lt;KONVERTIERUNGSFEHLER_PY-&gt;QT&gt;" << "";
    }

    void textComesFromTheFirstArgument()
    {
        QFETCH(QString, exception);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        PY_VERIFY(py.exec(QStringLiteral("def fail():\n    raise %1\nt.guarded_call(fail)").arg(exception)));
        QCOMPARE(onlyReport().value("text").toString(), text + suffix());
        // An exact list is compared when no warning is expected, so that unexpected warnings fail
        // the row too.
        const QStringList warnings = py.messages(QtWarningMsg);
        if (warning.isEmpty()) {
            QCOMPARE(warnings, QStringList());
        } else {
            QCOMPARE(warnings.size(), 1);
            // Only the start is compared, because the rest of the warning describes the failing
            // exception.
            QVERIFY2(warnings[0].startsWith(warning), qPrintable(warnings[0]));
        }
    }

    // `report_handled` inside an except block reports the exception being handled. Its text
    // carries no line suffix, but it still has a traceback whose frame is the raise.
    void handledExceptionIsReportedWithoutPosition()
    {
        py.writeFile("behandelt.py",
                     "import _tavrik_test\n"
                     "def run():\n"
                     "    try:\n"
                     "        raise RuntimeError('drin')\n"
                     "    except RuntimeError:\n"
                     "        _tavrik_test.report_handled()\n");
        PY_VERIFY(py.exec("import behandelt\nbehandelt.run()"));
        const QVariantMap report = onlyReport();
        QCOMPARE(report.value("type").toString(), QStringLiteral("RuntimeError"));
        QCOMPARE(report.value("text").toString(), QStringLiteral("drin"));
        QCOMPARE(report.value("withTraceback").toBool(), true);
        QCOMPARE(frame(report, 0).value("lineStr").toString(), QStringLiteral("raise RuntimeError('drin')"));
    }

    void noHandledExceptionOnlyWarns()
    {
        // With no exception active, nothing is posted and exactly one warning is logged.
        PY_VERIFY(py.exec("t.report_handled()"));
        QCOMPARE(py.reports().size(), 0);
        QCOMPARE(py.messages(QtWarningMsg),
                 QStringList{"handle_py_exception() wurde gerufen, obwohl keine Exception geworfen wurde"});
    }
};

QTEST_MAIN(TestExceptionReport)
#include "tst_exception_report.moc"
