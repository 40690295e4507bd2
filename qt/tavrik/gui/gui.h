#pragma once

#include "core/backend.h"

#include <QJSValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Bridge;

// A size of the whole interface with its constant default: its setter refuses
// what draws nothing or cannot fit the window (`refused`: refusedFontSize or
// refusedItemSize).
#define TAVRIK_GUI_SIZE(Type, name, Setter, defaultValue, refused)                                     \
    TAVRIK_GUARDED_PROPERTY(Type, name, Setter, defaultValue, refused)                                 \
    TAVRIK_CONSTANT(Type, name##Default, defaultValue)

// The state of the panel as a whole and the channel of panel-level requests
// between the controller, the program's core and the QML documents.
class Gui : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Gui)

public:
    // The enums are fixed to int: Python and QML may pass any number.
    enum PageEnum : int {
        PageAuto = 0,
        PageSettingsAuto,
        PageSettingsElectrolyte,
        PageSettingsMisc,
        PageSettingsNetwork,
        PageSettingsAppearance,
        PageWifiLogin,
        PageHandOp,
        PageChart,
        PageChartsList,
        PageUpdatesOverview,
        PageUpdatesAvailable,
        PageUpdatesInstalled,
        PageUpdatesConsole,
        PageUpdatesShell,
    };
    Q_ENUM(PageEnum)

    enum IconEnum : int { IconSaved = 0, IconSmiley, IconInfo };
    Q_ENUM(IconEnum)

    enum ColorEnum : int { ColorTransparent = 0, ColorGreen };
    Q_ENUM(ColorEnum)

    enum PopupEnum : int { PopupFullen = 0, PopupRecovery };
    Q_ENUM(PopupEnum)

    enum GuiValueEnum : int { Ready = 0, DeleteWarnings, FlashPico, PopupOpened, DialogData };
    Q_ENUM(GuiValueEnum)

    // Used on the GUI thread only, so they take no lock.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)
    TAVRIK_CONSTANT(bool, debug, false)
    TAVRIK_CONSTANT(int, scaleFactor, 1)
    Q_PROPERTY(double itemsScaleFactor READ itemsScaleFactor NOTIFY itemsScaleFactorChanged)

    TAVRIK_PROPERTY(PageEnum, page, setPage, PageAuto)
    TAVRIK_PROPERTY(bool, indicateScrollable, setIndicateScrollable, true)
    TAVRIK_PROPERTY(bool, controlsEnabled, setControlsEnabled, false)
    TAVRIK_PROPERTY(bool, darkThemeEnabled, setDarkThemeEnabled, false)
    TAVRIK_PROPERTY(QString, status, setStatus, QStringLiteral("Python Backend nicht initialisiert"))
    TAVRIK_PROPERTY(QString, status2, setStatus2, QStringLiteral("Keine Statusmeldungen vorhanden"))
    // What the controller wrote (cut like every plain text); the page shows
    // shownStatus3: markup in it through the rich-text gate.
    Q_PROPERTY(QString status3 READ status3 NOTIFY status3Changed)
    Q_PROPERTY(QString shownStatus3 READ shownStatus3 NOTIFY status3Changed)
    // Font sizes in points (the heading's too), item sizes in pixels.
    TAVRIK_GUI_SIZE(double, fSizeXs, setFSizeXs, 12.0, refusedFontSize)
    TAVRIK_GUI_SIZE(double, fSizeS, setFSizeS, 14.0, refusedFontSize)
    TAVRIK_GUI_SIZE(double, fSizeM, setFSizeM, 16.0, refusedFontSize)
    TAVRIK_GUI_SIZE(double, fSizeL, setFSizeL, 18.0, refusedFontSize)
    TAVRIK_GUI_SIZE(double, hSize, setHSize, 20.0, refusedFontSize)
    TAVRIK_GUI_SIZE(int, controlHeight, setControlHeight, 65, refusedItemSize)
    TAVRIK_GUI_SIZE(int, boxLeftMargin, setBoxLeftMargin, 35, refusedItemSize)

