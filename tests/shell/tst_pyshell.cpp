/*
 * Drives the tavrik.shell Python module through an embedded interpreter held by pytest::PyHost,
 * against the one Shell instance. init clears the interpreter and imports the module's names
 * before each test. cleanup resets the colour and changelogs that tests change, since the same
 * Shell serves every test. Tests run Python with exec or eval, compare the repr text that eval
 * returns, and watch the Shell's signals through SignalLog or QSignalSpy.
 */
#include "pyhost.h"
#include "support/signallog.h"
#include "tavrik/shell/shell.h"

#include <QtTest>

namespace py = pybind11;

// tavrik.shell from the controller's side. The plain properties are also
// written from Python in tests/backends, the list class in tests/py.
class TestPyShell : public QObject
{
    Q_OBJECT
    pytest::PyHost py;
    // The same object that the Python name Shell must wrap, as moduleContents checks.
    Shell* shell = Shell::instance();

private Q_SLOTS:
    void init()
    {
        // Clearing before the import drops names bound by earlier tests, such as lst or e, so
        // every test sees only the module's names.
        py.clear();
        PY_VERIFY(py.exec("import tavrik.shell\n"
                          "from tavrik.shell import ChangelogEntry, ChangelogEntryVector, Shell, ShellClass, "
                          "ShellActionEnum"));
    }

    void cleanup()
    {
        shell->setColorUrgencyHigh(QColor());
        shell->setChangelogs({});
    }

    void moduleContents()
    {
        // The names come out in the order of the module's dictionary, so this fixes their order as
        // well as their set.
        QCOMPARE(py.eval("[n for n in vars(tavrik.shell) if not n.startswith('_')]").value,
                 QStringLiteral("['ChangelogEntry', 'ChangelogEntryVector', 'ShellActionEnum', 'ShellClass', 'Shell']"));
        QCOMPARE(py.eval("[(n, int(m)) for n, m in ShellActionEnum.__members__.items()]").value,
                 QStringLiteral("[('Update', 0), ('Upgrade', 1), ('Changelog', 2), ('LocalChangelog', 3), "
                                "('ClearCache', 4), ('TestConsole', 5), ('ToggleTesting', 6)]"));
        // The enum values are reached only through ShellActionEnum and are not copied into the
        // module.
        QCOMPARE(py.eval("hasattr(tavrik.shell, 'Update')").value, QStringLiteral("False"));
        Shell* seen = nullptr;
        // The cast must give back the very C++ object, not a copy of it.
        PY_VERIFY(py.call([&] { seen = py.scope()["Shell"].cast<Shell*>(); }));
        QCOMPARE(seen, shell);
    }

