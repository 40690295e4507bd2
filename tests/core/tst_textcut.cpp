#include "core/textcut.h"

#include <QtTest>

using tavrik::boundedForShow;
using tavrik::cutText;
using tavrik::plainTextLimit;

// What the pages show of a text from outside: at most its limit, then "…",
// never half a surrogate pair; inside lists and maps too.
class TestTextCut : public QObject
{
    Q_OBJECT

    static QString x(qsizetype n) { return QString(n, u'x'); }

private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        const QString face = QString::fromUtf8("\U0001F600");
        QTest::newRow("empty") << QString() << 3 << QString();
        QTest::newRow("short") << "abc" << 3 << "abc";
        QTest::newRow("one over") << "abcd" << 3 << "abc…";
        QTest::newRow("a pair across the cut") << "ab" + face << 3 << "ab…";
        QTest::newRow("a pair before the cut") << face + "cd" << 3 << face + "c…";
        QTest::newRow("a pair at the end, within") << "a" + face << 3 << "a" + face;
        QTest::newRow("limit 0") << "a" << 0 << "…";
        QTest::newRow("the plain-text limit") << x(plainTextLimit + 1) << int(plainTextLimit) << x(plainTextLimit) + "…";
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(cutText(text, limit), shown);
    }

    void boundedValues()
    {
        const QString longText = x(plainTextLimit + 5);
        const QString cut = x(plainTextLimit) + "…";
        QCOMPARE(boundedForShow(QStringList{"a", longText}), (QStringList{"a", cut}));
        const QVariantMap row{{"name", longText}, {"n", 3}, {"list", QVariantList{longText, 1.5}},
                              {"map", QVariantMap{{"deep", QVariantList{QVariantMap{{"t", longText}}}}}}};
        const QVariantMap bounded = boundedForShow(row);
        QCOMPARE(bounded.value("name").toString(), cut);
        QCOMPARE(bounded.value("n").toInt(), 3);
        QCOMPARE(bounded.value("list").toList().at(0).toString(), cut);
        QCOMPARE(bounded.value("list").toList().at(1).toDouble(), 1.5);
        QCOMPARE(bounded.value("map").toMap().value("deep").toList().at(0).toMap().value("t").toString(), cut);
        QCOMPARE(boundedForShow(QList<QVariantMap>{row, {{"k", "v"}}}).at(0), bounded);
        QCOMPARE(boundedForShow(QVariantMap{{longText, 1}}).firstKey(), cut);
        // Nothing to cut: the very same data, not a copy.
        const QList<QVariantMap> small{{{"k", "v"}}, {{"k", QVariantList{1, "w"}}}};
        QVERIFY(boundedForShow(small).constData() == small.constData());
        QCOMPARE(boundedForShow(42), 42);
    }
};

QTEST_MAIN(TestTextCut)
#include "tst_textcut.moc"
