/*
 * Carries state and requests between Python and the QML pages. Status text, window height, dots
 * per inch and the items scale are shared across threads under m_mutex. Every text from Python
 * passes shownRichText before it reaches a signal: markup is gated and plain text is escaped.
 * Messages, exceptions and dialog requests are held until setReady, while toasts go out at once.
 * Size checks refuse fonts and items that would draw as nothing or be taller than the window.
 * Power commands stop the interpreter and child processes first, then either end the panel or
 * report the command's error code.
 */
#include "tavrik/gui/gui.h"
#include "richtext/richtextgate.h"
#include "signals/children.h"
#include "signals/waitforchildren.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>

Gui::Gui()
{
    // The name toastNotify's signature uses, so it can be queued from the worker thread.
    qRegisterMetaType<Gui::ColorEnum>("ColorEnum");
    // These names match how the signals spell the types, so queued connections can carry the
    // values across threads.
    qRegisterMetaType<Gui::GuiValueEnum>("Gui::GuiValueEnum");
    qRegisterMetaType<Gui::PageEnum>("Gui::PageEnum");
    qRegisterMetaType<Gui::PopupEnum>("Gui::PopupEnum");
}

Gui::~Gui() = default;

QString Gui::title() const { return m_title; }

// Emits only on a real change; an equal title is a no-op.
void Gui::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

bool Gui::fullscreen() const { return m_fullscreen; }

void Gui::setFullscreen(bool fullscreen)
{
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    Q_EMIT fullscreenChanged(fullscreen);
}

double Gui::itemsScaleFactor() const { return tavrik::lockedRead(m_mutex, m_itemsScaleFactor); }

QString Gui::status3() const { return tavrik::lockedRead(m_mutex, m_status3); }

QString Gui::shownStatus3() const { return tavrik::lockedRead(m_mutex, m_shownStatus3); }

// The first comparison skips the gate for an unchanged text. The comparison under the lock repeats
// the check, because another thread may have stored the same text while the gate ran. Returns true
// only when the text was stored and the change notified.
bool Gui::setStatus3(const QString& text)
{
    const QString kept = tavrik::boundedForShow(text);
    if (status3() == kept)
        return false;
    // The gate reads the pictures the text names: not under the lock.
    const QString shown = shownRichText(text, RichText::AutoMarkup);
    QMutexLocker lock(&m_mutex);
    if (m_status3 == kept)
        return false;
    m_status3 = kept;
    m_shownStatus3 = shown;
    tavrik::notifyChanged(this, &Gui::status3Changed);
    return true;
}

// Scales from the default sizes: applying 1.1 twice leaves the fonts at 1.1 times their defaults.
// applyItemsScale compounds instead, giving 1.21.
void Gui::applyItemsScaleToDefault(double factor) { scaleSizes(factor, true); }

void Gui::applyItemsScale(double factor) { scaleSizes(factor, false); }

int Gui::windowHeight() const { return tavrik::lockedRead(m_mutex, m_windowHeight); }

// A negative height is stored as 0, which turns off the window check in exceedsWindow.
void Gui::setWindowHeight(int height)
{
    QMutexLocker lock(&m_mutex);
    m_windowHeight = std::max(height, 0);
}

double Gui::logicalDotsPerInch() const { return tavrik::lockedRead(m_mutex, m_logicalDpi); }

