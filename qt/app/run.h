#pragma once

#include <QUrl>

inline const QUrl mainDocumentUrl{QStringLiteral("qrc:/main/main/Main.qml")};

// The whole life of the panel, from the singletons to the teardown; returns the exit code.
int runPanel(int argc, char* argv[], const QUrl& mainDocument = mainDocumentUrl);
