import QtQuick

// Asks for the pictures of a rich text (the rich-text gate's image provider
// URLs) as soon as the text is set, on the GUI thread. A text item that knows
// each picture's size lays out without them and asks for them only while its
// scene-graph node is built, which a threaded render loop does on the render
// thread: each request then belongs to that thread and its answer waits in
// that thread's event queue, which it reads only between frames. The text
// draws its pictures once every one has answered, so when answers come in
// after the render thread fell idle it stays blank. A request made here
// first belongs to the GUI thread; the text's own request for the same URL
// shares it, and its pictures are decoded once.
Item {
    id: pictures

    // The text as the text item shows it.
    property string text

    // The distinct picture URLs of `text`.
    function urls(text) {
        const found = []
        if (text.indexOf("image://") < 0)
            return found
        const seen = Object.create(null)
        const source = /src="(image:\/\/[^"]+)"/g
        for (let match = source.exec(text); match !== null; match = source.exec(text)) {
            if (!(match[1] in seen)) {
                seen[match[1]] = true
                found.push(match[1])
            }
        }
        return found
    }

    visible: false

    Repeater {
        model: pictures.urls(pictures.text)

        Image {
            asynchronous: true
            source: modelData
        }
    }
}
