/*
 * Checks GPIO against the real library when no chip exists: opening a missing device throws a
 * std::system_error with ENOENT and the path in its text, releasing a line then throws as well,
 * and registering an edge watch logs two critical lines and ends the worker thread.
 */
#include "tavrik/gpio/gpio.h"

#include "support/logcapture.h"

#include <QtTest>

#include <system_error>

// Linked against the real libgpiodcxx on a machine without a GPIO chip.
class TestGPIONoChip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingAMissingDeviceThrows()
    {
        GPIO* gpio = GPIO::instance();
        try {
            gpio->open_chip(QByteArrayLiteral("/dev/lavorix-no-such-gpiochip"));
            QFAIL("open_chip did not throw");
        } catch (const std::system_error& e) {
            QCOMPARE(e.code().value(), ENOENT);
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("lavorix-no-such-gpiochip")));
        }
        // The failed open leaves no chip behind, so release must throw as well.
        QVERIFY_THROWS_EXCEPTION(std::exception, gpio->release(17));
    }

    // Without a chip no line can be watched; the program goes on.
    void registrationWithoutAChipEndsTheLoop()
    {
        GPIO* gpio = GPIO::instance();
        LogCapture log;
        gpio->addEventDetect(17, tavrik::FALLING, [](unsigned int, bool) {});
        // The thread ends on its own some time after registration, so QTRY polls until isRunning
        // turns false.
        QTRY_VERIFY(!gpio->isRunning());
        const QStringList critical = log.critical();
        QCOMPARE(critical.size(), 2);
        QVERIFY(critical[0].startsWith(QStringLiteral("Fehler im GPIO-Thread [_makeBulk()]:")));
        QCOMPARE(critical[1], QStringLiteral("Konnte den GPIO-Thread nicht erfolgreich starten, da keine gültigen "
                                             "Lines angegeben wurden"));
        // Calling stop() twice on a thread that has already ended must do no harm.
        gpio->stop();
        gpio->stop();
    }
};

QTEST_GUILESS_MAIN(TestGPIONoChip)
#include "tst_gpio_nochip.moc"
