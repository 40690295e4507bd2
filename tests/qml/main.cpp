#include "app/networkguard.h"
#include "app/startup.h"
#include "backendcontrol.h"
#include "richtext/textimageprovider.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml>
#include <QtQuickTest>

// Runs the tst_*.qml files against the panel's real QML modules and backends.
class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        // The backends must belong to the thread of the QML engine.
        startup::createBackendSingletons();
        // The program's settings file: INI, under XDG_CONFIG_HOME.
        startup::setApplicationIdentity();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        qmlRegisterSingletonInstance("tavrik.test", 1, 0, "BackendControl", &m_control);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(":/"));
        engine->setNetworkAccessManagerFactory(&m_networkGuard);
        tavrik::TextImageProvider::install(engine);
        recordPageReports(engine);
    }

private:
    // Every value Gui.page takes, in the order of the changes: QML runs its
    // handlers before C++ receivers and in the order they were connected, so
    // the recorder is a QML handler connected before any document of a test
    // exists. A page that reports itself while handling a change then comes
    // after that change.
    static void recordPageReports(QQmlEngine* engine)
    {
        QQmlComponent recorder(engine);
        recorder.setData("import QtQml\nimport tavrik.gui\nimport tavrik.test\n"
                         "Connections { target: Gui; function onPageChanged() { BackendControl.recordPage(Gui.page) } }",
                         QUrl(QStringLiteral("qrc:/pagerecorder.qml")));
        QObject* object = recorder.create();
        if (!object)
            qFatal("Cannot create the page recorder: %s", qPrintable(recorder.errorString()));
        object->setParent(engine);
    }

    BackendControl m_control;
    OfflineNetworkAccessManagerFactory m_networkGuard;
};

int main(int argc, char** argv)
{
    // Qt Charts draws through the widgets' graphics scene: the pages with a
    // chart need a QApplication, as the program has.
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "lavorix_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "main.moc"
