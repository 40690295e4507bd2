// The largest texts the rich-text gate lets through, each at one of its
// bounds, laid out in a label like a dialog's text (450 pixels wide, rich
// text, wrapped) and in a title's (styled text, three lines at most): the
// time from setting the text until its height is known, and until the first
// frame that shows it. The largest plain text with combining marks likewise,
// in a plain label (450 pixels wide, wrapped).

#include "figures.h"

#include "core/textcut.h"
#include "richtext/richtextgate.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

namespace {

using namespace tavrik::richtext;

const QString words = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod. ");

// `count` pieces, each `open` + text + `close`, the text shared out so that
// the whole reaches the character bound.
QString pieces(int count, const QString& open, const QString& close)
{
    const qsizetype each = characterLimit / count + 1;
    QString text;
    for (int i = 0; i < count; ++i)
        text += open + words.repeated(int(each / words.size()) + 1).left(each) + close;
    return text;
}

// Letters, each with as many combining marks as a text keeps in a row, up
// to the character bound.
QString stackedMarks()
{
    QString text;
    for (int letter = 0; text.size() + 1 + tavrik::combiningMarkLimit <= characterLimit; ++letter) {
        text += QChar(u'a' + letter % 26);
        for (int mark = 0; mark < tavrik::combiningMarkLimit; ++mark)
            text += QChar(0x300 + mark);
    }
    return text;
}

std::vector<std::pair<QString, QString>> largestTexts()
{
    QString tables;
    for (int outer = 0; outer < cellLimit / 4; ++outer)
        tables += QStringLiteral("<tr><td>%1</td><td><table border=1><tr><td>%1</td><td><table><tr><td>%1</td>"
                                 "<td>%1</td></tr></table></td></tr></table></td></tr>")
                      .arg(words.repeated(1));
    QString lists;
    for (int depth = 0; depth < indentDepthLimit; ++depth)
        lists += QStringLiteral("<ul><li>");
    return {
        {QStringLiteral("characters and tags"),
         pieces(tagLimit / 2, QStringLiteral("<b><span style=\"color:#c00000; font-size:18px\">"),
                QStringLiteral("</span></b>"))},
        {QStringLiteral("line breaks"), pieces(lineLimit, QString(), QStringLiteral("<br>"))},
        {QStringLiteral("paragraphs"), pieces(lineLimit, QStringLiteral("<p>"), QStringLiteral("</p>"))},
        {QStringLiteral("lines of pre"), QStringLiteral("<pre>") + pieces(lineLimit, QString(), QStringLiteral("\n"))
                                             + QStringLiteral("</pre>")},
        {QStringLiteral("nested tables"), QStringLiteral("<table border=1>") + tables + QStringLiteral("</table>")
                                              + words.repeated(100)},
        {QStringLiteral("nested lists"), lists + pieces(lineLimit - indentDepthLimit, QStringLiteral("<li>"), QString())},
        {QStringLiteral("largest font"), QStringLiteral("<p style=\"font-size:500px\">") + words.repeated(200)
                                             + QStringLiteral("</p>")},
        {QStringLiteral("combining marks"), stackedMarks()},
    };
}

} // namespace

std::vector<Figure> measureGatedLayout()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window { width: 480; height: 800; visible: true\n"
                      "  Text { objectName: 'body'; width: 450; wrapMode: Text.WordWrap; textFormat: Text.RichText }\n"
                      "  Text { objectName: 'title'; width: 450; wrapMode: Text.Wrap; maximumLineCount: 3;\n"
                      "         elide: Text.ElideRight; font.pointSize: 16 }\n"
                      "  Text { objectName: 'plain'; width: 450; wrapMode: Text.Wrap; textFormat: Text.PlainText }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "The layout window could not be made: %s\n", qPrintable(component.errorString()));
        return {};
    }
    window->grabWindow();
    std::vector<Figure> figures;
    const auto measure = [&](const char* place, const QString& text, const QString& label) {
        auto* item = window->findChild<QQuickItem*>(QLatin1String(place));
        std::vector<double> layouts;
        std::vector<double> frames;
        for (int run = 0; run < 5; ++run) {
            item->setProperty("text", QString());
            window->grabWindow();
            const std::int64_t start = monotonicNs();
            item->setProperty("text", text);
            (void)item->property("implicitHeight");
            layouts.push_back((monotonicNs() - start) / 1e6);
            window->grabWindow();
            frames.push_back((monotonicNs() - start) / 1e6);
        }
        figures.push_back({label + QStringLiteral(", laid out"), median(layouts), 0, QStringLiteral("ms")});
        figures.push_back({label + QStringLiteral(", first frame"), median(frames), 0, QStringLiteral("ms")});
    };
    for (const auto& [shape, text] : largestTexts()) {
        const QString gated = tavrik::richtext::gated(text);
        for (const char* place : {"body", "title"})
            measure(place, gated,
                    QStringLiteral("largest gated text, %1, in a dialog's %2").arg(shape, QLatin1String(place)));
    }
    measure("plain", tavrik::cutText(stackedMarks()),
            QStringLiteral("largest plain text, combining marks, in a plain label"));
    return figures;
}
