/*
 * Drives the Python binding of the GPIO singleton through an embedded interpreter on a machine
 * without a chip. Each test starts from a cleared interpreter with the module imported. The tests
 * check that the binding exposes one shared instance and that consumer_prefix accepts only str,
 * stored as UTF-8. They also check that library failures surface as RuntimeError with the
 * library's text and leave nothing logged or pending, and that wrongly typed arguments are refused
 * with TypeError.
 */
#include "pyhost.h"
#include "settings/pypropertycheck.h"
#include "tavrik/gpio/gpio.h"

#include <QSignalSpy>
#include <QtTest>

// tavrik.gpio with the real libgpiodcxx on a machine without a GPIO chip.
class TestPyGPIO : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    void init()
    {
        // Clearing first keeps names such as outcome from one test out of the next.
        py.clear();
        PY_VERIFY(py.exec("import tavrik.gpio\nfrom tavrik.gpio import GPIO, GPIOClass"));
    }

    void theOneInstance()
    {
        QCOMPARE(py.eval("GPIO is tavrik.gpio.GPIO and isinstance(GPIO, GPIOClass)").value, QStringLiteral("True"));
        // The class cannot be constructed from Python, so GPIO stays the only instance.
        QCOMPARE(py.exec("GPIOClass()").errorType, QStringLiteral("TypeError"));
        QCOMPARE(py.eval("GPIO.consumer_prefix").value, QStringLiteral("'tavrik_'"));
    }

    void consumerPrefix()
    {
        // The Python string with ä and the C++ bytes given here are the same text, the bytes being
        // its UTF-8 form.
        pytest::checkPythonProperty(py, {GPIO::instance(), "consumerPrefix", QStringLiteral("tavrik.gpio.GPIO.consumer_prefix"),
                                         QStringLiteral("'k\\u00e4g_'"), QByteArray("k\xc3\xa4g_"), QString()});
    }

    void consumerPrefixTakesOnlyText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("bytes") << "b'lx_'" << "TypeError";
        QTest::newRow("int") << "7" << "TypeError";
        QTest::newRow("None") << "None" << "TypeError";
        // A lone surrogate is a str but cannot be encoded as UTF-8, so the error comes from
        // encoding rather than from the type check.
        QTest::newRow("lone surrogate") << "'\\udcff'" << "UnicodeEncodeError";
    }

    void consumerPrefixTakesOnlyText()
    {
        QFETCH(QString, value);
        QFETCH(QString, error);
        QSignalSpy changed(GPIO::instance(), &GPIO::consumerPrefixChanged);
        const pytest::PyOutcome outcome = py.exec(QStringLiteral("GPIO.consumer_prefix = ") + value);
        QCOMPARE(outcome.errorType, error);
        // A refused value must neither emit the change signal nor alter the default prefix.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(GPIO::instance()->consumerPrefix(), QByteArray("tavrik_"));
    }

    // The library's failures reach the caller with its message; nothing is
    // logged, and the next call works.
    void libraryFailuresRaise_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing device") << "GPIO.open_chip('/dev/lavorix-no-such-gpiochip')" << "RuntimeError"
                                        << "/dev/lavorix-no-such-gpiochip";
        QTest::newRow("missing device by keyword") << "GPIO.open_chip(path_to_dev='gpiochip0')" << "RuntimeError"
                                                   << "gpiochip0";
        QTest::newRow("release without a chip") << "GPIO.release(17)" << "RuntimeError" << "";
        QTest::newRow("release by keyword") << "GPIO.release(line=3)" << "RuntimeError" << "";
    }

    void libraryFailuresRaise()
    {
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(QString, message);
        const pytest::PyOutcome outcome = py.exec(call);
        QCOMPARE(outcome.errorType, error);
        QVERIFY2(outcome.errorText.contains(message), qPrintable(outcome.errorText));
        // Rows with an empty expected message pass the contains check trivially, so this still
        // demands some error text.
        QVERIFY(!outcome.errorText.isEmpty());
        QVERIFY(outcome.pendingError.isEmpty());
        QVERIFY(py.messages(QtCriticalMsg).isEmpty());
        QVERIFY(py.messages(QtWarningMsg).isEmpty());
        QVERIFY(py.reports().isEmpty());
        // A follow-up call must succeed, showing the failed call left no error set in the
        // interpreter.
        PY_VERIFY(py.exec("GPIO.consumer_prefix = GPIO.consumer_prefix"));
    }

    void controllerCatchesTheFailure()
    {
        PY_VERIFY(py.exec(R"(
            try:
                GPIO.open_chip('gpiochip7')
                outcome = 'opened'
            except RuntimeError as error:
                outcome = str(error)
        )"));
        QVERIFY(py.eval("outcome").value.contains(QStringLiteral("gpiochip7")));
    }

    void argumentsTheBindingRefuses_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("negative line") << "GPIO.release(-1)";
        // 2**32 is one past the largest value an unsigned 32-bit line number holds.
        QTest::newRow("line beyond 32 bits") << "GPIO.release(2**32)";
        QTest::newRow("text line") << "GPIO.release('17')";
        QTest::newRow("bytes path") << "GPIO.open_chip(b'gpiochip0')";
        QTest::newRow("int path") << "GPIO.open_chip(0)";
        QTest::newRow("wrong keyword") << "GPIO.open_chip(path='gpiochip0')";
    }

    void argumentsTheBindingRefuses()
    {
        QFETCH(QString, call);
        const pytest::PyOutcome outcome = py.exec(call);
        QCOMPARE(outcome.errorType, QStringLiteral("TypeError"));
        // Each row fails argument conversion, so the TypeError text must say the arguments are
        // incompatible.
        QVERIFY2(outcome.errorText.contains(QStringLiteral("incompatible")), qPrintable(outcome.errorText));
    }
};

QTEST_MAIN(TestPyGPIO)
#include "tst_pygpio.moc"
