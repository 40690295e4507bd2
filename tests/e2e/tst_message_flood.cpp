#include "panelscenario.h"

#include <QDir>
#include <QRegularExpression>

// A controller that posts its fault message 2000 times at once (the hostile
// fixture's mode "messages"): the newest shows, alone; the others wait as
// texts and come up in turn as the operator and the controller close dialogs;
// SIGTERM still ends the program cleanly.
class TestMessageFlood : public PanelScenario
{
    Q_OBJECT

    static QString messageText(int n)
    {
        return QStringLiteral("Meldung %1: Der Drucksensor liefert keinen Wert.").arg(n);
    }

    // The message with this text is the one dialog the panel shows: no other
    // message has a dialog, and nothing else covers the window.
    bool showsAlone(int n)
    {
        if (!dialogShows(messageText(n))) {
            why = QStringLiteral("'%1' is not shown").arg(messageText(n));
            return false;
        }
        QStringList covering;
        const bool alone = PanelDriver::until(
            [&] {
                covering.clear();
                for (const QJsonValue& kind : panel.ask({{"overlay", true}}).value("overlay").toArray())
                    covering << kind.toString();
                return covering.filter(QStringLiteral("MyDialog")).size() == 1
                    && covering.filter(QStringLiteral("MyYesNoDialog")).isEmpty();
            },
            shownMs);
        if (!alone)
            why = QStringLiteral("the window is covered by %1").arg(covering.join(", "));
        return alone;
    }

    // The controller's log line "hostile: <what>, current <id>" has come.
    bool logged(const QString& what, int* currentId, int ms = shownMs)
    {
        const QRegularExpression line(QStringLiteral("hostile: %1, current (-?\\d+)").arg(QRegularExpression::escape(what)));
        QRegularExpressionMatch match;
        const bool seen = PanelDriver::until(
            [&] {
                match = line.match(panel.log());
                return match.hasMatch();
            },
            ms);
        if (!seen)
            why = QStringLiteral("the controller did not log '%1'; the log ends:\n%2").arg(what, panel.logTail());
        else if (currentId)
            *currentId = match.captured(1).toInt();
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(panel.start(QDir::currentPath(), QSize(1340, 1200), &error), qPrintable(error));
    }

    void cleanupTestCase() { stopPanel(); }

    void theNewestShowsAlone()
    {
        int current = 0;
        STEP(logged(QStringLiteral("2000 registered"), &current, 60000));
        STEP(showsAlone(2000));
        QCOMPARE(current, -2000);
    }

    // Then the controller closes ten more at once, so the one before may go unseen.
    void theOperatorClosesTheNewest()
    {
        STEP(clickText(QStringLiteral("OK"), true));
        int current = 0;
        STEP(logged(QStringLiteral("closed 1"), &current));
        QCOMPARE(current, -1999);
    }

    // The controller's ten quick closes each close one more.
    void everyQuickCloseClosesOne()
    {
        int current = 0;
        STEP(logged(QStringLiteral("closed 11"), &current));
        QCOMPARE(current, -1989);
        STEP(showsAlone(1989));
    }

    void sigtermEndsItWithZero()
    {
        QCOMPARE(panel.terminate(60000), std::optional<int>(0));
    }
};

QTEST_MAIN(TestMessageFlood)
#include "tst_message_flood.moc"
