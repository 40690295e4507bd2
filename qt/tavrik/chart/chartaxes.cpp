#include "tavrik/chart/chartaxes.h"

#include <QCategoryAxis>
#include <QColor>
#include <QSet>

#include <algorithm>

ChartAxes::ChartAxes(QObject* parent) : QObject(parent) {}

QString ChartAxes::literalRichText(const QString& text)
{
    // Markup shown as written. A label is one line: every white space is a
    // blank, and blanks the rich text would drop or merge (leading,
    // trailing, in a run) become non-breaking spaces.
    const QString escaped = text.toHtmlEscaped();
    QString label;
    label.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (!escaped[i].isSpace())
            label += escaped[i];
        else if (i == 0 || i == escaped.size() - 1 || escaped[i - 1].isSpace())
            label += QStringLiteral("&nbsp;");
        else
            label += QLatin1Char(' ');
    }
    return label;
}

void ChartAxes::setCategoriesLabels(QCategoryAxis* axis, const QStringList& names, bool shortLabels)
{
    if (!axis)
        return;
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    axis->setMax(names.size());
    // The axis keys its categories by label: a label given before gets an
    // invisible comment that makes it unique (escaped text holds no '<').
    QSet<QString> used;
    const qsizetype labelled = std::min(names.size(), categoryLimit);
    for (qsizetype i = 0; i < labelled; ++i) {
        QString label = shortLabels ? QString::number(i + 1) : literalRichText(names[i]);
        if (used.contains(label))
            label += QStringLiteral("<!--%1-->").arg(i);
        used.insert(label);
        axis->append(label, double(i + 1));
    }
    // The unlabelled rest, up to n, is one category "…": the cut shows.
    if (labelled < names.size()) {
        QString rest(QChar(0x2026));
        if (used.contains(rest))
            rest += QStringLiteral("<!--rest-->");
        axis->append(rest, double(names.size()));
    }
}

void ChartAxes::setAxisColors(QAbstractAxis* axis, const QColor& line, const QColor& grid, const QColor& label)
{
    if (!axis)
        return;
    axis->setLinePenColor(line);
    axis->setGridLineColor(grid);
    axis->setLabelsColor(label);
    axis->setTitleBrush(label);
}
