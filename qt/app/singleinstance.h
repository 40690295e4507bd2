#pragma once

#include <QString>

// The socket the running panel's helper listens on, and the window title wmctrl looks for.
inline const QString runningInstanceSocket = QStringLiteral("/tmp/tavrik_lx.sock");
inline const QString panelWindowTitle = QStringLiteral("Tavrik Lavorix");

// True when another instance was found and asked to come to the front.
bool activateRunningInstance();
