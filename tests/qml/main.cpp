#include "backendcontrol.h"
#include "networkguard.h"
#include "startup.h"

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
    }

private:
    BackendControl m_control;
    OfflineNetworkAccessManagerFactory m_networkGuard;
};

QUICK_TEST_MAIN_WITH_SETUP(lavorix_qml, Setup)

#include "main.moc"
