#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// The update console's text: each text the controller sends becomes one
// paragraph at the end of a TextEdit's document, shown as written (no markup
// takes effect, a line break is a space), standard error in red. Texts that
// arrive together are inserted in one edit, once the current event has been
// handled. The console is read-only, so the document keeps no undo history,
// and the TextEdit draws only the paragraphs in view of its Flickable: a line
// costs its text and its layout, not a picture of it.
class ConsoleDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textEdit READ textEdit WRITE setTextEdit NOTIFY textEditChanged)

public:
    explicit ConsoleDocument(QObject* parent = nullptr);

    QQuickItem* textEdit() const { return m_textEdit; }
    void setTextEdit(QQuickItem* textEdit);

    Q_INVOKABLE void append(const QString& text, bool isError);

Q_SIGNALS:
    void textEditChanged();

private:
    struct Paragraph
    {
        QString text;
        bool isError;
    };

    void insertWaiting();
    QTextDocument* textDocument() const;

    QPointer<QQuickItem> m_textEdit;
    QList<Paragraph> m_waiting;
    bool m_insertPosted = false;
    // The document's revision after the last insertion, and whether it held a paragraph of ours then.
    int m_revision = -1;
    bool m_holdsParagraph = false;
};
