#include "richtext/richtextgate.h"
#include "richtext/textimageprovider.h"
#include "richtext/textimages.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using tavrik::TextImages;

// The pictures a text from outside may show: read by the gate itself,
// judged on what was opened, bounded by their header before any decoding,
// and decoded later only while the file is still the one admitted.
class TestTextImages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString picture(const QString& name, QSize size, const char* format = "PNG", QColor color = Qt::red) const
    {
        QImage image(size, size.width() * size.height() > 1'000'000 ? QImage::Format_Mono : QImage::Format_RGB32);
        image.fill(color);
        const QString file = path(name);
        if (!image.save(file, format))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // The image source the gate gave a text, or "" when it left the image out.
    static QString gatedSource(const QString& text)
    {
        const QString gated = tavrik::richtext::gated(text);
        const qsizetype at = gated.indexOf(QLatin1String("src=\""));
        if (at < 0)
            return {};
        const qsizetype start = at + 5;
        return gated.mid(start, gated.indexOf(u'"', start) - start);
    }

    static QImage provided(const QString& url)
    {
        tavrik::TextImageProvider provider;
        QSize size;
        const QString prefix = QStringLiteral("image://%1/").arg(TextImages::providerId());
        if (!url.startsWith(prefix))
            return {};
        return provider.requestImage(url.mid(prefix.size()), &size, QSize());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void admitted_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << "PNG" << QSize(30, 20);
        QTest::newRow("jpeg") << "JPEG" << QSize(30, 20);
        QTest::newRow("gif") << "GIF" << QSize(1, 1);
        QTest::newRow("bmp") << "BMP" << QSize(30, 20);
    }

    // A picture in a regular file comes through the provider, decoded, at
    // the size its header gives; the text gets that size.
    void admitted()
    {
        QFETCH(QString, format);
        QFETCH(QSize, size);
        QString file = path("bild." + format.toLower());
        if (format == "GIF") {
            // Qt writes no GIF: one pixel, as GIF files are.
            QFile gif(file);
            QVERIFY(gif.open(QIODevice::WriteOnly));
            gif.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs="));
        } else {
            picture(QFileInfo(file).fileName(), size, qPrintable(format));
        }
        const QString text = QStringLiteral("<img src=\"file://%1\">").arg(file);
        const QString gated = tavrik::richtext::gated(text);
        QVERIFY2(gated.contains(QStringLiteral("width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height())),
                 qPrintable(gated));
        const QImage image = provided(gatedSource(text));
        QCOMPARE(image.size(), size);
        QVERIFY(image.pixelColor(0, 0).red() > 200);
        // The same file under a path without the scheme, and with a query, is the same picture.
        QCOMPARE(gatedSource("<img src=\"" + file + "\">"), gatedSource(text));
        QCOMPARE(gatedSource("<img src=\"file://" + file + "?1\">"), gatedSource(text));
    }

    // What draws nothing: each is left out of the text.
    void refused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("missing file") << "file:///nicht/da.png";
        QTest::newRow("directory") << "file:///tmp";
        QTest::newRow("device") << "file:///dev/zero";
        QTest::newRow("procfs, size 0") << "file:///proc/self/pagemap";
        QTest::newRow("procfs status") << "file:///proc/self/status";
        QTest::newRow("sysfs") << "file:///sys/kernel/mm/transparent_hugepage/enabled";
        QTest::newRow("network") << "http://example.com/a.png";
        QTest::newRow("data URL") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("relative") << "bild.png";
        QTest::newRow("the provider's own scheme") << "image://textimages/1";
        QTest::newRow("a remote file URL") << "file://server/x.png";
        QTest::newRow("missing resource") << "qrc:/nicht/da.png";
    }

    void refused()
    {
        QFETCH(QString, source);
        QCOMPARE(gatedSource(QStringLiteral("<img src=\"%1\" width=\"10\">").arg(source)), QString());
    }

    // A FIFO nobody writes, a text file, a file over 16 MiB, a picture over 4096 pixels wide.
    void refusedFiles()
    {
        const QString fifo = path("fifo.png");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QFile text(path("text.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("nicht einmal ein Bild\n");
        text.close();
        QFile large(path("large.png"));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(TextImages::fileSizeLimit + 1));
        large.close();
        const QString wide = picture("wide.png", QSize(TextImages::sideLimit + 1, 8));
        const QString bomb = picture("bomb.png", QSize(5000, 5000));
        QVERIFY(QFileInfo(bomb).size() < 1024 * 1024);
        for (const QString& file : {fifo, text.fileName(), large.fileName(), wide, bomb})
            QVERIFY2(gatedSource("<img src=\"" + file + "\">").isEmpty(), qPrintable(file));
    }

    // The pictures of one text have 16 million pixels together at most;
    // the same picture twice counts once.
    void budgetOfOneText()
    {
        QStringList images;
        for (int i = 0; i < 5; ++i)
            images << QStringLiteral("<img src=\"%1\">").arg(picture(QStringLiteral("teil%1.png").arg(i), QSize(2000, 2000)));
        const QString four = tavrik::richtext::gated(images.mid(0, 4).join(' '));
        QCOMPARE(four.count("<img"), 4);
        const QString five = tavrik::richtext::gated(images.join(' '));
        QCOMPARE(five.count("<img"), 4);
        const QString again = tavrik::richtext::gated(images.mid(0, 1).join(' ').repeated(20));
        QCOMPARE(again.count("<img"), 20);
        // The next text has its own budget.
        QCOMPARE(tavrik::richtext::gated(images.at(4)).count("<img"), 1);
    }

    // The shown size: as given, the other side in proportion, within 2000 pixels.
    void shownSize_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("size");
        QTest::newRow("natural") << "" << "width=\"40\" height=\"10\"";
        QTest::newRow("width given") << "width=\"80\"" << "width=\"80\" height=\"20\"";
        QTest::newRow("height given") << "height=5" << "width=\"20\" height=\"5\"";
        QTest::newRow("both given") << "width=\"7\" height=\"9\"" << "width=\"7\" height=\"9\"";
        QTest::newRow("huge") << "width=\"100000\"" << "width=\"2000\" height=\"500\"";
        QTest::newRow("a percentage") << "width=\"50%\"" << "width=\"40\" height=\"10\"";
        QTest::newRow("junk") << "width=\"breit\" height=\"-3\"" << "width=\"40\" height=\"10\"";
    }

    void shownSize()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, size);
        const QString file = picture("flach.png", QSize(40, 10));
        const QString gated = tavrik::richtext::gated(QStringLiteral("<img src=\"%1\" %2>").arg(file, attributes));
        QVERIFY2(gated.contains(size), qPrintable(gated));
    }

    // Judged on what is opened when the text is shown too: a file replaced
    // since, by a FIFO behind the same name or by other content, draws nothing.
    void changedSinceAdmitted()
    {
        const QString file = picture("wechsel.png", QSize(12, 12));
        const QString link = path("wechsel-link.png");
        QVERIFY(QFile::link(file, link));
        const QString source = gatedSource("<img src=\"" + link + "\">");
        QVERIFY(!source.isEmpty());
        QVERIFY(!provided(source).isNull());

        QVERIFY(QFile::remove(link));
        const QString fifo = path("wechsel.fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, link));
        QVERIFY(provided(source).isNull());

        const QString rewritten = picture("neu.png", QSize(12, 12), "PNG", Qt::blue);
        const QString source2 = gatedSource("<img src=\"" + rewritten + "\">");
        QVERIFY(!provided(source2).isNull());
        picture("neu.png", QSize(600, 600), "PNG", Qt::green);
        QVERIFY(provided(source2).isNull());
    }

    // The program's own pictures come through as they are.
    void resources()
    {
        const QString gated = tavrik::richtext::gated("<img src=\"qrc:/richtext-test/punkt.png\" width=\"4\">");
        QVERIFY2(gated.contains("src=\"qrc:/richtext-test/punkt.png\" width=\"4\" height=\"4\""), qPrintable(gated));
        QCOMPARE(gatedSource("<img src=\":/richtext-test/punkt.png\">"), "qrc:/richtext-test/punkt.png");
    }

    // Each refused source is logged once.
    void refusalsAreLoggedOnce()
    {
        const QString source = "file:///proc/self/environ";
        const QRegularExpression logged("Bild wird nicht gezeigt \\(.*\\): /proc/self/environ");
        QTest::ignoreMessage(QtWarningMsg, logged);
        QTest::failOnWarning(logged);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(gatedSource("<img src=\"" + source + "\">"), QString());
    }
};

QTEST_MAIN(TestTextImages)
#include "tst_textimages.moc"