// A non-finite or non-positive value is stored as 0, which turns off the height check for fonts.
void Gui::setLogicalDotsPerInch(double dpi)
{
    QMutexLocker lock(&m_mutex);
    m_logicalDpi = std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

// Reached both with and without m_mutex already held (fontFits, scaleSizes, itemFits).
bool Gui::exceedsWindow(double pixels) const
{
    QMutexLocker lock(&m_mutex);
    return m_windowHeight > 0 && pixels > m_windowHeight;
}

// Text below 1 pt shows nothing; text taller than the window keeps the GUI
// and render threads busy for seconds to minutes laying out glyphs no one sees.
bool Gui::fontFits(double points) const
{
    if (!std::isfinite(points) || points < 1)
        return false;
    QMutexLocker lock(&m_mutex);
    // Points become pixels at dpi / 72. Example: 12 pt at 96 dpi is 16 px and fits an 800 px
    // window, while 700 pt is about 933 px and is refused.
    return m_logicalDpi <= 0 || !exceedsWindow(points * m_logicalDpi / 72);
}

// Example: an item of 0.5 px is refused as smaller than one pixel.
bool Gui::itemFits(double pixels) const { return std::isfinite(pixels) && pixels >= 1 && !exceedsWindow(pixels); }

// Returns true when the size is refused, having logged it; non-finite values are handled by
// refusedNonFinite before the range check.
bool Gui::refusedFontSize(double points) const
{
    if (tavrik::refusedNonFinite<Gui>(points))
        return true;
    if (fontFits(points))
        return false;
    tavrik::logIgnored(staticMetaObject.className(), points);
    return true;
}

bool Gui::refusedItemSize(int pixels) const
{
    if (itemFits(pixels))
        return false;
    tavrik::logIgnored(staticMetaObject.className(), pixels);
    return true;
}

// Computes every new size under the lock, checks them all, and writes only if all pass. A refused
// factor changes nothing and is logged.
void Gui::scaleSizes(double factor, bool fromDefaults)
{
    QMutexLocker lock(&m_mutex);
    const auto scaled = [&](double current, double defaultValue) {
        return (fromDefaults ? defaultValue : current) * factor;
    };
    const std::array<double, 5> fonts{scaled(m_fSizeXs, fSizeXsDefault()), scaled(m_fSizeS, fSizeSDefault()),
                                      scaled(m_fSizeM, fSizeMDefault()), scaled(m_fSizeL, fSizeLDefault()),
                                      scaled(m_hSize, hSizeDefault())};
    const double controlHeight = scaled(m_controlHeight, controlHeightDefault());
    const double boxLeftMargin = scaled(m_boxLeftMargin, boxLeftMarginDefault());
    // Example: a current factor of 1.5 scaled by 2 gives 3; from the defaults, it gives 2.
    const double itemsScale = fromDefaults ? factor : m_itemsScaleFactor * factor;
    // All or nothing: a factor that leaves any size without a finite value,
    // draws it as nothing or makes it taller than the window changes none. The
    // pages scale items by the factor itself: a one-pixel item must fit too.
    const auto itemRoundedFits = [this](double pixels) {
        // Checks the value as the setters will store it: 0.4 px rounds to 0 and fails.
        return std::isfinite(pixels) && itemFits(tavrik::roundedToInt(pixels));
    };
    const bool allFit = std::all_of(fonts.begin(), fonts.end(), [this](double points) { return fontFits(points); })
                        && itemRoundedFits(controlHeight) && itemRoundedFits(boxLeftMargin)
                        && std::isfinite(itemsScale) && itemsScale > 0 && !exceedsWindow(itemsScale);
    if (!allFit) {
        tavrik::logIgnored(staticMetaObject.className(), factor);
        return;
    }
    // In the order of writing: the five font sizes, the two integer sizes, the factor.
    setFSizeXs(fonts[0]);
    setFSizeS(fonts[1]);
    setFSizeM(fonts[2]);
    setFSizeL(fonts[3]);
    setHSize(fonts[4]);
    setControlHeight(tavrik::roundedToInt(controlHeight));
    setBoxLeftMargin(tavrik::roundedToInt(boxLeftMargin));
    tavrik::lockedWrite(this, m_mutex, m_itemsScaleFactor, itemsScale, &Gui::itemsScaleFactorChanged);
}

// Markup is gated, AutoMarkup is gated only where the text is taken for markup, and Plain, like
// any other value, is escaped.
QString Gui::shownRichText(const QString& text, RichText kind)
{
    switch (kind) {
    case RichText::Markup: return tavrik::richtext::gated(text);
    case RichText::AutoMarkup: return tavrik::richtext::gatedAuto(text);
    case RichText::Plain: break;
    }
    return tavrik::richtext::escaped(text);
}

// Uses Qt's quick heuristic, which guesses and does not parse.
bool Gui::isMarkup(const QString& text) { return Qt::mightBeRichText(text); }

// Both texts are converted on the poster's thread, before the post is held or delivered.
void Gui::postMessage(const QString& fullTitle, const QString& fullText, const QString& category)
{
    const QString title = shownRichText(fullTitle, RichText::AutoMarkup);
    const QString text = shownRichText(fullText, RichText::Markup);
    showOrHold(m_pendingMessages, [this, title, text, category] { Q_EMIT message(title, text, category, 0); });
}

// Only "type" and "text" are escaped; a missing one is inserted as an empty string, and every
// other key passes unchanged.
void Gui::postException(const QVariantMap& report)
{
    // Type and text come from Python: escaped here, on the poster's thread,
    // so that the window shows them as written.
    QVariantMap shown = report;
    for (const QString& key : {QStringLiteral("type"), QStringLiteral("text")})
        shown.insert(key, shownRichText(report.value(key).toString(), RichText::Plain));
    showOrHold(m_pendingExceptions, [this, shown] { Q_EMIT exception(shown); });
}

// setReady flips m_ready and empties the lists under the same lock, so each post is either held
// and run by setReady, or delivered here.
void Gui::showOrHold(Posts& waiting, const std::function<void()>& post)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_ready) {
            waiting.append(post);
            return;
        }
    }
    tavrik::deliverTo(this, post);
}

