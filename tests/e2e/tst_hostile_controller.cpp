#include "panelscenario.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QRegularExpression>

// The panel with a controller that misbehaves in one way at a time
// (fixtures/hostile, $LAVORIX_HOSTILE_MODE): each way leaves the panel
// answering and showing what it should, and SIGTERM still ends it with 0.
class TestHostileController : public PanelScenario
{
    Q_OBJECT

    // A shutdown waits for no controller thread here: the panel ends well within this.
    static constexpr int endMs = 20000;
    // The console catches up with the history in paced turns after a flood:
    // it takes lines in at least this often.
    static constexpr int catchUpMs = 60000;

    bool start(const char* mode)
    {
        qputenv("LAVORIX_HOSTILE_MODE", mode);
        return startPanel(QSize(1340, 1200), false, QStringLiteral("hostile: %1").arg(QLatin1String(mode)));
    }

    bool endsWithZero()
    {
        const std::optional<int> code = panel.terminate(endMs);
        if (code == 0)
            return true;
        why = code ? QStringLiteral("SIGTERM ended the panel with %1").arg(*code)
                   : QStringLiteral("SIGTERM did not end the panel in time, or it crashed");
        return false;
    }

    bool logged(const QString& text, int ms = shownMs)
    {
        if (PanelDriver::until([&] { return panel.log().contains(text); }, ms))
            return true;
        why = QStringLiteral("the log does not show '%1'; it ends:\n%2").arg(text, panel.logTail());
        return false;
    }

