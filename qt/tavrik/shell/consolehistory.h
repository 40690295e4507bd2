#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <deque>

// The update console's last paragraphs, one per text the controller wrote, in
// order. Written from any thread. The oldest leave once more than
// `paragraphLimit` paragraphs or `characterLimit` characters are held, so a
// console flood holds no more than this history, however fast it comes. Each
// paragraph has a number: a reader takes what is new since it last looked,
// and one that fell behind goes on from the oldest still held.
class ConsoleHistory
{
public:
    struct Paragraph
    {
        QString text;
        bool isError = false;
    };

    static constexpr qsizetype paragraphLimit = 10000;
    // About 10 000 lines of apt's output.
    static constexpr qsizetype characterLimit = 1000000;
    // A longer text keeps its start and ends with "…": laying out one
    // paragraph of megabytes would stop the GUI thread for seconds.
    static constexpr qsizetype textLimit = 10000;

    void append(const QString& text, bool isError);

    // Up to `count` paragraphs from number `from` on, or from the oldest held
    // where `from` has left; `next` gets the number after the last one returned.
    QList<Paragraph> read(qint64 from, qsizetype count, qint64* next) const;
    // The number of the oldest paragraph held, and the one the next will get.
    qint64 first() const;
    qint64 end() const;

private:
    mutable QMutex m_mutex;
    std::deque<Paragraph> m_paragraphs;
    qint64 m_first = 0;
    qsizetype m_characters = 0;
};
