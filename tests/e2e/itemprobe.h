#pragma once

#include <QLocalServer>
#include <QObject>

class QLocalSocket;
class QJsonObject;

// Answers a test that drives the panel from outside: one JSON request per
// line on a local socket, one JSON answer per line.
//   {"find": "<objectName>", "props": ["checked", ...]}
//       every item of that name in every window: shown or not, enabled,
//       its centre, top left and size on the screen, its own text and the texts of
//       its shown descendants, and the named properties; a chart view also
//       the texts of its own scene (title, axis titles and labels, legend),
//       each with its place on the screen and whether it is drawn as markup
//   {"shot": "<file.png>"}   a picture of the main window
//   {"overlay": true}        the kinds of what covers the windows (dialogs,
//                            drop-down lists, toasts), also while they close
//   {"windows": true}        title, position and size of each shown window
//   {"rest": true}           what still moves in the shown windows (views,
//                            transitions, animations that end) and a
//                            signature of where every shown item stands:
//                            at rest when nothing moves and the signature
//                            holds from one answer to the next
//   {"markup": true}         every shown text that is drawn as markup or
//                            with '&' as a shortcut mark
// An item's description also lists its shown texts drawn as markup; a chart
// view's scene texts count among its shown texts.
// It reads what the items show, never a backend.
class ItemProbe : public QObject
{
    Q_OBJECT

public:
    explicit ItemProbe(const QString& socketPath, QObject* parent = nullptr);

private:
    void serve(QLocalSocket* peer);
    QJsonObject answer(const QJsonObject& request) const;

    QLocalServer m_server;
};