    // What the panel holds: its heap in use under AddressSanitizer (whose
    // quarantine keeps hundreds of MiB of freed blocks resident), else its
    // resident memory.
    qint64 heldKiB()
    {
        const QJsonValue heap = panel.ask({{"heap", true}}).value("heap");
        if (heap.isDouble())
            return static_cast<qint64>(heap.toDouble() / 1024);
        QFile status(QStringLiteral("/proc/%1/status").arg(panel.pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression resident(QStringLiteral("VmRSS:\\s+(\\d+)"));
        return resident.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
    }

    // How many pixels of the window show the grey of the fixture's pictures.
    std::optional<qint64> greyPixels()
    {
        const QString file = QDir::current().filePath("grey.png");
        QImage shot;
        if (!panel.shot(file) || !shot.load(file))
            return std::nullopt;
        shot = shot.convertToFormat(QImage::Format_RGB32);
        qint64 grey = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            grey += std::count(line, line + shot.width(), qRgb(0x80, 0x80, 0x80));
        }
        return grey;
    }

private Q_SLOTS:
    void cleanup() { stopPanel(); }

    // Lines written flat out from a thread: the panel keeps answering, its
    // memory stays bounded, and the console ends with the last 10 000 lines.
    void consoleFlood()
    {
        QVERIFY(start("console_flood"));
        STEP(dialogShows("Die Konsole läuft voll."));
        const qint64 before = heldKiB();
        QVERIFY(before > 0);
        STEP(clickText("OK", true));
        STEP(openSection("Updates"));
        STEP(clickText("Ausgabekonsole"));
        STEP(logged("hostile: 2000000 lines written", 120000));
        const qint64 grown = heldKiB() - before;
        // Every line kept would be hundreds of MiB by now.
        QVERIFY2(grown < 100 * 1024, qPrintable(QStringLiteral("the panel grew by %1 KiB").arg(grown)));
        // The console's end is in view, the text item itself reaches far out of it.
        // It is waited for while it keeps taking lines in: a slow build (a
        // sanitizer's) takes minutes, and only a console that stops fails.
        int lines = 0;
        QString text;
        bool caughtUp = false;
        QString lastSeen;
        for (bool taking = true; !caughtUp && taking;) {
            taking = false;
            PanelDriver::until(
                [&] {
                    const QList<Item> console = panel.find("consoleText", {}, {"lineCount"});
                    lines = console.isEmpty() ? 0 : console.first().props.value("lineCount").toInt();
                    text = console.isEmpty() ? QString() : console.first().text;
                    caughtUp = lines >= 10000 && text.contains("Zeile 1999999 ");
                    if (!caughtUp && text.right(100) != lastSeen) {
                        lastSeen = text.right(100);
                        taking = true;
                    }
                    return caughtUp || taking;
                },
                catchUpMs);
        }
        QVERIFY2(caughtUp, qPrintable(QStringLiteral("the console stopped at %1 lines, ending: %2")
                                          .arg(lines)
                                          .arg(text.right(200))));
        QCOMPARE(lines, 10000);
        QVERIFY(text.contains("E: Zeile 1990000 ") && !text.contains("Zeile 1989999 "));
        STEP(endsWithZero());
    }

    // Images in a FIFO nobody writes and in a file too large, in every text
    // shown as rich or styled text: nothing waits for them, each is logged once.
    void imagesThatNeverLoad()
    {
        QVERIFY(start("fifo_image"));
        STEP(dialogShows("Danach"));
        STEP(waitShows("status3", "Status drei"));
        STEP(logged("bild.png"));
        STEP(logged("gross.png"));
        const QString all = panel.log();
        QCOMPARE(all.count(QStringLiteral("Bild wird nicht gezeigt (keine reguläre Datei bis 16 MiB auf einem "
                                          "Datenträger): %1")
                               .arg(QDir::tempPath())),
                 2);
        QVERIFY(!all.contains("punkt.png"));
        STEP(endsWithZero());
    }

    // What a controller puts on screen passes the rich-text gate: pictures
    // from procfs, a link that turns into a FIFO while questions name it,
    // picture bombs, a million tags in a status line, texts of millions of
    // characters, huge fonts in styles, exception reports with huge frames,
    // stacked combining marks. Each time the panel shows the next question,
    // and SIGTERM ends it with 0, the window's geometry stored.
    void gatedTexts_data()
    {
        QTest::addColumn<QString>("mode");
        for (const char* mode : {"procfs_image", "symlink_swap", "picture_bomb", "status3_markup", "huge_plain",
                                 "style_block", "huge_frames", "stacked_marks"})
            QTest::newRow(mode) << mode;
    }

    void gatedTexts()
    {
        QFETCH(QString, mode);
        qputenv("LAVORIX_HOSTILE_MODE", mode.toUtf8());
        // A first start: the window's geometry is stored only by the end.
        QVERIFY(launchPanel(QSize(1340, 1200), true));
        STEP(logged("hostile: probe shown after", 60000));
        STEP(dialogShows("Antwortet das Panel noch?"));
        STEP(endsWithZero());
        const QSettings stored(qEnvironmentVariable("XDG_CONFIG_HOME") + "/TavrikGmbH/Lavorix.ini",
                               QSettings::IniFormat);
        QCOMPARE(stored.value("window/width").toInt(), 720);
    }

    // One picture named many times in a message that follows a question, on
    // a real X display: every occurrence is a texture of the picture as
    // decoded, so each is decoded at the size it is drawn and the message
    // holds what that many small pictures do. A 4000 × 4000 picture named 48
    // times at 40 × 40 would hold 61 MiB an occurrence decoded whole; a small
    // one drawn at 300 sizes is 300 pictures of their own, each drawn.
    void repeatedPictureDrawnSmall_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("greyAtLeast"); // each occurrence whole but for its edges
        // What the panel may grow by while it shows them; 0: not measured.
        QTest::addColumn<qint64>("grownAtMostKiB");
        QTest::newRow("48 times at one size")
            << "picture_repeated_shown" << "Oft gezeigt" << qint64(48 * 38 * 38) << qint64(64 * 1024);
        qint64 insides = 0;
        for (int height = 10; height < 20; ++height) {
            for (int width = 10; width < 40; ++width)
                insides += (width - 2) * (height - 2);
        }
        QTest::newRow("at 300 sizes after a question")
            << "picture_repeated_sizes" << "In vielen Größen" << insides << qint64(0);
    }

