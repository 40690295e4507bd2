#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// The update console's text: the console history of the Shell (the last
// paragraphs the controller wrote, also those from before the console
// existed) in a TextEdit's document, one paragraph per text, shown as written
// (no markup takes effect, a line break is a space), standard error in red.
// New paragraphs are inserted once the current event has been handled, as
// many at a time as fit in a few milliseconds, with a pause after each such
// turn while more is waiting, so that a console flood never holds up the GUI
// thread; a console that fell behind the history starts anew from it. The
// document keeps no more than the history does, its oldest paragraphs leaving
// from the top, and a hidden console catches up when it shows again. The console is read-only, so
// the document keeps no undo history, and the TextEdit draws only the
// paragraphs in view of its Flickable.
class ConsoleDocument : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textEdit READ textEdit WRITE setTextEdit NOTIFY textEditChanged)

public:
    explicit ConsoleDocument(QObject* parent = nullptr);

    QQuickItem* textEdit() const { return m_textEdit; }
    void setTextEdit(QQuickItem* textEdit);

    void classBegin() override {}
    // Inserts nothing before: a TextEdit that takes its format after an
    // insertion would start its document anew.
    void componentComplete() override;

Q_SIGNALS:
    void textEditChanged();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void scheduleInsert();
    void insertNew();
    QTextDocument* textDocument() const;

    QPointer<QQuickItem> m_textEdit;
    // The number of the next history paragraph to show.
    qint64 m_next = 0;
    bool m_insertPosted = false;
    bool m_complete = false;
    // Runs the next turn while the controller writes faster than the console shows.
    QBasicTimer m_pace;
    // Paragraphs inserted per turn, adjusted to what a turn costs.
    qsizetype m_batch = 64;
    // The document's revision after the last insertion, and whether it held a paragraph of ours then.
    int m_revision = -1;
    bool m_holdsParagraph = false;
};