// Runs the held posts directly on the calling thread: all messages first, then exceptions, then
// dialog requests, each in arrival order. A second call finds the lists empty.
void Gui::setReady()
{
    Posts messages;
    Posts exceptions;
    Posts dialogRequests;
    {
        QMutexLocker lock(&m_mutex);
        m_ready = true;
        messages.swap(m_pendingMessages);
        exceptions.swap(m_pendingExceptions);
        dialogRequests.swap(m_pendingDialogRequests);
    }
    // Outside the lock: the handlers open dialogs and may call the controller.
    for (const Posts* posts : {&messages, &exceptions, &dialogRequests})
        for (const std::function<void()>& post : *posts)
            post();
}

// The title, text and options are converted when the call is made, not when a held post is run.
void Gui::questionFromPy(const QString& fullTitle, const QString& fullText, const QVariantMap& options)
{
    // The options' texts (the buttons') are plain and bounded like every other.
    showOrHold(m_pendingDialogRequests,
               [this, title = shownRichText(fullTitle, RichText::AutoMarkup),
                text = shownRichText(fullText, RichText::Markup),
                options = tavrik::boundedForShow(options)] { Q_EMIT question(title, text, QVariant(options)); });
}

// Uses the dialog list, so a close stays in order behind the questions held before it.
void Gui::closeDialogFromPy(int id, bool accept)
{
    showOrHold(m_pendingDialogRequests, [this, id, accept] { Q_EMIT closeDialog(id, accept); });
}

void Gui::closeCurrentDialogFromPy(bool accept)
{
    showOrHold(m_pendingDialogRequests, [this, accept] { Q_EMIT closeCurrentDialog(accept); });
}

// An icon outside the three leaves iconUrl a null QVariant. Toasts are never held, so one sent
// before setReady is not kept for later.
void Gui::toastNotifyFromPy(const QString& fullText, IconEnum icon, ColorEnum color, int duration)
{
    const QString text = shownRichText(fullText, RichText::AutoMarkup);
    QVariant iconUrl;
    switch (icon) {
    case IconSaved: iconUrl = QStringLiteral("qrc:/tavrik/base/img/save.svg"); break;
    case IconSmiley: iconUrl = QStringLiteral("qrc:/tavrik/base/img/emoji-smile.svg"); break;
    case IconInfo: iconUrl = QStringLiteral("qrc:/tavrik/base/img/info-circle.svg"); break;
    }
    tavrik::deliverTo(this, [=] { Q_EMIT toastNotify(text, iconUrl, color, duration); });
}

void Gui::toastWarnFromPy(const QString& fullText, int duration)
{
    tavrik::deliverTo(this, [this, text = shownRichText(fullText, RichText::AutoMarkup), duration] {
        Q_EMIT toastWarn(text, duration);
    });
}

// Sends no value with the request; the DeleteWarnings tag alone says what is wanted.
void Gui::deleteWarnings() { Q_EMIT _toPyQVar(DeleteWarnings, QVariant()); }

void Gui::poweroff() { runPowerCommand(QStringLiteral("poweroff"), QStringLiteral("Poweroff")); }

void Gui::reboot() { runPowerCommand(QStringLiteral("reboot"), QStringLiteral("Reboot")); }

// The command starts only after the interpreter and the child processes have ended. Its result
// arrives later, through the callback.
void Gui::runPowerCommand(const QString& command, const QString& title)
{
    // The controller and the GPIO thread end in their normal order first.
    if (stopInterpreter)
        stopInterpreter();
    waitForChildrenAgain();
    // The window stays drawn while the command runs; a termination signal
    // meanwhile ends the panel and leaves the command to the system.
    logInfo("Befehl '%s' läuft", qPrintable(command));
    startCommand(command, {}, this, [this, command, title](int result) { powerCommandEnded(command, title, result); });
}

// Code 0 ends the panel, through endPanel when it is set and otherwise by quitting the Qt
// application. Any other code is logged, -2 as not started and -1 as crashed, and shown to the
// user as an error message.
void Gui::powerCommandEnded(const QString& command, const QString& title, int result)
{
    if (result == 0) {
        logInfo("Befehl '%s' erfolgreich beendet: die Anwendung wird beendet", qPrintable(command));
        if (endPanel)
            endPanel();
        else
            QCoreApplication::quit();
        return;
    }
    if (result == -2)
        logWarning("Befehl '%s' konnte nicht gestartet werden (Fehlercode -2)", qPrintable(command));
    else if (result == -1)
        logWarning("Befehl '%s' ist abgestürzt (Fehlercode -1)", qPrintable(command));
    else
        logWarning("Befehl '%s' hat den Fehlercode %d zurückgegeben", qPrintable(command), result);
    // Shown for each nonzero code, including -1 and -2, with category "error".
    Q_EMIT message(title, QStringLiteral("'%1' hat den Fehlercode %2 zurückgegeben").arg(command, QString::number(result)),
                   QStringLiteral("error"), 0);
}

void Gui::changePage(Gui::PageEnum page) { setPage(page); }
