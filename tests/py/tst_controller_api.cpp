/*
 * Checks the generated controller API reference: initTestCase runs two Python scripts into one
 * PyHost namespace and calls their reference() once, keeping the generated text and the names
 * found without a doc string. The test functions then require that list to be empty and the file
 * named by LAVORIX_API_REFERENCE to hold exactly that text, or rewrite the file when asked.
 */
#include "pyhost.h"

#include <QFile>
#include <QtTest>

// docs/controller-api.md is what reference/controller_api.py writes from the
// live modules: every member listed has a meaning, and the file in the tree
// is the one the program generates now.
class TestControllerApi : public QObject
{
    Q_OBJECT
    pytest::PyHost py;
    QString generated;
    QStringList missing;

    static QString referenceFile() { return qEnvironmentVariable("LAVORIX_API_REFERENCE"); }

    // The first line where the two texts differ, both sides shown.
    static QString firstDifference(const QString& expected, const QString& actual)
    {
        const QStringList want = expected.split(QLatin1Char('\n'));
        const QStringList have = actual.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < qMax(want.size(), have.size()); ++i) {
            if (want.value(i) != have.value(i))
                return QStringLiteral("line %1\n  in the tree: %2\n  generated:   %3")
                    .arg(i + 1)
                    .arg(want.value(i, QStringLiteral("<end>")), have.value(i, QStringLiteral("<end>")));
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both scripts run in this order into the host's namespace, so names the first defines are
        // there for the second.
        for (const char* variable : {"LAVORIX_API_WALK", "LAVORIX_API_GENERATOR"}) {
            QFile script(qEnvironmentVariable(variable));
            QVERIFY2(script.open(QIODevice::ReadOnly), qPrintable(script.fileName()));
            PY_VERIFY(py.exec(QString::fromUtf8(script.readAll())));
        }
        PY_VERIFY(py.call([&] {
            // scope() may be used only inside call(); reference() returns a pair: the generated
            // text and the names without a meaning.
            const pybind11::tuple result = py.scope()["reference"]();
            generated = QString::fromStdString(result[0].cast<std::string>());
            for (const pybind11::handle name : result[1])
                missing << QString::fromStdString(name.cast<std::string>());
        }));
    }

    void everyMemberHasAMeaning()
    {
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("No meaning for:\n  %1\nGive each a doc string in its binding "
                                           "(py::class_, def, def_property, enum_::value).")
                                .arg(missing.join(QStringLiteral("\n  ")))));
    }

    void referenceIsCurrent()
    {
        QFile file(referenceFile());
        // With LAVORIX_WRITE_API_REFERENCE=1 the file is overwritten with the generated text and
        // nothing is compared.
        if (qEnvironmentVariableIntValue("LAVORIX_WRITE_API_REFERENCE") == 1) {
            QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
            file.write(generated.toUtf8());
            qInfo("written: %s", qPrintable(file.fileName()));
            return;
        }
        // A file that cannot be opened counts as empty text, so the comparison fails and the
        // message shows where the texts part.
        const QString inTree = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        QVERIFY2(inTree == generated,
                 qPrintable(QStringLiteral("%1 is not what the program generates (%2).\nRegenerate it with:\n"
                                           "  cd build && LAVORIX_WRITE_API_REFERENCE=1 ctest -R tst_controller_api")
                                .arg(file.fileName(), firstDifference(inTree, generated))));
    }
};

QTEST_MAIN(TestControllerApi)
#include "tst_controller_api.moc"