    void repeatedPictureDrawnSmall()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(qint64, greyAtLeast);
        QFETCH(qint64, grownAtMostKiB);
        QVERIFY(start(mode.toUtf8().constData()));
        STEP(dialogShows("Bilder zeigen?"));
        const qint64 before = heldKiB();
        QVERIFY(before > 0);
        const std::optional<qint64> greyBefore = greyPixels();
        QVERIFY(greyBefore);
        STEP(clickText("Ja", true));
        STEP(dialogShows(title));
        std::optional<qint64> grey;
        const bool drawn = PanelDriver::until(
            [&] {
                grey = greyPixels();
                return grey && *grey - *greyBefore >= greyAtLeast;
            },
            60000);
        QVERIFY2(drawn, qPrintable(QStringLiteral("%1 more pixels of the pictures' grey are drawn, not %2")
                                       .arg(grey.value_or(0) - *greyBefore)
                                       .arg(greyAtLeast)));
        const qint64 grown = heldKiB() - before;
        QVERIFY2(grownAtMostKiB == 0 || grown < grownAtMostKiB,
                 qPrintable(QStringLiteral("the panel grew by %1 KiB").arg(grown)));
        STEP(endsWithZero());
    }

    // What the controller sends in its Ready handler, before the pages exist,
    // shows once they do: the WLAN login page, the scan, the console lines.
    // The controller hears Ready before any dialog. Then come its messages
    // (from init, then from Ready), its report, and its questions and closes
    // in the order posted: the question it closed in init ends unseen. Each
    // comes on top of the one before, so the operator closes them in reverse.
    // What it wrote for pages made later is shown on them.
    void dataSentAtReady()
    {
        QVERIFY(start("at_ready"));
        const QRegularExpression onTop(QStringLiteral("hostile: (Ready|dialog (-?\\d+) on top, after Ready: (\\w+))"));
        QStringList order;
        const bool allOnTop = PanelDriver::until(
            [&] {
                order.clear();
                for (auto match = onTop.globalMatch(panel.log()); match.hasNext();) {
                    const QRegularExpressionMatch line = match.next();
                    order.append(line.captured(2).isEmpty() ? QStringLiteral("Ready")
                                                            : line.captured(2) + u'/' + line.captured(3));
                }
                return order.size() == 7;
            },
            endMs);
        QVERIFY2(allOnTop, qPrintable(order.join(u' ') + "\n" + panel.logTail()));
        // Automatic ids count down from -1 in the order the dialogs were put on the stack.
        QCOMPARE(order, (QStringList{"Ready", "-1/True", "-2/True", "-3/True", "70/True", "71/True", "72/True"}));
        STEP(logged(QStringLiteral("hostile: dialog 70 ended, accepted: False")));
        const struct
        {
            const char* text;
            const char* button;
        } fromTheTop[] = {{"im Ready gestellt", "Weiter"},
                          {"im init gestellt", "Weiter"},
                          {"Fehler im init", "OK"},
                          {"im Ready gemeldet", "OK"},
                          {"im init gemeldet", "OK"}};
        for (const auto& dialog : fromTheTop) {
            QVERIFY2(dialogShows(dialog.text), dialog.text);
            STEP(clickText(dialog.button, true));
        }
        STEP(pagesUncovered());
        STEP(openTab("Settings"));
        STEP(waitShows("loginTitle", "Brauerei"));
        STEP(openSection("Netzwerk"));
        STEP(waitShows("ssidLabel", "Lager"));
        STEP(waitShows("ssidLabel", "Gaststube"));
        STEP(openSection("Updates"));
        STEP(clickText("Ausgabekonsole"));
        STEP(waitShows("consoleText", "Konsole vor der Seite"));
        STEP(waitShows("consoleText", "Fehler vor der Seite"));
        STEP(endsWithZero());
    }
};

QTEST_MAIN(TestHostileController)
#include "tst_hostile_controller.moc"
