/*
 * Drives the Python-facing tavrik.gui binding through a pytest::PyHost and checks what reaches the
 * one process-wide Gui. The tests run Python with py.exec or py.eval, then look at the C++ side
 * through Gui's getters and QSignalSpy, and at py.messages and py.reports for logged criticals and
 * forwarded exceptions. init re-imports the names before each test and cleanup resets the panel
 * state afterwards, so the tests share the single Gui without sharing its state. Each data-driven
 * test pairs a _data function with the test of the same name, and QtTest runs that test once per
 * row.
 */
#include "pyhost.h"
#include "py/exception_report.h"
#include "py/types.h"
#include "richtext/richtextgate.h"
#include "tavrik/gui/gui.h"

#include <QSignalSpy>
#include <QtTest>

// tavrik.gui from the controller's side: written on the worker thread, read on the GUI thread.
class TestPyGui : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    // QtTest calls this before every test function; the import binds each name the snippets below
    // use without qualification, such as Gui, PageEnum and IconEnum.
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("from tavrik.gui import Gui, GuiClass, PageEnum, IconEnum, ColorEnum, GuiEnum, PopupEnum"));
    }

    // Every test starts from the panel state Gui is constructed with.
    void cleanup()
    {
        Gui* gui = Gui::instance();
        // This status text is the one theOneInstance reads back through Python, so that test holds
        // no matter which tests ran before it.
        gui->setStatus(QStringLiteral("Python Backend nicht initialisiert"));
        gui->setStatus2(QStringLiteral("Keine Statusmeldungen vorhanden"));
        gui->setStatus3(QString());
        gui->setPage(Gui::PageAuto);
        gui->setIndicateScrollable(true);
        // The size test sets these to 950 and 96; zero is the state every other test expects.
        gui->setWindowHeight(0);
        gui->setLogicalDotsPerInch(0);
        // Brings the sizes back to the defaults later tests read, such as fsize_m 16.0,
        // control_height 65 and fsize_xs 12.0.
        gui->applyItemsScaleToDefault(1.0);
    }

    void theOneInstance()
    {
        // Gui is the instance itself, and it is the same object whether it is imported by name or
        // reached through the module.
        QCOMPARE(py.eval("Gui is Gui").value, QStringLiteral("True"));
        QCOMPARE(py.eval("__import__('tavrik.gui').gui.Gui is Gui").value, QStringLiteral("True"));
        // GuiClass cannot be instantiated from Python, so no second panel object can exist beside
        // the one C++ owns.
        const pytest::PyOutcome construct = py.exec("GuiClass()");
        QVERIFY(!construct.ok);
        QCOMPARE(construct.errorType, QStringLiteral("TypeError"));
        // Python reads the C++ status that cleanup set, with Python string quotes in the repr.
        QCOMPARE(py.eval("Gui.status").value, QStringLiteral("'Python Backend nicht initialisiert'"));
    }

    void enums_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        // Some rows use int() and one uses .value, so both ways of reading a member are covered.
        QTest::newRow("GuiEnum.DialogData") << "int(GuiEnum.DialogData)" << "4";
        QTest::newRow("PageEnum.Chart") << "PageEnum.Chart.value" << "8";
        QTest::newRow("PageEnum.UpdatesShell") << "int(PageEnum.UpdatesShell)" << "14";
        QTest::newRow("IconEnum.Info") << "int(IconEnum.Info)" << "2";
        QTest::newRow("ColorEnum.Green") << "int(ColorEnum.Green)" << "1";
        QTest::newRow("PopupEnum.Recovery") << "int(PopupEnum.Recovery)" << "1";
        // The enum members are reachable only through their enum class, not as names on the
        // module.
        QTest::newRow("members stay in their class") << "hasattr(__import__('tavrik.gui').gui, 'Chart')" << "False";
    }

    void enums()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        // eval yields the repr as text, so the expected values are compared as strings.
        QCOMPARE(py.eval(expression).value, value);
    }

    void propertiesReachTheGuiThread()
    {
        Gui* gui = Gui::instance();
        QString statusSeen;
        // A queued connection runs only when this thread's event loop turns, so QTRY_COMPARE below
        // spins the loop until the change written on the Python side has been delivered here.
        connect(gui, &Gui::statusChanged, this, [&] { statusSeen = gui->status(); }, Qt::QueuedConnection);
        QSignalSpy page(gui, &Gui::pageChanged);
        // status2 is given an int and arrives as the string "2".
        PY_VERIFY(py.exec(R"(
            Gui.status = 'läuft'
            Gui.status2 = 2
            Gui.status3 = 'drei'
            Gui.page = PageEnum.Chart
            Gui.fsize_m = 17.5
            Gui.control_height = 70
            Gui.indicate_scrollable = False
        )"));
        QTRY_COMPARE(statusSeen, QStringLiteral("läuft"));
        QCOMPARE(gui->status2(), QStringLiteral("2"));
        QCOMPARE(gui->status3(), QStringLiteral("drei"));
        QCOMPARE(gui->page(), Gui::PageChart);
        // Setting page once emits pageChanged exactly once.
        QCOMPARE(page.count(), 1);
        QCOMPARE(gui->fSizeM(), 17.5);
        QCOMPARE(gui->controlHeight(), 70);
        QVERIFY(!gui->indicateScrollable());
        // Read back through Python, page comes out as a PageEnum member, not as a bare int.
        QCOMPARE(py.eval("(Gui.page, Gui.fsize_m, Gui.control_height)").value,
                 QStringLiteral("(<PageEnum.Chart: 8>, 17.5, 70)"));

        // An int is no PageEnum.
        const pytest::PyOutcome wrong = py.exec("Gui.page = 8");
        // The refused assignment raises TypeError and leaves the page at Chart.
        QCOMPARE(wrong.errorType, QStringLiteral("TypeError"));
        QCOMPARE(gui->page(), Gui::PageChart);
        // Restores the values changed above that cleanup does not set itself.
        PY_VERIFY(py.exec("Gui.page = PageEnum.Auto\nGui.fsize_m = 16.0\nGui.control_height = 65\n"
                          "Gui.indicate_scrollable = True"));
    }

    // status3 reads back what the controller wrote; only the copy the page
    // shows passes the rich-text gate.
    void status3ReadsBackWhatWasWritten_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Keg 17 & mehr") << QStringLiteral("Keg 17 & mehr");
        // An unclosed tag is closed and a script element is dropped, but only in the shown copy.
        QTest::newRow("open tag") << QStringLiteral("<b>fett") << QStringLiteral("<b>fett</b>");
        QTest::newRow("script") << QStringLiteral("<i>a</i><script>x</script>") << QStringLiteral("<i>a</i>");
        QTest::newRow("empty") << QString() << QString();
    }

    void status3ReadsBackWhatWasWritten()
    {
        QFETCH(QString, written);
        QFETCH(QString, shown);
        Gui* gui = Gui::instance();
        // The text goes into the scope as a value rather than being spliced into the source, so
        // quotes and tags in it need no Python escaping.
        PY_VERIFY(py.call([&] { py.scope()["written"] = written; }));
        PY_VERIFY(py.exec("Gui.status3 = written"));
        QCOMPARE(gui->status3(), written);
        QCOMPARE(gui->shownStatus3(), shown);
        QCOMPARE(py.eval("Gui.status3 == written").value, QStringLiteral("True"));
    }

    void scaling()
    {
        PY_VERIFY(py.exec("Gui.apply_items_scale_to_default(1.5)"));
        // control_height is 65 at scale 1.0; times 1.5 that is 97.5, which arrives as 98.
        QCOMPARE(Gui::instance()->controlHeight(), 98);
        QCOMPARE(Gui::instance()->itemsScaleFactor(), 1.5);
        PY_VERIFY(py.exec("Gui.apply_items_scale_to_default(1.0)"));
        QCOMPARE(Gui::instance()->fSizeXs(), 12.0);
    }

    // What Python can pass as a float and the sizes cannot take.
    void notANumberNorInfinityReachesTheSizes()
    {
        Gui* gui = Gui::instance();
        QSignalSpy font(gui, &Gui::fSizeMChanged);
        // None of these calls raises, so PY_VERIFY passes; each refused value is logged as a
        // critical message and then ignored.
        PY_VERIFY(py.exec("Gui.fsize_m = float('nan')\n"
                          "Gui.apply_items_scale(float('inf'))\n"
                          "Gui.apply_items_scale_to_default(float('nan'))"));
        QCOMPARE(py.messages(QtCriticalMsg),
                 (QStringList{QStringLiteral("[Gui WERT UNGÜLTIG] nan wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] inf wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] nan wird ignoriert.")}));
        // No refused value emits a size change.
        QCOMPARE(font.count(), 0);
        QCOMPARE(py.eval("(Gui.fsize_m, Gui.control_height)").value, QStringLiteral("(16.0, 65)"));
        QCOMPARE(gui->itemsScaleFactor(), 1.0);
    }

    // Sizes that draw nothing or more than the window holds, fonts measured
    // in the window's pixels.
    void sizesNoWindowShowsAreRefused()
    {
        Gui* gui = Gui::instance();
        // With a window 950 pixels high at 96 dpi, the checks below have concrete bounds to test
        // against.
        gui->setWindowHeight(950);
        gui->setLogicalDotsPerInch(96);
        QSignalSpy font(gui, &Gui::fSizeMChanged);
        // Each line holds one value to be refused: a non-finite font, a zero size, a font larger
        // than the window, a negative height, and a scale too small and one too large.
        PY_VERIFY(py.exec("Gui.fsize_m = float('inf')\n"
                          "Gui.hsize = 0.0\n"
                          "Gui.fsize_m = 940.0\n"
                          "Gui.control_height = -40\n"
                          "Gui.apply_items_scale(1e-300)\n"
                          "Gui.apply_items_scale_to_default(1e300)"));
        // Reset before the comparisons, because a failing QCOMPARE returns at once and would
        // otherwise leave these values set for later tests.
        gui->setWindowHeight(0);
        gui->setLogicalDotsPerInch(0);
        // The refused values are printed in their shortest form, so 0.0 appears as "0" and 1e300
        // as "1e+300".
        QCOMPARE(py.messages(QtCriticalMsg),
                 (QStringList{QStringLiteral("[Gui WERT UNGÜLTIG] inf wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] 0 wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] 940 wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] -40 wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] 1e-300 wird ignoriert."),
                              QStringLiteral("[Gui WERT UNGÜLTIG] 1e+300 wird ignoriert.")}));
        QCOMPARE(font.count(), 0);
        // Every size is still at its default after all six refusals.
        QCOMPARE(py.eval("(Gui.fsize_m, Gui.fsize_xs, Gui.hsize, Gui.control_height)").value,
                 QStringLiteral("(16.0, 12.0, 20.0, 65)"));
        QCOMPARE(gui->itemsScaleFactor(), 1.0);
    }

    void methodsEmitTheirSignals()
    {
        Gui* gui = Gui::instance();
        QSignalSpy close(gui, &Gui::closeDialog);
        QSignalSpy closeCurrent(gui, &Gui::closeCurrentDialog);
        QSignalSpy toast(gui, &Gui::toastNotify);
        QSignalSpy warn(gui, &Gui::toastWarn);
        QSignalSpy warnings(gui, &Gui::setWarningsDialogData);
        QSignalSpy popup(gui, &Gui::requestPopup);
        QSignalSpy poweroff(gui, &Gui::showPoweroffDialog);
        QSignalSpy pico(gui, &Gui::setPicoReturnValue);
        // Each call should emit exactly one signal; the spies above record their arguments.
        PY_VERIFY(py.exec(R"(
            Gui.close_dialog(5)
            Gui.close_dialog(id_=-2, accept=True)
            Gui.close_current_dialog(True)
            Gui.toast_notify('gespeichert', IconEnum.Saved)
            Gui.toast_warn('Achtung', duration=300)
            Gui.set_warnings_dialog_data(2, 'T', 'X', 'Ja')
            Gui.request_popup(PopupEnum.Recovery, 7)
            Gui.show_poweroff_dialog()
            Gui.set_pico_return_value(3)
        )"));
        QCOMPARE(close.count(), 2);
        // close_dialog(5) carries accept false because no accept was given.
        QCOMPARE(close.at(0), (QVariantList{5, false}));
        QCOMPARE(close.at(1), (QVariantList{-2, true}));
        QCOMPARE(closeCurrent.at(0), QVariantList{true});
        QCOMPARE(toast.count(), 1);
        QCOMPARE(toast.at(0).at(0).toString(), QStringLiteral("gespeichert"));
        // IconEnum.Saved arrives as the icon's resource path, while the colour and the 1000
        // duration are filled in because the call gave neither.
        QCOMPARE(toast.at(0).at(1).toString(), QStringLiteral("qrc:/tavrik/base/img/save.svg"));
        QCOMPARE(toast.at(0).at(2).value<Gui::ColorEnum>(), Gui::ColorTransparent);
        QCOMPARE(toast.at(0).at(3).toInt(), 1000);
        QCOMPARE(warn.at(0), (QVariantList{QStringLiteral("Achtung"), 300}));
        QCOMPARE(warnings.at(0).at(3).toString(), QStringLiteral("Ja"));
        QCOMPARE(popup.at(0).at(0).value<Gui::PopupEnum>(), Gui::PopupRecovery);
        QCOMPARE(popup.at(0).at(1).toInt(), 7);
        QCOMPARE(poweroff.count(), 1);
        QCOMPARE(pico.at(0), QVariantList{3});

        // close_current_dialog needs its accept argument; without it the call raises TypeError and
        // the signal count stays at 1.
        const pytest::PyOutcome missing = py.exec("Gui.close_current_dialog()");
        QCOMPARE(missing.errorType, QStringLiteral("TypeError"));
        QCOMPARE(closeCurrent.count(), 1);
    }

    void messagesAndQuestions()
    {
        Gui* gui = Gui::instance();
        QSignalSpy message(gui, &Gui::message);
        QSignalSpy question(gui, &Gui::question);
        PY_VERIFY(py.exec(R"(
            Gui.message(1, 2, 3)
            Gui.question('Frage', 'Weiter?', {'id': 12, 'yes': 'Ja', 'nested': {'a': [1, 2]}})
        )"));
        QCOMPARE(message.count(), 1);
        // The three ints are turned into strings, and a fourth argument of 0 is added.
        QCOMPARE(message.at(0), (QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), 0}));
        QCOMPARE(question.count(), 1);
        const QVariantMap options = question.at(0).at(2).toMap();
        QCOMPARE(options.value(QStringLiteral("id")).toInt(), 12);
        QCOMPARE(options.value(QStringLiteral("yes")).toString(), QStringLiteral("Ja"));
        // The nested dict and list arrive as a nested map and list.
        QCOMPARE(options.value(QStringLiteral("nested")).toMap().value(QStringLiteral("a")).toList().size(), 2);

        // A value the converter cannot carry: TypeError for the caller, no question sent.
        const pytest::PyOutcome bad = py.exec("Gui.question('F', 'T', {'x': object()})");
        // The whole question is refused, so the spy's count stays at 1.
        QCOMPARE(bad.errorType, QStringLiteral("TypeError"));
        QCOMPARE(question.count(), 1);

        // Text UTF-8 cannot carry, passed by keyword: the same.
        for (const char* call : {"Gui.question('F', text='\\ud800', options={})",
                                 "Gui.question('F', 'T', options={'k0': '\\ud800'})",
                                 "Gui.message('F', text='\\ud800', category=0)"}) {
            const pytest::PyOutcome unencodable = py.exec(call);
            QVERIFY2(unencodable.errorType == QLatin1String("TypeError"), call);
        }
        QCOMPARE(question.count(), 1);
        QCOMPARE(message.count(), 1);
    }

    // What the controller puts on screen passes the rich-text gate on its
    // way: a title or text longer than its bound is cut and ends with "…"
    // (up to it, it arrives whole; a cut never splits a surrogate pair), and
    // markup is rewritten into the subset the panel shows.
    void textsPassTheGate()
    {
        Gui* gui = Gui::instance();
        QSignalSpy message(gui, &Gui::message);
        QSignalSpy question(gui, &Gui::question);
        QSignalSpy toast(gui, &Gui::toastNotify);
        QSignalSpy warn(gui, &Gui::toastWarn);
        // The bound is 10000 characters: 'Wort ' * 500000 is cut to 2000 repetitions of 'Wort '
        // plus '…', while a title of exactly 10000 characters arrives whole. toast_warn gets 9999
        // characters and then an emoji that takes two UTF-16 units, 10001 in all, so the cut falls
        // before the pair and yields 9999 x plus '…'.
        PY_VERIFY(py.exec(R"(
            limit = 10000
            huge = 'Wort ' * 500000
            Gui.message(huge, huge, 'info')
            Gui.question('x' * limit, huge, {'id': 3, 'yes': 'j' * 20000})
            Gui.toast_notify(huge, IconEnum.Info)
            Gui.toast_warn('x' * (limit - 1) + '\U0001F600')
            Gui.message('<b>T</b><script>x</script>', '<style>p{}</style><p style="font-size:20000px">x</p>', 'info')
            Gui.status3 = '<b>x</b>' * 1000000
        )"));
        const QString cut = QStringLiteral("Wort ").repeated(2000) + QChar(0x2026);
        QCOMPARE(message.count(), 2);
        QCOMPARE(message.at(0).at(0).toString(), cut);
        QCOMPARE(message.at(0).at(1).toString(), cut);
        QCOMPARE(question.at(0).at(0).toString(), QString(10000, u'x'));
        QCOMPARE(question.at(0).at(1).toString(), cut);
        // Option values are bound too: 20000 characters become 10000 plus '…'.
        QCOMPARE(question.at(0).at(2).toMap().value("yes").toString(), QString(10000, u'j') + QChar(0x2026));
        QCOMPARE(toast.at(0).at(0).toString(), cut);
        QCOMPARE(warn.at(0).at(0).toString(), QString(9999, u'x') + QChar(0x2026));
        QCOMPARE(message.at(1).at(0).toString(), QStringLiteral("<b>T</b>"));
        // Script and style elements are dropped, and the 20000px font size is rewritten to 96px.
        QCOMPARE(message.at(1).at(1).toString(), QStringLiteral("<p style=\"font-size:96px\">x</p>"));
        // status3 reads back what was written, within the plain bound; the page
        // shows the gate's copy.
        QCOMPARE(gui->status3(), QStringLiteral("<b>x</b>").repeated(10000 / 8) + QChar(0x2026));
        // 10000 / 8 gives 1250 copies of the 8-character '<b>x</b>' in the stored text, while the
        // shown copy stops at tagLimit tags.
        QCOMPARE(gui->shownStatus3(),
                 QStringLiteral("<b>x</b>").repeated(tavrik::richtext::tagLimit) + QChar(0x2026));
    }

    // An exception report reaches its dialog cut as a plain text is, with its
    // innermost frames: a TypeError that quotes a huge argument, or a deep
    // recursion, stopped the GUI thread for seconds.
    void longExceptionReportsAreCut()
    {
        // 300 nested calls and an error text of 2.5 million characters test both cuts with a
        // single report.
        PY_VERIFY(py.exec(R"(
            import tavrik
            def deep(n):
                if n == 0:
                    raise TypeError('Wort ' * 500000)
                deep(n - 1)
            try:
                deep(300)
            except TypeError:
                tavrik.forward_exception()
        )"));
        // QTRY_COMPARE because the report arrives asynchronously.
        QTRY_COMPARE(py.reports().size(), 1);
        const QVariantMap report = py.reports().at(0);
        QCOMPARE(report.value("type").toString(), QStringLiteral("TypeError"));
        QCOMPARE(report.value("text").toString(), QStringLiteral("Wort ").repeated(2000) + QChar(0x2026));
        const QVariantList frames = report.value("trace").toList();
        // The trace keeps tracebackFrameLimit frames and marks the report as cut.
        QCOMPARE(frames.size(), tracebackFrameLimit);
        QVERIFY(report.value("traceCut").toBool());
        // The outermost frame, the module's, is the one left out.
        QCOMPARE(frames.first().toMap().value("func").toString(), QStringLiteral("deep"));
    }

    // A dialog id is an int in the range of int (a question may also leave it
    // out or give None). Anything else is refused at the call with the
    // binding's TypeError, and nothing is logged, reported or shown.
    void dialogIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("questionTakesIt");
        QTest::addColumn<bool>("closeTakesIt");
        QTest::addColumn<QVariant>("carried"); // the question's id as the panel gets it

        // These rows fall just outside the 32-bit int range on either side.
        QTest::newRow("2**31") << "2**31" << false << false << QVariant();
        QTest::newRow("-2**31-1") << "-2**31-1" << false << false << QVariant();
        QTest::newRow("10**5000") << "10**5000" << false << false << QVariant();
        // bools are refused even though Python treats them as ints, and so is 12.0 even though it
        // is whole.
        QTest::newRow("True") << "True" << false << false << QVariant();
        QTest::newRow("False") << "False" << false << false << QVariant();
        QTest::newRow("[1]") << "[1]" << false << false << QVariant();
        QTest::newRow("inf") << "float('inf')" << false << false << QVariant();
        QTest::newRow("nan") << "float('nan')" << false << false << QVariant();
        QTest::newRow("1.5") << "1.5" << false << false << QVariant();
        QTest::newRow("12.0") << "12.0" << false << false << QVariant();
        QTest::newRow("'3'") << "'3'" << false << false << QVariant();
        // None is taken only by question and arrives as a nullptr QVariant, not as an invalid one.
        QTest::newRow("None") << "None" << true << false << QVariant::fromValue(nullptr);
        QTest::newRow("12") << "12" << true << true << QVariant(12);
        QTest::newRow("2**31-1") << "2**31-1" << true << true << QVariant(2147483647);
        // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in
        // an int.
        QTest::newRow("-2**31") << "-2**31" << true << true << QVariant(int(-2147483647 - 1));
        QTest::newRow("0") << "0" << true << true << QVariant(0);
    }

    void dialogIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, questionTakesIt);
        QFETCH(bool, closeTakesIt);
        QFETCH(QVariant, carried);
        Gui* gui = Gui::instance();
        QSignalSpy question(gui, &Gui::question);
        QSignalSpy close(gui, &Gui::closeDialog);

        // question carries the id in its options, the positional close gives accept True, and the
        // keyword close leaves accept at its default.
        const pytest::PyOutcome asked = py.exec("Gui.question('Frage', 'Text', {'id': " + id + ", 'yes': 'Ja'})");
        const pytest::PyOutcome closed = py.exec("Gui.close_dialog(" + id + ", True)");
        const pytest::PyOutcome named = py.exec("Gui.close_dialog(id_=" + id + ")");

        if (questionTakesIt) {
            PY_VERIFY(asked);
            QTRY_COMPARE(question.count(), 1);
            const QVariant got = question.at(0).at(2).toMap().value(QStringLiteral("id"));
            // The type ids are compared as well, so None arriving as an invalid QVariant, or an
            // int arriving as another numeric type, would fail here.
            QCOMPARE(got.typeId(), carried.typeId());
            QCOMPARE(got, carried);
        } else {
            QCOMPARE(asked.errorType, QStringLiteral("TypeError"));
        }
        if (closeTakesIt) {
            PY_VERIFY(closed);
            PY_VERIFY(named);
            QTRY_COMPARE(close.count(), 2);
            QCOMPARE(close.at(0), (QVariantList{carried, true}));
            // The keyword call, which gave no accept, carries false.
            QCOMPARE(close.at(1), (QVariantList{carried, false}));
        } else {
            QCOMPARE(closed.errorType, QStringLiteral("TypeError"));
            QCOMPARE(named.errorType, QStringLiteral("TypeError"));
        }
        // Nothing else went out: a last request arrives after all of them.
        QSignalSpy last(gui, &Gui::closeCurrentDialog);
        PY_VERIFY(py.exec("Gui.close_current_dialog(False)"));
        QTRY_COMPARE(last.count(), 1);
        QCOMPARE(question.count(), questionTakesIt ? 1 : 0);
        QCOMPARE(close.count(), closeTakesIt ? 2 : 0);
        // A refused id leaves no log entry and no report; the only trace of it is the TypeError.
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
        QCOMPARE(py.messages(QtWarningMsg), QStringList());
        QCOMPARE(py.reports().size(), 0);
    }

    // The id of a question that `dict()` builds from pairs is checked as well.
    void questionIdFromAnyMapping()
    {
        QSignalSpy question(Gui::instance(), &Gui::question);
        // A list of pairs is accepted as options, but 2**40 in it is still refused as an id.
        QCOMPARE(py.exec("Gui.question('F', 'T', [('id', 2**40)])").errorType, QStringLiteral("TypeError"));
        PY_VERIFY(py.exec("Gui.question('F', 'T', [('id', 5)])"));
        QTRY_COMPARE(question.count(), 1);
        QCOMPARE(question.at(0).at(2).toMap().value(QStringLiteral("id")), QVariant(5));
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
    }
};

QTEST_MAIN(TestPyGui)
#include "tst_pygui.moc"