public:
    ~Gui() override;

    QString title() const;
    void setTitle(const QString& title);
    bool fullscreen() const;
    void setFullscreen(bool fullscreen);
    double itemsScaleFactor() const;
    QString status3() const;
    QString shownStatus3() const;
    bool setStatus3(const QString& text);

    void applyItemsScaleToDefault(double factor);
    void applyItemsScale(double factor);

    // The height of the panel's window in pixels, the bound of every size and
    // of the scale factor (a one-pixel item scaled by it must fit); 0 while
    // unknown, which bounds nothing. Start-up keeps it current.
    int windowHeight() const;
    void setWindowHeight(int height);
    // The logical dots per inch of the window's screen, which turn a font's
    // points into pixels (points × dpi / 72) for that bound; 0 while unknown,
    // which leaves the font sizes unbounded by the window. Start-up keeps it current.
    double logicalDotsPerInch() const;
    void setLogicalDotsPerInch(double dpi);

    // How a text from the controller is shown in a rich-text item.
    enum class RichText
    {
        Markup,     // read as markup (a dialog's body)
        AutoMarkup, // read as markup where it looks like it, else plain and cut (titles, toasts, status3)
        Plain,      // escaped only: its characters shown as written, a line break as a space (outside text)
    };
    // The one way a text from the controller reaches a rich-text item: through
    // the rich-text gate, bounded as it bounds rich text. Markup is read off
    // the GUI thread only: the gate opens the files its pictures name.
    static QString shownRichText(const QString& text, RichText kind);
    Q_INVOKABLE static QString escapedRichText(const QString& text) { return shownRichText(text, RichText::Plain); }
    // Whether a text that passed the gate's automatic choice (a toast's) is
    // markup: shown as rich text, which draws all the gate keeps (Qt's styled
    // text leaves out a span's style); otherwise as plain text.
    Q_INVOKABLE static bool isMarkup(const QString& text);

    // Messages, questions, close requests and exception reports wait until
    // setReady: the controller hears Ready before any dialog opens.
    void postMessage(const QString& title, const QString& text, const QString& category);
    // An exception report: emitted with its type and text escaped for rich text.
    void postException(const QVariantMap& report);
    // Start-up, once the controller has handled Ready: shows every message
    // (what it posted while it handled Ready joins its kind),
    // then every exception report, then the questions and close requests in
    // the order posted, so that a close meets the question it names.
    void setReady();

    void questionFromPy(const QString& title, const QString& text, const QVariantMap& options);
    void closeDialogFromPy(int id, bool accept);
    void closeCurrentDialogFromPy(bool accept);
    void toastNotifyFromPy(const QString& text, IconEnum icon, ColorEnum color, int duration);
    void toastWarnFromPy(const QString& text, int duration);

    // Set by start-up: the interpreter host, and how power-off and reboot stop
    // it before their command (this module does not link the host); how the
    // panel ends once their command has succeeded (without, the event loop
    // just ends).
    Bridge* bridge = nullptr;
    std::function<void()> stopInterpreter;
    std::function<void()> endPanel;

    Q_INVOKABLE void deleteWarnings();
    Q_INVOKABLE void poweroff();
    Q_INVOKABLE void reboot();
    Q_INVOKABLE void changePage(Gui::PageEnum page);

Q_SIGNALS:
    void closeDialog(int id, bool accept);
    void closeCurrentDialog(bool accept);
    void toastNotify(const QString& text, const QVariant& iconUrl, ColorEnum color, int duration);
    void toastWarn(const QString& text, int duration);
    void setWarningsDialogData(int count, const QString& title, const QString& text, const QString& yesText);
    void setPicoStdout(const QString& text);
    void setPicoStderr(const QString& text);
    void setPicoReturnValue(int value);
    void showPoweroffDialog();
    void requestPopup(Gui::PopupEnum which, int id);
    void message(const QString& title, const QString& text, const QString& category, int id = 0);
    void question(const QString& title, const QString& text, const QVariant& options);
    void exception(const QVariantMap& error);
    void itemsScaleFactorChanged();
    void status3Changed();
    void titleChanged();
    void fullscreenChanged(bool fullscreen);
    void toPy(Gui::GuiValueEnum key, const QJSValue& value);
    void _toPyQVar(Gui::GuiValueEnum key, const QVariant& value);

private:
    Gui();
    void scaleSizes(double factor, bool fromDefaults);
    // Whether a size draws something and fits the window: a font of at least
    // 1 pt no taller than the window, an item of at least 1 px no taller than it.
    bool fontFits(double points) const;
    bool itemFits(double pixels) const;
    bool exceedsWindow(double pixels) const;
    // True (and the critical line of a refused value written) for a size that does not fit.
    bool refusedFontSize(double points) const;
    bool refusedItemSize(int pixels) const;
    void runPowerCommand(const QString& command, const QString& title);
    // Its result: 0 ends the panel, anything else is shown to the operator.
    void powerCommandEnded(const QString& command, const QString& title, int result);

    QString m_title;
    bool m_fullscreen = false;
    double m_itemsScaleFactor = 1.0;
    QString m_status3;
    QString m_shownStatus3;
    int m_windowHeight = 0;
    double m_logicalDpi = 0;
    bool m_ready = false;
    // What waits for setReady, each kind in the order posted.
    using Posts = QList<std::function<void()>>;
    Posts m_pendingMessages;
    Posts m_pendingExceptions;
    Posts m_pendingDialogRequests; // questions and close requests

    // Shows `post` now, or adds it to `waiting` until setReady.
    void showOrHold(Posts& waiting, const std::function<void()>& post);
};