    // Each is refused with a TypeError and leaves the Shell untouched.
    void refusals_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("no Shell class of Python's") << "ShellClass()";
        QTest::newRow("entry without owner") << "ChangelogEntry()";
        QTest::newRow("entry of None") << "ChangelogEntry(None)";
        QTest::newRow("entry of another type") << "ChangelogEntry(Shell.changelogs)";
        QTest::newRow("compared with an int") << "ChangelogEntry(Shell) == 42";
        QTest::newRow("compared with None") << "ChangelogEntry(Shell) == None";
        QTest::newRow("unhashable") << "{ChangelogEntry(Shell)}";
        QTest::newRow("console line of an int") << "Shell.append_stdout(42)";
        QTest::newRow("console line of None") << "Shell.append_stderr(None)";
        QTest::newRow("changelogs of a Python list") << "setattr(Shell, 'changelogs', [ChangelogEntry(Shell)])";
    }

    void refusals()
    {
        QFETCH(QString, call);
        SignalLog log(shell);
        const QString outcome = py.reprOrTypeError(call);
        QVERIFY2(outcome.mid(1).startsWith(QLatin1String("TypeError: ")), qPrintable(outcome));
        // An empty log shows the refused call emitted no Shell signal, and no critical message may
        // have been logged either.
        QCOMPARE(log.emitted(), QByteArrayList());
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
    }

    void colourNames_data()
    {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QColor>("stored");
        QTest::newRow("keyword") << "'red'" << "'#ff0000'" << QColor(Qt::red);
        // The stored colour keeps the alpha, as QColor::fromString parsed it, but the name read
        // back in Python has only the RGB digits.
        QTest::newRow("alpha dropped") << "'#80ff0000'" << "'#ff0000'" << QColor::fromString("#80ff0000");
        // A name QColor cannot parse, or a value that is not a string, stores an invalid QColor,
        // which reads back as #000000.
        QTest::newRow("no colour") << "'keine Farbe'" << "'#000000'" << QColor();
        QTest::newRow("any object") << "0x123" << "'#000000'" << QColor();
    }

    void colourNames()
    {
        QFETCH(QString, assigned);
        QFETCH(QString, read);
        QFETCH(QColor, stored);
        shell->setColorUrgencyHigh(Qt::blue);
        SignalLog log(shell);
        // The value is assigned twice, starting from blue, so the log shows that only the first
        // assignment is a change and the second emits nothing.
        PY_VERIFY(py.exec(QStringLiteral("Shell.color_urgency_high = %1\nShell.color_urgency_high = %1").arg(assigned)));
        QCOMPARE(log.emitted(), QByteArrayList{"colorUrgencyHighChanged"});
        QCOMPARE(shell->colorUrgencyHigh(), stored);
        QCOMPARE(py.eval("Shell.color_urgency_high").value, read);
    }

    void changelogsReachTheShellOnlyByAssignment()
    {
        SignalLog log(shell);
        PY_VERIFY(py.exec(R"(
            lst = Shell.changelogs
            e = ChangelogEntry(Shell)
            e.name = 'lavorix'
            e.changes = ['Zoom']
            lst.append(e)
        )"));
        // Appending to the list Python read changes only that list; the Shell has no entry until
        // the list is assigned back.
        QCOMPARE(shell->changelogData().size(), 0);
        PY_VERIFY(py.exec("Shell.changelogs = lst"));
        QCOMPARE(log.emitted(), QByteArrayList{"changelogsChanged"});
        QCOMPARE(shell->changelogData().size(), 1);

        // Nothing Python holds afterwards reaches the stored entry.
        PY_VERIFY(py.exec(R"(
            e.name = 'geändert'
            for x in lst:
                x.version = '9'
            read = Shell.changelogs
            for x in read:
                x.changes = ['anders']
            read[0].name = 'auch anders'
        )"));
        // The stored entry still has the assigned values, so e, the entries of lst and a freshly
        // read list are all separate from it.
        const ChangelogEntryData stored = shell->changelogData().first();
        QCOMPARE(stored.name, QStringLiteral("lavorix"));
        QCOMPARE(stored.version, QString());
        QCOMPARE(stored.changes, QStringList{"Zoom"});

        log.clear();
        // Assigning the Shell's own list back equals what it holds and emits nothing; the edited
        // read list differs in its changes, so it emits and its 'anders' is taken over.
        PY_VERIFY(py.exec("Shell.changelogs = Shell.changelogs"));
        QCOMPARE(log.emitted(), QByteArrayList());
        PY_VERIFY(py.exec("Shell.changelogs = read"));
        QCOMPARE(log.emitted(), QByteArrayList{"changelogsChanged"});
        QCOMPARE(shell->changelogData().first().changes, QStringList{"anders"});
    }

    // A controller reads one entry of a long changelog, often in a loop
    // (Shell.changelogs[i].name = ...): that makes the one entry, not a copy
    // of each. A copy read earlier keeps the entries of its time, read or not.
    void readingOneEntryMakesThatEntryOnly()
    {
        PY_VERIFY(py.exec(R"(
            def changelog(prefix, n):
                entries = ChangelogEntryVector()
                for i in range(n):
                    entry = ChangelogEntry(Shell)
                    entry.name = '%s%d' % (prefix, i)
                    entries.append(entry)
                return entries
            Shell.changelogs = changelog('alt', 1000)
            before = Shell.changelogs
        )"));
        // Sampled after before was bound, so the later difference counts only the entries made by
        // indexing.
        const int live = ChangelogEntry::liveInstances();
        PY_VERIFY(py.exec(R"(
            one = Shell.changelogs[500]
            for i in range(100):
                Shell.changelogs[-1].name = 'nur die Kopie'
        )"));
        // Only the entry bound to one is still alive: each entry read in the loop is gone again,
        // and none of the other 999 was made.
        QCOMPARE(ChangelogEntry::liveInstances() - live, 1);
        // The loop renamed temporary copies only, so the Shell's last entry keeps alt999.
        QCOMPARE(py.eval("(one.name, Shell.changelogs[-1].name)").value, QStringLiteral("('alt500', 'alt999')"));

        PY_VERIFY(py.exec("first = before[0]\nShell.changelogs = changelog('neu', 3)"));
        // before keeps all 1000 old entries after the Shell got a new list, whether read by index,
        // by at with -1, by iteration or by size.
        QCOMPARE(py.eval("(first.name, before[1].name, before.at(-1).name, [e.name for e in before][998], before.size())").value,
                 QStringLiteral("('alt0', 'alt1', 'alt999', 'alt998', 1000)"));
        QCOMPARE(py.eval("[e.name for e in Shell.changelogs]").value, QStringLiteral("['neu0', 'neu1', 'neu2']"));
    }

    void entries()
    {
        shell->setColorUrgencyHigh(Qt::red);
        PY_VERIFY(py.exec(R"(
            e = ChangelogEntry(Shell)
            fresh = str(e)
            e.urgency_str = 'high'
            e.name = 42
            e.changes = ('a', 1)
            copy = ChangelogEntry(e)
        )"));
        // A new entry prints every field empty and its changes as [].
        QCOMPARE(py.eval("fresh").value, QStringLiteral("'name=, date=, distribution=, version=, urgency=, changes=[]'"));
        QCOMPARE(py.eval("repr(e)").value,
                 QStringLiteral("'ChangelogEntry(name=42, date=, distribution=, version=, urgency=high, changes=[a, 1])'"));
        // Building from another entry makes a separate object that compares equal, and the tuple
        // given to changes was turned into strings.
        QCOMPARE(py.eval("(copy is e, copy == e, copy.changes)").value, QStringLiteral("(False, True, ['a', '1'])"));
        QCOMPARE(py.eval("hasattr(e, 'color')").value, QStringLiteral("False"));
        QColor colour;
        // Python has no color attribute, so it is read on the C++ object; it is red because
        // urgency_str is 'high' and the high colour was set to red above.
        PY_VERIFY(py.call([&] { colour = py.scope()["e"].cast<ChangelogEntry*>()->color(); }));
        QCOMPARE(colour, QColor(Qt::red));
    }

    void consoleLines()
    {
        QSignalSpy out(shell, &Shell::appendStdout);
        QSignalSpy err(shell, &Shell::appendStderr);
        // The empty string is emitted too, which gives two stdout emissions, the second of them
        // empty.
        PY_VERIFY(py.exec("Shell.append_stdout('x')\nShell.append_stderr('Fehler: ä')\nShell.append_stdout('')"));
        QCOMPARE(out.count(), 2);
        QCOMPARE(out.at(0).at(0).toString(), QStringLiteral("x"));
        QCOMPARE(out.at(1).at(0).toString(), QString());
        QCOMPARE(err.count(), 1);
        QCOMPARE(err.at(0).at(0).toString(), QStringLiteral("Fehler: ä"));
    }
};

QTEST_MAIN(TestPyShell)
#include "tst_pyshell.moc"
