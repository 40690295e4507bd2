#include "tavrik/shell/consoledocument.h"

#include <QMetaObject>
#include <QQuickTextDocument>
#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

// A line break inside one text is white space: one text, one paragraph.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

ConsoleDocument::ConsoleDocument(QObject* parent) : QObject(parent) {}

void ConsoleDocument::setTextEdit(QQuickItem* textEdit)
{
    if (m_textEdit == textEdit)
        return;
    m_textEdit = textEdit;
    if (m_textEdit) {
        // Paragraphs out of view get no scene-graph nodes.
        m_textEdit->setFlag(QQuickItem::ItemObservesViewport);
        if (QTextDocument* document = textDocument())
            document->setUndoRedoEnabled(false);
    }
    m_revision = -1;
    Q_EMIT textEditChanged();
}

QTextDocument* ConsoleDocument::textDocument() const
{
    if (!m_textEdit)
        return nullptr;
    auto* document = m_textEdit->property("textDocument").value<QQuickTextDocument*>();
    return document ? document->textDocument() : nullptr;
}

void ConsoleDocument::append(const QString& text, bool isError)
{
    m_waiting.append({oneLine(text), isError});
    if (m_insertPosted)
        return;
    m_insertPosted = true;
    QMetaObject::invokeMethod(this, &ConsoleDocument::insertWaiting, Qt::QueuedConnection);
}

void ConsoleDocument::insertWaiting()
{
    m_insertPosted = false;
    const QList<Paragraph> waiting = std::exchange(m_waiting, {});
    QTextDocument* document = textDocument();
    if (!document || waiting.isEmpty())
        return;
    // An empty paragraph of ours looks like an empty document: tell them apart
    // by whether anyone else changed the document since (clearing it, say).
    const bool first = document->revision() == m_revision ? !m_holdsParagraph : document->isEmpty();

    QTextCharFormat plain;
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    bool startsBlock = !first;
    for (const Paragraph& paragraph : waiting) {
        if (startsBlock)
            cursor.insertBlock(QTextBlockFormat(), plain);
        startsBlock = true;
        cursor.insertText(paragraph.text, paragraph.isError ? red : plain);
    }
    cursor.endEditBlock();
    m_revision = document->revision();
    m_holdsParagraph = true;
}
