/*
 * Tests castPy2Qt, which turns Python objects into QString and into UTF-8 const char*. It uses a
 * PyHost cleared before each test. Each data row is evaluated twice, once per target type. Both
 * must give the same text, the fixed conversionErrorText for anything other than str, and the same
 * pending Python error. The last test checks that returned const char* texts stay readable after
 * their Python objects are freed, for textRingSize conversions in a row.
 */
#include "py/text_conversion.h"
#include "pyhost.h"

#include <QtTest>

namespace py = pybind11;

class TestTextConversion : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // conversionErrorText is read as Latin-1, so rows can expect it as a QString.
    static QString errorText() { return QString::fromLatin1(conversionErrorText); }

private Q_SLOTS:
    void init() { py.clear(); }

    // Pins the constant, so the rows that expect errorText() cannot pass with a changed text.
    void errorTextIsTheFixedOne() { QCOMPARE(errorText(), QStringLiteral("<KONVERTIERUNGSFEHLER_PY->QT>")); }

    void bothConversions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("pending"); // the Python error left set for the caller

        QTest::newRow("ascii") << "'abc'" << "abc" << "";
        QTest::newRow("empty") << "''" << "" << "";
        QTest::newRow("umlauts") << "'Säure, Lauge, Spülen €'" << "Säure, Lauge, Spülen €" << "";
        QTest::newRow("outside the basic plane") << "'\\U0001F600 \\U0001D11E'" << "😀 𝄞" << "";
        // Both targets stop at the NUL, so only "vor" is expected.
        QTest::newRow("cut at NUL") << "'vor\\x00nach'" << "vor" << "";
        QTest::newRow("leading U+FEFF kept") << "'\\ufeffa\\ufeff'" << QStringLiteral("\uFEFFa\uFEFF") << "";
        // A str subclass converts, but an object with __str__ does not, so the conversion does not
        // call str().
        QTest::newRow("str subclass") << "type('Text', (str,), {})('geerbt')" << "geerbt" << "";
        QTest::newRow("int") << "42" << errorText() << "";
        QTest::newRow("None") << "None" << errorText() << "";
        QTest::newRow("bytes") << "b'abc'" << errorText() << "";
        QTest::newRow("object with __str__") << "type('S', (), {'__str__': lambda s: 'x'})()" << errorText() << "";
        // Only this row leaves an error set; its name must be UnicodeEncodeError, while the others
        // leave an empty name.
        QTest::newRow("lone surrogate") << "'a\\udcffb'" << errorText() << "UnicodeEncodeError";
    }

    void bothConversions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QFETCH(QString, pending);

        QString asQString;
        const pytest::PyOutcome first = py.call([&] {
            const py::object object = py::eval(expression.toStdString());
            asQString = castPy2Qt<QString>(object);
        });
        // ok holds even for the error-text rows: the conversion falls back instead of throwing.
        QVERIFY2(first.ok, qPrintable(first.describe()));
        QCOMPARE(asQString, expected);
        // Only the part before the first ':' is compared, which is the error's type name.
        QCOMPARE(first.pendingError.section(QLatin1Char(':'), 0, 0), pending);

        QByteArray asUtf8;
        bool notNull = false;
        const pytest::PyOutcome second = py.call([&] {
            const char* text = castPy2Qt<const char*>(py::eval(expression.toStdString()));
            notNull = text != nullptr;
            // QByteArray(text) copies up to the first NUL.
            asUtf8 = notNull ? QByteArray(text) : QByteArray();
        });
        QVERIFY(second.ok);
        // Even the fallback yields a real pointer, the error text in UTF-8.
        QVERIFY(notNull);
        QCOMPARE(asUtf8, expected.toUtf8());
        QCOMPARE(second.pendingError.section(QLatin1Char(':'), 0, 0), pending);
    }

    // The bytes object is gone at once; the texts stay readable for the ring's length.
    void utf8TextOutlivesThePythonObjects()
    {
        std::vector<const char*> texts;
        PY_VERIFY(py.call([&] {
            // Each source is freed at the end of its iteration. The pointers must therefore stay
            // valid apart from those objects.
            for (int i = 0; i < textRingSize; ++i) {
                py::str source(QStringLiteral("Text %1 ä").arg(i).toStdString());
                texts.push_back(castPy2Qt<const char*>(source));
            } // source and its UTF-8 bytes are released here
            // Collecting and then allocating 1000 strings of 64 bytes reuses freed memory, so a
            // pointer into a freed Python object would most likely read changed bytes.
            py::module_::import("gc").attr("collect")();
            for (int i = 0; i < 1000; ++i)
                py::str(std::string(64, 'x')); // reuse freed memory
        }));
        // The texts are read only after the Python call has returned, against the same numbering
        // they were made with.
        for (int i = 0; i < textRingSize; ++i)
            QCOMPARE(QString::fromUtf8(texts[i]), QStringLiteral("Text %1 ä").arg(i));
    }
};

QTEST_MAIN(TestTextConversion)
#include "tst_text_conversion.moc"
