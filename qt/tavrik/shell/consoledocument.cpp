#include "tavrik/shell/consoledocument.h"

#include "tavrik/shell/shell.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// What one turn of insertion may take of the GUI thread.
constexpr qint64 turnBudgetNs = 4'000'000;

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

// Removes the oldest paragraphs until the document holds no more than the history would.
void trimTop(QTextCursor& cursor, QTextDocument* document)
{
    qsizetype characters = document->characterCount() - document->blockCount();
    int excess = std::max(0, document->blockCount() - int(ConsoleHistory::paragraphLimit));
    QTextBlock block = document->findBlockByNumber(excess);
    while (characters > ConsoleHistory::characterLimit && block.isValid() && block.next().isValid()) {
        characters -= block.length() - 1;
        block = block.next();
        ++excess;
    }
    if (excess == 0 || !block.isValid())
        return;
    cursor.setPosition(0);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

ConsoleDocument::ConsoleDocument(QObject* parent) : QObject(parent)
{
    connect(Shell::instance(), &Shell::appendStdout, this, &ConsoleDocument::scheduleInsert);
    connect(Shell::instance(), &Shell::appendStderr, this, &ConsoleDocument::scheduleInsert);
}

void ConsoleDocument::componentComplete()
{
    m_complete = true;
    scheduleInsert();
}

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
    // A new document shows the whole history.
    m_next = Shell::instance()->console().first();
    m_revision = -1;
    scheduleInsert();
    Q_EMIT textEditChanged();
}

QTextDocument* ConsoleDocument::textDocument() const
{
    if (!m_textEdit)
        return nullptr;
    auto* document = m_textEdit->property("textDocument").value<QQuickTextDocument*>();
    return document ? document->textDocument() : nullptr;
}

void ConsoleDocument::scheduleInsert()
{
    if (m_insertPosted || !m_complete)
        return;
    m_insertPosted = true;
    QMetaObject::invokeMethod(this, &ConsoleDocument::insertNew, Qt::QueuedConnection);
}

void ConsoleDocument::insertNew()
{
    m_insertPosted = false;
    QTextDocument* document = textDocument();
    if (!document)
        return;
    const ConsoleHistory& history = Shell::instance()->console();
    QElapsedTimer turn;
    turn.start();
    const QList<ConsoleHistory::Paragraph> paragraphs = history.read(m_next, m_batch, &m_next);
    if (paragraphs.isEmpty())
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
    for (const ConsoleHistory::Paragraph& paragraph : paragraphs) {
        if (startsBlock)
            cursor.insertBlock(QTextBlockFormat(), plain);
        startsBlock = true;
        cursor.insertText(oneLine(paragraph.text), paragraph.isError ? red : plain);
    }
    trimTop(cursor, document);
    cursor.endEditBlock();
    m_revision = document->revision();
    m_holdsParagraph = true;

    // The next turn takes as many as this one's cost says fit in the budget.
    const qint64 perParagraph = std::max<qint64>(1, turn.nsecsElapsed() / paragraphs.size());
    m_batch = std::clamp<qsizetype>(turnBudgetNs / perParagraph, 1, 4096);
    if (m_next < history.end())
        scheduleInsert();
}
