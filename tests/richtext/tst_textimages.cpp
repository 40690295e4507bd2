#include "richtext/richtextgate.h"
#include "richtext/textimageprovider.h"
#include "richtext/textimages.h"

#include "support/sanitizer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

#include <malloc.h>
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

    QString picture(const QString& name, QSize size, const char* format = "PNG", QColor color = Qt::red,
                    QImage::Format pixels = QImage::Format_Invalid) const
    {
        if (pixels == QImage::Format_Invalid)
            pixels = size.width() * size.height() > 1'000'000 ? QImage::Format_Mono : QImage::Format_RGB32;
        QImage image(size, pixels);
        if (pixels == QImage::Format_Indexed8) {
            image.setColorTable({color.rgb()});
            image.fill(0);
        } else {
            image.fill(color);
        }
        const QString file = path(name);
        if (!image.save(file, format))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // The first image source in a gated text, or "" when it has none.
    static QString sourceIn(const QString& gated)
    {
        const qsizetype at = gated.indexOf(QLatin1String("src=\""));
        if (at < 0)
            return {};
        const qsizetype start = at + 5;
        return gated.mid(start, gated.indexOf(u'"', start) - start);
    }

    // The image source the gate gave a text, or "" when it left the image out.
    static QString gatedSource(const QString& text) { return sourceIn(tavrik::richtext::gated(text)); }

    static QString providerPrefix() { return QStringLiteral("image://%1/").arg(TextImages::providerId()); }

    static QImage provided(const QString& url)
    {
        tavrik::TextImageProvider provider;
        QSize size;
        if (!url.startsWith(providerPrefix()))
            return {};
        return provider.requestImage(url.mid(providerPrefix().size()), &size, QSize());
    }

    // How much the resident memory rose above its level at the start while
    // `work` ran; nothing where that cannot be read (a sanitizer's allocator
    // keeps freed memory resident, some kernels refuse the reset).
    static std::optional<qint64> peakGrowth(const std::function<void()>& work)
    {
        if (sanitizerAllocator) {
            work();
            return std::nullopt;
        }
        const auto statusBytes = [](const char* field) -> qint64 {
            QFile status("/proc/self/status");
            if (!status.open(QIODevice::ReadOnly))
                return -1;
            const QRegularExpression line(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)));
            const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
            return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
        };
        ::malloc_trim(0);
        QFile refs("/proc/self/clear_refs");
        // "5" sets the peak to what is resident now.
        const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush();
        const qint64 before = statusBytes("VmRSS");
        work();
        const qint64 peak = statusBytes("VmHWM");
        if (!reset || before < 0 || peak < 0)
            return std::nullopt;
        return peak - before;
    }

    // What the provider gives for a picture it cannot give: one transparent pixel.
    static bool drawsNothing(const QImage& image)
    {
        return image.size() == QSize(1, 1) && image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0;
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

    // A text's pictures: every occurrence counts as it is drawn and decoded,
    // a repeat as much as the first, at the size it is drawn (never larger
    // than its own), by the bytes its decoding holds. The first that does not
    // fit and all after it draw nothing, with one warning; the next text has
    // a budget of its own.
    void budget_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pixels"); // QImage::Format
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<QSize>("decoded");
        const int mono = QImage::Format_Mono;
        QTest::newRow("a repeat counts as much as the first")
            << QSize(2000, 2000) << mono << "" << 5 << 4 << QSize(2000, 2000);
        QTest::newRow("a large picture drawn small, repeated")
            << QSize(4000, 4000) << mono << "width=\"40\" height=\"40\"" << 48 << 48 << QSize(40, 40);
        QTest::newRow("one side given") << QSize(4000, 2000) << mono << "height=\"30\"" << 10 << 10 << QSize(60, 30);
        QTest::newRow("drawn larger than its own size counts as drawn")
            << QSize(100, 100) << int(QImage::Format_RGB32) << "width=\"2000\" height=\"2000\"" << 5 << 4
            << QSize(100, 100);
        QTest::newRow("a small file often at its own size")
            << QSize(1000, 1000) << int(QImage::Format_Grayscale8) << "" << 200 << 16 << QSize(1000, 1000);
        // 8 bytes a pixel while it is read, 4 once it is shown: 48 MB each.
        QTest::newRow("16 bits a sample: bytes end it before pixels")
            << QSize(2000, 2000) << int(QImage::Format_RGBA64) << "" << 4 << 2 << QSize(2000, 2000);
        QTest::newRow("16 bits a sample: reading it alone is over")
            << QSize(3000, 3000) << int(QImage::Format_RGBA64) << "width=\"40\"" << 3 << 0 << QSize();
    }

    void budget()
    {
        QFETCH(QSize, size);
        QFETCH(int, pixels);
        QFETCH(QString, attributes);
        QFETCH(int, times);
        QFETCH(int, drawn);
        QFETCH(QSize, decoded);
        const QString file = picture(QStringLiteral("budget-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'),
                                     size, "PNG", Qt::gray, QImage::Format(pixels));
        const QString image = QStringLiteral("<img src=\"%1\" %2>").arg(file, attributes);
        // One warning: for the text that is full, or for the picture that is too much alone.
        const QRegularExpression over(QStringLiteral("Bild wird nicht gezeigt \\(%1\\): ")
                                          .arg(drawn > 0 ? "die Bilder eines Textes zusammen über 16 Millionen Pixel "
                                                           "oder 64 MiB.*"
                                                         : "braucht zum Lesen mehr als 64 MiB")
                                      + QRegularExpression::escape(file));
        if (drawn < times)
            QTest::ignoreMessage(QtWarningMsg, over);
        QTest::failOnWarning(QRegularExpression("die Bilder eines Textes|braucht zum Lesen"));

        const QString gated = tavrik::richtext::gated(image.repeated(times) + " Ende");
        QCOMPARE(gated.count("<img"), drawn);
        QVERIFY(gated.endsWith(" Ende"));
        if (drawn > 0) {
            // One URL for every occurrence: the picture is decoded once at that size.
            const QString source = sourceIn(gated);
            QCOMPARE(gated.count("src=\"" + source + '"'), drawn);
            QVERIFY2(source.endsWith(QStringLiteral("/%1x%2").arg(decoded.width()).arg(decoded.height())),
                     qPrintable(source));
            QCOMPARE(provided(source).size(), decoded);
        }
        QCOMPARE(tavrik::richtext::gated(image).count("<img"), drawn > 0 ? 1 : 0);
    }

    // The shown size: as given, the other side in proportion, within 2000
    // pixels; decoded at that size, never larger than its own.
    void shownSize_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("natural") << "" << "width=\"40\" height=\"10\"" << QSize(40, 10);
        QTest::newRow("width given") << "width=\"20\"" << "width=\"20\" height=\"5\"" << QSize(20, 5);
        QTest::newRow("height given") << "height=5" << "width=\"20\" height=\"5\"" << QSize(20, 5);
        QTest::newRow("both given") << "width=\"7\" height=\"9\"" << "width=\"7\" height=\"9\"" << QSize(7, 9);
        QTest::newRow("wider than its own") << "width=\"80\" height=\"4\"" << "width=\"80\" height=\"4\""
                                            << QSize(40, 4);
        QTest::newRow("huge") << "width=\"100000\"" << "width=\"2000\" height=\"500\"" << QSize(40, 10);
        QTest::newRow("a percentage") << "width=\"50%\"" << "width=\"40\" height=\"10\"" << QSize(40, 10);
        QTest::newRow("junk") << "width=\"breit\" height=\"-3\"" << "width=\"40\" height=\"10\"" << QSize(40, 10);
    }

    void shownSize()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, size);
        QFETCH(QSize, decoded);
        const QString file = picture("flach.png", QSize(40, 10));
        const QString text = QStringLiteral("<img src=\"%1\" %2>").arg(file, attributes);
        const QString gated = tavrik::richtext::gated(text);
        QVERIFY2(gated.contains(size), qPrintable(gated));
        const QImage image = provided(gatedSource(text));
        QCOMPARE(image.size(), decoded);
        QVERIFY(image.pixelColor(decoded.width() / 2, decoded.height() / 2).red() > 200);
    }

    // Each way a picture is decoded gives it at the drawn size as a 32-bit
    // image of its colours, and holds no more meanwhile than the budget
    // counted for it.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("pixels"); // QImage::Format
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("8-bit colour PNG, read small") << QByteArray("PNG") << int(QImage::Format_RGB32)
                                                      << QSize(4000, 4000) << QSize(40, 40);
        QTest::newRow("grey PNG, scaled after reading") << QByteArray("PNG") << int(QImage::Format_Grayscale8)
                                                        << QSize(4000, 4000) << QSize(40, 40);
        QTest::newRow("16-bit PNG, scaled after reading") << QByteArray("PNG") << int(QImage::Format_RGBA64)
                                                          << QSize(2000, 2000) << QSize(100, 100);
        QTest::newRow("16-bit PNG at its own size") << QByteArray("PNG") << int(QImage::Format_RGBA64)
                                                    << QSize(1500, 1500) << QSize(1500, 1500);
        QTest::newRow("JPEG, read at an eighth") << QByteArray("JPEG") << int(QImage::Format_RGB32)
                                                 << QSize(4000, 4000) << QSize(40, 40);
        QTest::newRow("JPEG, read at a half") << QByteArray("JPEG") << int(QImage::Format_RGB32)
                                              << QSize(4000, 4000) << QSize(1900, 1900);
        QTest::newRow("indexed BMP, scaled after reading") << QByteArray("BMP") << int(QImage::Format_Indexed8)
                                                           << QSize(4000, 4000) << QSize(300, 200);
    }

    void decoding()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, pixels);
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        const QColor colour(200, 60, 20);
        const QString file = picture(QStringLiteral("decoding-%1.%2").arg(QTest::currentDataTag(), format.toLower())
                                         .replace(' ', '-'),
                                     size, format.constData(), colour, QImage::Format(pixels));
        const QColor expected = QImage(file).pixelColor(0, 0);
        const std::optional<TextImages::Picture> admitted = TextImages::instance().admitFile(file);
        QVERIFY(admitted);
        const TextImages::Drawn drawn = TextImages::drawn(*admitted, shown);
        QVERIFY(drawn.peakBytes <= TextImages::byteLimit);

        const std::optional<qint64> peak = peakGrowth([&] {
            const QImage image = provided(drawn.url);
            QCOMPARE(image.size(), shown);
            QVERIFY(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied);
            const QColor centre = image.pixelColor(shown.width() / 2, shown.height() / 2);
            QVERIFY2(std::abs(centre.red() - expected.red()) < 8 && std::abs(centre.green() - expected.green()) < 8
                         && std::abs(centre.blue() - expected.blue()) < 8,
                     qPrintable(centre.name() + " for " + expected.name()));
        });
        if (QTest::currentTestFailed())
            return;
        if (!peak)
            QSKIP("the peak of the resident memory cannot be read here");
        qInfo("decoding held %lld bytes, counted %lld", *peak, drawn.peakBytes);
        QVERIFY2(*peak <= drawn.peakBytes,
                 qPrintable(QStringLiteral("decoding held %1 bytes, counted %2").arg(*peak).arg(drawn.peakBytes)));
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
        QCOMPARE(provided(source).size(), QSize(12, 12));

        QVERIFY(QFile::remove(link));
        const QString fifo = path("wechsel.fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, link));
        QVERIFY(drawsNothing(provided(source)));

        const QString rewritten = picture("neu.png", QSize(12, 12), "PNG", Qt::blue);
        const QString source2 = gatedSource("<img src=\"" + rewritten + "\">");
        QCOMPARE(provided(source2).size(), QSize(12, 12));
        picture("neu.png", QSize(600, 600), "PNG", Qt::green);
        QVERIFY(drawsNothing(provided(source2)));
    }

    // Ids the gate never gave, or a picture forgotten since: the provider
    // gives a transparent pixel, so Qt logs no line of its own for each.
    void unknownIdsDrawNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("never admitted") << "999999999/10x10";
        QTest::newRow("without a size") << "1";
        QTest::newRow("an empty size") << "1/0x5";
        QTest::newRow("junk size") << "1/axb";
        QTest::newRow("no entry") << "/10x10";
    }

    void unknownIdsDrawNothing()
    {
        QFETCH(QString, id);
        tavrik::TextImageProvider provider;
        QSize size;
        QVERIFY(drawsNothing(provider.requestImage(id, &size, QSize(50, 50))));
        QCOMPARE(size, QSize(1, 1));
    }

    // The program's own pictures come through the provider too, at the size drawn.
    void resources()
    {
        const QString gated = tavrik::richtext::gated("<img src=\"qrc:/richtext-test/punkt.png\" width=\"4\">");
        QVERIFY2(gated.contains(QRegularExpression("src=\"image://textimages/\\d+/4x4\" width=\"4\" height=\"4\"")),
                 qPrintable(gated));
        QCOMPARE(provided(sourceIn(gated)).size(), QSize(4, 4));
        const QString natural = gatedSource("<img src=\":/richtext-test/punkt.png\">");
        QVERIFY2(natural.endsWith("/8x8"), qPrintable(natural));
        QCOMPARE(provided(natural).size(), QSize(8, 8));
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
