/*
 * Tests ImageGuard, which refuses FIFOs, sockets, devices and regular files over
 * ImageGuard::sizeLimit, while a directory, a missing path and a resource path pass. initTestCase
 * builds the fixtures once in a temporary directory: a 40 by 40 PNG, a FIFO, and files of exactly
 * the limit and of one byte more. refused checks the static test for each path. The other tests
 * keep an ImageGuard alive and check three things: reading a refused file fails at once, text
 * items lay out as if such an image were missing, and a refusal is warned about once per file.
 */
#include "app/imageguard.h"

#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Images named by a text load from regular files of up to 16 MiB only;
// anything else fails at once instead of stopping the GUI thread.
class TestImageGuard : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Path of the red test PNG, set in initTestCase.
    QString icon;

    QString path(const QString& name) const { return dir.filePath(name); }

    // A text item of that format naming the image; its width once laid out.
    qreal textWidthWithImage(const QString& format, const QString& imagePath)
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nText { textFormat: %1; text: '<b>x</b><img src=\"file://%2\">' }")
                              .arg(format, imagePath)
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> text(component.create());
        // -1 marks a component that failed to build, which no comparison with a positive width can
        // mistake.
        return text ? text->property("implicitWidth").toReal() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        icon = path("icon.png");
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(icon));
        // A FIFO without a writer would block a plain read, which is what the guard has to
        // prevent.
        QVERIFY(::mkfifo(QFile::encodeName(path("fifo.png")).constData(), 0600) == 0);
        QFile large(path("large.png"));
        // resize gives the file its size without writing data; this one is one byte over the
        // limit.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(ImageGuard::sizeLimit + 1));
        QFile limit(path("limit.png"));
        QVERIFY(limit.open(QIODevice::WriteOnly) && limit.resize(ImageGuard::sizeLimit));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        QTest::newRow("regular image") << icon << false;
        QTest::newRow("regular file of the limit") << path("limit.png") << false;
        QTest::newRow("regular file above the limit") << path("large.png") << true;
        QTest::newRow("FIFO") << path("fifo.png") << true;
        QTest::newRow("character device") << QStringLiteral("/dev/null") << true;
        QTest::newRow("directory") << dir.path() << false;
        QTest::newRow("missing file") << path("missing.png") << false;
        QTest::newRow("resource") << QStringLiteral(":/qt-project.org/qmldir") << false;
    }

    void refused()
    {
        QFETCH(QString, file);
        QFETCH(bool, refused);
        QCOMPARE(ImageGuard::refused(file), refused);
    }

    void socketIsRefused()
    {
        QLocalServer server;
        // listen creates the socket file at that path, and it must exist while refused is asked.
        QVERIFY(server.listen(path("socket")));
        QVERIFY(ImageGuard::refused(path("socket")));
    }

    // Opening for reading fails at once; the file stays usable otherwise.
    void openForReadingFails()
    {
        // The guard only acts while it lives, so each test that relies on it creates one in its
        // own scope.
        const ImageGuard guard;
        QFile fifo(path("fifo.png"));
        QVERIFY(!fifo.open(QIODevice::ReadOnly));
        QVERIFY(fifo.exists());
        QFile large(path("large.png"));
        QVERIFY(!large.open(QIODevice::ReadOnly));
        // Writing to the oversized file still works; only reading is refused.
        QVERIFY(large.open(QIODevice::WriteOnly | QIODevice::Append));
        QFile image(icon);
        QVERIFY(image.open(QIODevice::ReadOnly));
    }

    // The images of rich and styled text: a FIFO no longer blocks the item, a
    // regular file still draws.
    void textImages_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("rich text") << QStringLiteral("Text.RichText");
        QTest::newRow("styled text") << QStringLiteral("Text.StyledText");
        QTest::newRow("automatic") << QStringLiteral("Text.AutoText");
    }

    void textImages()
    {
        QFETCH(QString, format);
        const ImageGuard guard;
        // The width with an image that cannot load is the baseline: a refused file must give the
        // same width.
        const qreal withoutImage = textWidthWithImage(format, path("missing.png"));
        QVERIFY(withoutImage > 0);
        QCOMPARE(textWidthWithImage(format, path("fifo.png")), withoutImage);
        QCOMPARE(textWidthWithImage(format, path("large.png")), withoutImage);
        // The 40 pixel icon widens the item, which shows real images still draw.
        QVERIFY(textWidthWithImage(format, icon) > withoutImage);
    }

    void refusalIsLoggedOncePerFile()
    {
        const ImageGuard guard;
        // The one expected warning is consumed; failOnWarning then fails the test on any further
        // warning naming the file, so three opens prove a single line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("nicht gelesen.*once\\.png"));
        QTest::failOnWarning(QRegularExpression("once\\.png"));
        QVERIFY(::mkfifo(QFile::encodeName(path("once.png")).constData(), 0600) == 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!QFile(path("once.png")).open(QIODevice::ReadOnly));
    }
};

QTEST_MAIN(TestImageGuard)
#include "tst_imageguard.moc"
