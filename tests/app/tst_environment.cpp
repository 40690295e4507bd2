/*
 * Tests the startup helpers that load environment variables from a file and split the command
 * line. importFile writes each row's content to a temporary file, clears or presets the variable,
 * runs startup::importEnvironmentFile and then reads the variable back. Its rows fix which lines
 * are taken: the prefix must start the line in upper case and have an equals sign, and names and
 * values are kept verbatim. unreadableFileIsSkipped checks that a missing path or a folder leaves
 * the whole environment and the log untouched. splitArguments checks how a separator divides the
 * arguments between Qt and the interpreter.
 */
#include "app/startup.h"
#include "support/logcapture.h"

#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QtTest>

class TestEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before"); // "<unset>" for an unset variable
        QTest::addColumn<QByteArray>("after");  // "<unset>" when the file must not set it

        QTest::newRow("plain") << "TAVRIK_A=1\n" << "TAVRIK_A" << QByteArray("<unset>") << QByteArray("1");
        QTest::newRow("value holds =") << "TAVRIK_A=x=y=z\n" << "TAVRIK_A" << QByteArray("<unset>")
                                       << QByteArray("x=y=z");
        QTest::newRow("overwrites") << "TAVRIK_A=new\n" << "TAVRIK_A" << QByteArray("old") << QByteArray("new");
        // A leading blank keeps the line from matching, so the prefix has to start the line.
        QTest::newRow("blank before prefix") << " TAVRIK_A=1\n" << "TAVRIK_A" << QByteArray("<unset>")
                                             << QByteArray("<unset>");
        QTest::newRow("lower-case prefix") << "tavrik_A=1\n" << "tavrik_A" << QByteArray("<unset>")
                                           << QByteArray("<unset>");
        QTest::newRow("no equals sign") << "TAVRIK_A\n" << "TAVRIK_A" << QByteArray("<unset>") << QByteArray("<unset>");
        QTest::newRow("other variable") << "PATHX=1\n" << "PATHX" << QByteArray("<unset>") << QByteArray("<unset>");
        // The prefix alone is enough: no underscore has to follow it, so this name is imported.
        QTest::newRow("prefix without underscore") << "TAVRIKX=1\n" << "TAVRIKX" << QByteArray("<unset>")
                                                   << QByteArray("1");
        // Nothing is trimmed, so the blank before the equals sign becomes part of the name, and
        // the row reads back the name with its blank.
        QTest::newRow("blanks stay in name") << "TAVRIK_A =1\n" << "TAVRIK_A " << QByteArray("<unset>")
                                             << QByteArray("1");
        QTest::newRow("blanks stay in value") << "TAVRIK_A= 1 \n" << "TAVRIK_A" << QByteArray("<unset>")
                                              << QByteArray(" 1 ");
        QTest::newRow("quotes stay") << "TAVRIK_A=\"q\"\n" << "TAVRIK_A" << QByteArray("<unset>")
                                     << QByteArray("\"q\"");
        QTest::newRow("empty value") << "TAVRIK_A=\n" << "TAVRIK_A" << QByteArray("<unset>") << QByteArray("");
        // Lines apply in order, so the later assignment overwrites the earlier one, and a last
        // line without a newline still counts.
        QTest::newRow("last line wins, no newline") << "TAVRIK_A=1\nTAVRIK_A=2" << "TAVRIK_A" << QByteArray("<unset>")
                                                    << QByteArray("2");
        // The carriage return must not stay in the value, or the read-back would be "1" followed
        // by a carriage return.
        QTest::newRow("CRLF line end") << "TAVRIK_A=1\r\n" << "TAVRIK_A" << QByteArray("<unset>") << QByteArray("1");
        QTest::newRow("non-ASCII value") << "TAVRIK_A=Säure\n" << "TAVRIK_A" << QByteArray("<unset>")
                                         << QString("Säure").toLocal8Bit();
        // The variable is preset and must keep its value, so even a line naming it exactly does
        // not override it.
        QTest::newRow("cannot name QT_IM_MODULE") << "QT_IM_MODULE=other\n" << "QT_IM_MODULE"
                                                  << QByteArray("qtvirtualkeyboard") << QByteArray("qtvirtualkeyboard");
    }

    void importFile()
    {
        QFETCH(QString, content);
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray variable = name.toLocal8Bit();
        // Clearing first makes each row start from a known state, whatever the row before or the
        // parent environment left.
        qunsetenv(variable.constData());
        if (before != "<unset>")
            qputenv(variable.constData(), before);

        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(content.toUtf8());
        file.close();
        // The file is closed before the import so the written bytes are flushed and can be read
        // through its path.
        startup::importEnvironmentFile(file.fileName());

        if (after == "<unset>")
            QVERIFY(!qEnvironmentVariableIsSet(variable.constData()));
        else
            QCOMPARE(qgetenv(variable.constData()), after);
        // Unset again so the variable does not reach later rows.
        qunsetenv(variable.constData());
    }

    // A file that cannot be read changes nothing and says nothing.
    void unreadableFileIsSkipped_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << "/nonexistent/environment";
        QTest::newRow("a folder") << QDir::tempPath();
    }

    void unreadableFileIsSkipped()
    {
        QFETCH(QString, path);
        qputenv("TAVRIK_A", "vorher");
        // The snapshot is taken after setting the marker variable, so any change shows in the
        // comparison, including its removal.
        const QStringList before = QProcessEnvironment::systemEnvironment().toStringList();
        // Collects what is logged while it lives; an empty list shows the skip is silent.
        LogCapture log;
        startup::importEnvironmentFile(path);
        QCOMPARE(QProcessEnvironment::systemEnvironment().toStringList(), before);
        QCOMPARE(log.allTexts(), QStringList());
        qunsetenv("TAVRIK_A");
    }

    void splitArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("qt");
        QTest::addColumn<QStringList>("interpreter");
        // The interpreter list always starts with this program, even when no arguments go to it.
        const QString python = startup::interpreterProgram;

        QTest::newRow("no separator") << QStringList{"lavorix", "-f"} << QStringList{"lavorix", "-f"}
                                      << QStringList{python};
        QTest::newRow("double dash") << QStringList{"lavorix", "-f", "--", "script.py", "--opt"}
                                     << QStringList{"lavorix", "-f"} << QStringList{python, "script.py", "--opt"};
        // A single dash also separates, and only the first separator counts: the later double dash
        // goes through to the interpreter.
        QTest::newRow("single dash, later double dash")
            << QStringList{"lavorix", "-", "word", "--", "other"} << QStringList{"lavorix"}
            << QStringList{python, "word", "--", "other"};
        QTest::newRow("separator last") << QStringList{"lavorix", "--"} << QStringList{"lavorix"}
                                        << QStringList{python};
        // Only an exact "-" or "--" separates; a triple dash and other options stay with Qt.
        QTest::newRow("look-alikes are Qt's") << QStringList{"lavorix", "---", "-F"}
                                              << QStringList{"lavorix", "---", "-F"} << QStringList{python};
    }

    void splitArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, qt);
        QFETCH(QStringList, interpreter);
        const startup::SplitArguments split = startup::splitArguments(arguments);
        QCOMPARE(split.qt, qt);
        QCOMPARE(split.interpreter, interpreter);
    }
};

QTEST_APPLESS_MAIN(TestEnvironment)
#include "tst_environment.moc"
