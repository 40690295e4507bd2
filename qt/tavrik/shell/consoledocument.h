#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// The update console's text: each text the controller sends becomes one
// paragraph at the end, shown as written (no markup takes effect, a line
// break is a space), standard error in red. Texts that arrive together are
// inserted in one edit, once the current event has been handled. The console
// is read-only, so the document keeps no undo history.
class ConsoleDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)

public:
    explicit ConsoleDocument(QObject* parent = nullptr);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);

    Q_INVOKABLE void append(const QString& text, bool isError);

Q_SIGNALS:
    void documentChanged();

private:
    struct Paragraph
    {
        QString text;
        bool isError;
    };

    void insertWaiting();
    QTextDocument* textDocument() const;

    QPointer<QQuickTextDocument> m_document;
    QList<Paragraph> m_waiting;
    bool m_insertPosted = false;
    // The document's revision after the last insertion, and whether it held a paragraph of ours then.
    int m_revision = -1;
    bool m_holdsParagraph = false;
};
