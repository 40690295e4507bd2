#include "tavrik/shell/consoledocument.h"

#include "tavrik/shell/shell.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>

namespace {

// What one turn of insertion may take of the GUI thread, and the pause after a
// turn while more is waiting: a multiple of the turn's cost, and at least a
// few frames, since each turn costs a frame of its own besides.
constexpr qint64 turnBudgetNs = 4'000'000;
constexpr qint64 pauseFactor = 6;
constexpr qint64 shortestPauseMs = 50;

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
    // A new document shows the whole history; a hidden one waits until it shows.
    if (m_textEdit)
        connect(m_textEdit, &QQuickItem::visibleChanged, this, &ConsoleDocument::scheduleInsert, Qt::UniqueConnection);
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
    if (m_insertPosted || m_pace.isActive() || !m_complete)
        return;
    m_insertPosted = true;
    QMetaObject::invokeMethod(this, &ConsoleDocument::insertNew, Qt::QueuedConnection);
}

void ConsoleDocument::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_pace.timerId())
        return QObject::timerEvent(event);
    m_pace.stop();
    insertNew();
}

void ConsoleDocument::insertNew()
{
    m_insertPosted = false;
    QTextDocument* document = textDocument();
    // A hidden console catches up once it shows again.
    if (!document || !m_textEdit->isVisible())
        return;
    const ConsoleHistory& history = Shell::instance()->console();
    QElapsedTimer turn;
    turn.start();
    // Fallen behind: all the document holds is older than what the history
    // still holds, and would leave from the top once that is shown.
    const bool fellBehind = m_next < history.first();
    const QList<ConsoleHistory::Paragraph> paragraphs = history.read(m_next, m_batch, &m_next);
    if (paragraphs.isEmpty())
        return;

    QTextCharFormat plain;
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    // An empty paragraph of ours looks like an empty document: tell them apart
    // by whether anyone else changed the document since (clearing it, say).
    // Read before our own edit block, which counts as a revision too.
    const bool first = fellBehind || (document->revision() == m_revision ? !m_holdsParagraph : document->isEmpty());
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (fellBehind) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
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
    // The layout of what was inserted belongs to the turn's cost.
    document->documentLayout()->documentSize();

    // The next turn takes as many as this one's cost says fit in the budget,
    // and one more while the turn stayed within it: a turn also costs a part
    // that does not grow with its paragraphs (the TextEdit taking the change),
    // which on a slow machine alone takes half the budget and would keep the
    // turns at one paragraph each.
    const qint64 cost = turn.nsecsElapsed();
    const qsizetype inserted = paragraphs.size();
    qsizetype next = qsizetype(turnBudgetNs * inserted / std::max<qint64>(1, cost));
    if (cost < turnBudgetNs)
        next = std::max(next, inserted + 1);
    m_batch = std::clamp<qsizetype>(next, 1, 4096);
    if (m_next >= history.end())
        return;
    // More is waiting: the console takes no more than a share of the GUI
    // thread, however fast the controller writes.
    m_pace.start(int(std::max<qint64>(shortestPauseMs, cost * pauseFactor / 1'000'000)), this);
}
