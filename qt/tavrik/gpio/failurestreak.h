#pragma once

#include <QtGlobal>

namespace tavrik::detail {

// Rate limit of the wait loop's error line: the first failure of a streak is
// reported at once, later ones at most once per interval, with the number of
// failures since the previous report.
class FailureStreak
{
public:
    static constexpr qint64 intervalMs = 10000;

    // 0 when no line is due; otherwise the failures since the previous line,
    // this one included (1 for the first of a streak).
    qint64 fail(qint64 nowMs)
    {
        ++m_sinceReport;
        if (m_inStreak && nowMs - m_lastReportMs < intervalMs)
            return 0;
        const qint64 count = m_inStreak ? m_sinceReport : 1;
        m_inStreak = true;
        m_lastReportMs = nowMs;
        m_sinceReport = 0;
        return count;
    }

    void succeed()
    {
        m_inStreak = false;
        m_sinceReport = 0;
    }

private:
    bool m_inStreak = false;
    qint64 m_lastReportMs = 0;
    qint64 m_sinceReport = 0;
};

} // namespace tavrik::detail
