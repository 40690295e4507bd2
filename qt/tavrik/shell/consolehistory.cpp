/*
 * Keeps the last console paragraphs behind a mutex and numbers them continuously, with m_first the
 * number of the oldest one still held, so a reader's saved position keeps meaning the same
 * paragraph while old ones leave from the front. append stores a cut text, then evicts from the
 * front until both limits hold. read copies a clamped range of numbers and reports where to go on.
 */
#include "tavrik/shell/consolehistory.h"

#include "core/textcut.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// The text without its stacked marks, and with its "…" within textLimit.
QString limited(const QString& text)
{
    const QString kept = tavrik::withoutStackedMarks(text);
    return kept.size() <= ConsoleHistory::textLimit ? kept : tavrik::cutText(kept, ConsoleHistory::textLimit - 1);
}

} // namespace

void ConsoleHistory::append(const QString& text, bool isError)
{
    Paragraph paragraph{limited(text), isError};
    QMutexLocker lock(&m_mutex);
    m_characters += paragraph.text.size();
    m_paragraphs.push_back(std::move(paragraph));
    // The newest paragraph always stays, even if it alone exceeds characterLimit.
    while (m_paragraphs.size() > std::size_t(paragraphLimit)
           || (m_characters > characterLimit && m_paragraphs.size() > 1)) {
        m_characters -= m_paragraphs.front().text.size();
        m_paragraphs.pop_front();
        ++m_first;
    }
}

QList<ConsoleHistory::Paragraph> ConsoleHistory::read(qint64 from, qsizetype count, qint64* next) const
{
    QMutexLocker lock(&m_mutex);
    const qint64 end = m_first + qint64(m_paragraphs.size());
    // A from older than m_first starts at m_first; a negative count reads nothing, and *next is
    // then the clamped start.
    const qint64 start = std::clamp(from, m_first, end);
    const qint64 stop = std::min(end, start + qint64(std::max<qsizetype>(count, 0)));
    QList<Paragraph> paragraphs;
    paragraphs.reserve(stop - start);
    for (qint64 number = start; number < stop; ++number)
        paragraphs.append(m_paragraphs[std::size_t(number - m_first)]);
    if (next)
        *next = stop;
    return paragraphs;
}

qint64 ConsoleHistory::first() const
{
    QMutexLocker lock(&m_mutex);
    return m_first;
}

qint64 ConsoleHistory::end() const
{
    QMutexLocker lock(&m_mutex);
    return m_first + qint64(m_paragraphs.size());
}
