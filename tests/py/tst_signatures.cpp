/*
 * Checks that the signatures Python sees for tavrik, _std_redirects and each tavrik submodule
 * match the text listings in the directory named by LAVORIX_SIGNATURES. initTestCase first runs
 * two scripts into the shared interpreter: the one named by LAVORIX_API_WALK, then listing.py from
 * that directory. The signatures test then calls signature_lines from that interpreter's scope, so
 * it depends on initTestCase having run. modules() asks the interpreter for the submodule names.
 * Those names supply the data rows and also the check that every .txt listing still has its
 * module. On a mismatch, difference() builds the failure message.
 */
#include "pyhost.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The signatures that the embedded modules and tavrik's submodules show to
// Python (and to the stub files written from them), against the listing in
// signatures/<module>.txt.
class TestSignatures : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    static QString signaturesFile(const QString& name)
    {
        // The path is the variable's value, then '/', then the name: LAVORIX_SIGNATURES=/s and
        // "gui.txt" give "/s/gui.txt".
        return qEnvironmentVariable("LAVORIX_SIGNATURES") + QLatin1Char('/') + name;
    }

    static QStringList expectedLines(const QString& module)
    {
        QFile file(signaturesFile(module + QStringLiteral(".txt")));
        // A missing or unreadable listing becomes one placeholder line naming the file. The
        // comparison then fails and shows that line with "-", instead of the test stopping.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("<no file %1>").arg(file.fileName())};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Splitting on '\n' leaves one empty entry per trailing newline, so "a\nb\n" would compare
        // as three lines. Dropping trailing empties makes it ["a", "b"].
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The lines only one side has ("-" expected, "+" generated), or the first
    // place where the order differs.
    static QString difference(const QStringList& expected, const QStringList& generated)
    {
        QStringList report;
        for (const QString& line : expected)
            if (!generated.contains(line))
                report << QStringLiteral("- ") + line;
        for (const QString& line : generated)
            if (!expected.contains(line))
                report << QStringLiteral("+ ") + line;
        for (qsizetype i = 0; report.isEmpty() && i < expected.size(); ++i)
            if (expected[i] != generated.value(i))
                report << QStringLiteral("order differs at line %1: %2").arg(i + 1).arg(generated.value(i));
        return report.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both scripts run in this order into the same interpreter. A failed open or exec returns
        // from initTestCase, which fails the whole test.
        for (const QString& path : {qEnvironmentVariable("LAVORIX_API_WALK"), signaturesFile(QStringLiteral("listing.py"))}) {
            QFile script(path);
            QVERIFY2(script.open(QIODevice::ReadOnly), qPrintable(path));
            PY_VERIFY(py.exec(QString::fromUtf8(script.readAll())));
        }
    }

    // tavrik, _std_redirects and every submodule the program made.
    QStringList modules()
    {
        QStringList modules{QStringLiteral("tavrik"), QStringLiteral("_std_redirects")};
        // The lambda gives PY_VERIFY a void function to return from. If it returns early, the list
        // keeps only the two fixed names.
        [&] {
            PY_VERIFY(py.exec("import tavrik, types\n"
                              "submodules = [n for n, v in vars(tavrik).items() if isinstance(v, types.ModuleType)]"));
            // Names arrive in the order vars(tavrik) yields them.
            PY_VERIFY(py.call([&] {
                for (const pybind11::handle name : py.scope()["submodules"])
                    modules << QString::fromStdString(name.cast<std::string>());
            }));
        }();
        return modules;
    }

    // One row per module; its listing is signatures/<row>.txt.
    void signatures_data()
    {
        QTest::addColumn<QString>("module");
        for (const QString& module : modules())
            QTest::newRow(qPrintable(module)) << module;
    }

    void signatures()
    {
        QFETCH(QString, module);
        // Only the two top-level modules are passed by their bare name. Row "gui" asks
        // signature_lines for "tavrik.gui" but still reads gui.txt.
        const bool topLevel = module == QLatin1String("tavrik") || module == QLatin1String("_std_redirects");
        const QString name = topLevel ? module : QStringLiteral("tavrik.") + module;
        QStringList generated;
        PY_VERIFY(py.call([&] {
            for (const pybind11::handle line : py.scope()["signature_lines"](name.toStdString()))
                generated << QString::fromStdString(line.cast<std::string>());
        }));
        const QStringList expected = expectedLines(module);
        QVERIFY2(generated == expected, qPrintable(difference(expected, generated)));
    }

    // No listing stays behind for a module the program no longer makes.
    void everyListingHasItsModule()
    {
        QStringList listings = QDir(qEnvironmentVariable("LAVORIX_SIGNATURES"))
                                   .entryList({QStringLiteral("*.txt")}, QDir::Files);
        QStringList expected;
        for (const QString& module : modules())
            expected << module + QStringLiteral(".txt");
        // Sorting makes the comparison ignore directory order and interpreter order. Any extra or
        // missing .txt then fails the test.
        listings.sort();
        expected.sort();
        QCOMPARE(listings, expected);
    }
};

QTEST_MAIN(TestSignatures)
#include "tst_signatures.moc"
