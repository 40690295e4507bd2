#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QCategoryAxis;
class QColor;
QT_END_NAMESPACE

// The chart page's axes: their category labels and colours, and the rich
// text that Qt Charts shows as written (it reads its labels and its title as
// rich text).
class ChartAxes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE(<QCategoryAxis>)

public:
    explicit ChartAxes(QObject* parent = nullptr);

    // Labels the categories 1..n with the names, or with their numbers; every
    // category gets its own label, the names shown exactly as written. The
    // axis reaches to n, but only the first categoryLimit get a label (the
    // axis adds each in linear time, and each is an item of the scene); the
    // rest up to n is one category "…".
    Q_INVOKABLE static void setCategoriesLabels(QCategoryAxis* axis, const QStringList& names, bool shortLabels);
    static constexpr qsizetype categoryLimit = 1000;
    // The rich text that shows `text` as written on one line.
    Q_INVOKABLE static QString literalRichText(const QString& text);
    // Axis colours: the line, the grid lines, the title and the labels.
    Q_INVOKABLE static void setAxisColors(QAbstractAxis* axis, const QColor& line, const QColor& grid,
                                          const QColor& label);
};
