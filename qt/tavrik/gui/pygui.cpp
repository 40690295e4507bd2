/*
 * Binds the one Gui instance into the Python module tavrik.gui, with its enums, properties and
 * methods, so the controller can drive the panel. Dialog ids pass through a converter of their
 * own: a bool, a non-int or an int outside the range of int raises a TypeError with a specific
 * message, never a silent cast. The options of a question have their id checked before the rest of
 * the dict is converted. Calls that only forward a signal go through emitter, which hands the
 * emission to tavrik::deliverTo in order with the controller's other requests. Calls whose text
 * passes the rich-text gate release the interpreter while they run, because the gate reads image
 * files.
 */
#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/gui/gui.h"

#include <climits>

namespace py = pybind11;

namespace {

// An id of the dialog stack as the controller gives it: a Python int, not a
// bool, in the range of int. Anything else is a TypeError for the caller.
struct DialogId
{
    // The checked id; it stays 0 only until load writes it.
    int value = 0;
};

// The options of a question, converted as every map is, with an `id` that
// is a DialogId (None or no id: an automatic one).
struct QuestionOptions
{
    // The converted options, which questionFromPy receives unchanged.
    QVariantMap map;
};

// Both paths throw, so callers need no return value. An int that is not a bool only reaches this
// point because it is out of range, so it gets the message with the bounds; anything else gets a
// message naming its Python type, for example "str" or "bool".
[[noreturn]] void refuseDialogId(py::handle id)
{
    // In Python, bool is a subclass of int, so True passes PyLong_Check; the bool test keeps True
    // from being read as the id 1.
    if (PyLong_Check(id.ptr()) && !PyBool_Check(id.ptr()))
        throw py::type_error("Eine Dialog-Id muss im Bereich von int liegen ("
                             + std::to_string(INT_MIN) + " bis " + std::to_string(INT_MAX) + ")");
    throw py::type_error(std::string("Eine Dialog-Id muss ein int sein, nicht ") + Py_TYPE(id.ptr())->tp_name);
}

int dialogIdOf(py::handle id)
{
    // Floats, strings, None and bools are refused here, before any conversion is tried.
    if (!PyLong_Check(id.ptr()) || PyBool_Check(id.ptr()))
        refuseDialogId(id);
    int overflow = 0;
    // This reports a value beyond long long through `overflow` (±1) instead of raising, so 2**70
    // is caught by the first test. 2**40 fits long long but not int and is caught by the range
    // test.
    const long long value = PyLong_AsLongLongAndOverflow(id.ptr(), &overflow);
    if (overflow != 0 || value < INT_MIN || value > INT_MAX)
        refuseDialogId(id);
    // The range was checked above, so this narrowing keeps the value exactly.
    return int(value);
}

} // namespace

namespace pybind11::detail {

// Lets a bound function take a DialogId parameter; signatures and help show it as "int".
template <>
struct type_caster<DialogId>
{
    PYBIND11_TYPE_CASTER(DialogId, const_name("int"));

    // The conversion flag is ignored: a bad id throws instead of returning false, so pybind11
    // never falls back to another overload and the caller sees the specific message.
    bool load(handle source, bool)
    {
        value.value = dialogIdOf(source);
        return true;
    }
};

template <>
struct type_caster<QuestionOptions>
{
    // Lets `question` take the options as one parameter; help shows it as a dict.
    PYBIND11_TYPE_CASTER(QuestionOptions, const_name("dict[str, typing.Any]"));

    bool load(handle source, bool)
    {
        // The map starts empty, so a load that fails part-way keeps nothing from the conversion.
        value.map = QVariantMap();
        PY_ERROR_GUARD(value.map = checkedOptions(tavrik::py_types::prepare<dict>(source));)
        return tavrik::py_types::loadSucceeded();
    }

private:
    // The id is checked before anything is converted: a refused id leaves no trace.
    static QVariantMap checkedOptions(const dict& options)
    {
        // A missing key gives a null pointer here rather than an error.
        PyObject* id = PyDict_GetItemString(options.ptr(), "id");
        // An absent or None id is left for an automatic one; any other id must pass dialogIdOf,
        // which throws.
        if (id && id != Py_None)
            dialogIdOf(id);
        // The id was already validated, so a refused id fails before this, possibly costly,
        // conversion of the whole dict.
        QVariantMap map = castPy2Qt<QVariantMap>(options);
        // A key that only turns into "id" as text (or a value the converter
        // gave up on) is held to the same rule.
        const auto converted = map.constFind(QStringLiteral("id"));
        // Any other converted type, for example a double, is refused with the general message.
        if (converted != map.cend() && converted->typeId() != QMetaType::Int
            && converted->typeId() != QMetaType::Nullptr)
            throw type_error("Eine Dialog-Id muss ein int im Bereich von int sein");
        return map;
    }
};

} // namespace pybind11::detail

namespace {

// A method that emits one of Gui's signals with the caller's arguments, in
// order with every other request of the controller.
template <typename... Args>
auto emitter(void (Gui::*signal)(Args...))
{
    // The parameters are the signal's types with references and const removed, so pybind11
    // converts each argument to a plain value.
    return [signal](Gui& gui, std::decay_t<Args>... args) {
        // The arguments are captured by copy, so they outlive the Python call even if the emission
        // runs later; the pointer-to-member picks which signal is emitted.
        tavrik::deliverTo(&gui, [&gui, signal, args...] { Q_EMIT(gui.*signal)(args...); });
    };
}

} // namespace

// tavrik.gui: the panel state for the controller package.
void initGuiPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    // Python names in this module drop the C++ prefixes; for example, Gui::PageChart becomes
    // PageEnum.Chart.
    module.doc() = "The panel as a whole: pages, status lines, sizes, dialogs and toasts.";

    // The values are listed in a different order from the C++ enum, but each keeps its C++ number,
    // so comparisons with values the panel reports still hold.
    py::enum_<Gui::PageEnum>(module, "PageEnum", "The pages of the panel: the one on screen, or the one to show.")
        .value("Auto", Gui::PageAuto, "the automatic run (tab \"Automatik\"); the panel shows it when set")
        .value("Chart", Gui::PageChart, "the chart view (tab \"Chart\"); the panel shows it when set")
        .value("ChartsList", Gui::PageChartsList, "the list of stored charts; setting it changes nothing on screen")
        .value("SettingsAuto", Gui::PageSettingsAuto, "settings \"Reinigungsprozess\"; the panel shows it when set")
        .value("SettingsElectrolyte", Gui::PageSettingsElectrolyte,
               "settings \"Leitwertprüfung\"; setting it changes nothing on screen")
        .value("SettingsMisc", Gui::PageSettingsMisc,
               "settings \"Sonstige Einstellungen\"; setting it changes nothing on screen")
        .value("SettingsNetwork", Gui::PageSettingsNetwork,
               "settings \"Netzwerk\"; setting it changes nothing on screen")
        .value("SettingsAppearance", Gui::PageSettingsAppearance,
               "settings \"Erscheinungsbild\"; setting it changes nothing on screen")
        .value("WifiLogin", Gui::PageWifiLogin, "the WLAN login page; setting it changes nothing on screen")
        .value("HandOp", Gui::PageHandOp, "settings \"Handbetrieb\" (manual operation); the panel shows it when set")
        .value("UpdatesOverview", Gui::PageUpdatesOverview, "updates, overview tab; the panel shows it when set")
        .value("UpdatesAvailable", Gui::PageUpdatesAvailable,
               "updates, tab of available packages; setting it changes nothing on screen")
        .value("UpdatesInstalled", Gui::PageUpdatesInstalled,
               "updates, tab of installed packages; setting it changes nothing on screen")
        .value("UpdatesConsole", Gui::PageUpdatesConsole, "updates, console tab (reported when shown)")
        .value("UpdatesShell", Gui::PageUpdatesShell,
               "set only: shows the updates' console tab, which then reports UpdatesConsole");

    // Sets which picture toast_notify shows.
    py::enum_<Gui::IconEnum>(module, "IconEnum", "The icon of a toast (toast_notify).")
        .value("Saved", Gui::IconSaved, "a floppy disk")
        .value("Smiley", Gui::IconSmiley, "a smiling face")
        .value("Info", Gui::IconInfo, "an \"i\" in a circle");

    // ColorEnum.Transparent is also toast_notify's default.
    py::enum_<Gui::ColorEnum>(module, "ColorEnum", "The background of a toast (toast_notify).")
        .value("Transparent", Gui::ColorTransparent, "the theme's own background")
        .value("Green", Gui::ColorGreen, "green, for a success");

    // Exposed under the name GuiEnum, not GuiValueEnum; these are the keys of the values the panel
    // reports.
    py::enum_<Gui::GuiValueEnum>(module, "GuiEnum", "What the panel reports to gui_value_from_cpp.")
        .value("Ready", Gui::Ready, "the main window is complete; value None")
        .value("DeleteWarnings", Gui::DeleteWarnings, "never sent by this panel (value None, queued)")
        .value("FlashPico", Gui::FlashPico, "never sent by this panel")
        .value("PopupOpened", Gui::PopupOpened, "a popup (power, dialog) opened (True) or closed (False); value a bool")
        .value("DialogData", Gui::DialogData, "the dialog stack changed; value a dict (docs/controller.md, Dialogs)");

    // Accepted only so that request_popup has typed arguments.
    py::enum_<Gui::PopupEnum>(module, "PopupEnum", "The popups of request_popup, which no page of this panel shows.")
        .value("Fullen", Gui::PopupFullen, "a filling popup; nothing shows it")
        .value("Recovery", Gui::PopupRecovery, "a recovery popup; nothing shows it");

    // No constructor: the one instance is the module attribute Gui, never owned by Python.
    py::class_<Gui, std::unique_ptr<Gui, py::nodelete>> gui(
        module, "GuiClass", "The panel as a whole: page, status lines, sizes, dialogs and toasts.");
    // The rich-text gate reads the images a text names: the controller's
    // other threads go on meanwhile.
    const py::call_guard<tavrik::py_binding::InterpreterLetGo> readsImages;
    // Only status3's setter carries the readsImages guard, because only status3 passes the
    // rich-text gate. That is also why its cpp_function is built explicitly rather than by the
    // plain setter form.
    gui.def_property("page", &Gui::page, setter(&Gui::setPage),
                     "the page on screen as the panel reports it; set it to show a page (see PageEnum)")
        .def_property("indicate_scrollable", &Gui::indicateScrollable, setter(&Gui::setIndicateScrollable),
                      "whether scrollable areas show a shade at an edge with more content (default True)")
        .def_property("status", &Gui::status, setter(&Gui::setStatus),
                      "the status line under the header, plain text on one line")
        .def_property("status2", &Gui::status2, setter(&Gui::setStatus2),
                      "the header's wide tile beside pressure and conductivity (the step), plain text, wrapped")
        .def_property("status3", &Gui::status3, py::cpp_function(setter(&Gui::setStatus3), readsImages),
                      "the line under the automatic run's progress bar, hidden while empty; rich text where it "
                      "looks like markup")
        .def_property("fsize_xs", &Gui::fSizeXs, setter(&Gui::setFSizeXs),
                      "the smallest font size in points (12); no page uses it")
        .def_property("fsize_s", &Gui::fSizeS, setter(&Gui::setFSizeS), "the window's font size in points (14)")
        .def_property("fsize_m", &Gui::fSizeM, setter(&Gui::setFSizeM),
                      "the font size of tabs and buttons in points (16)")
        .def_property("fsize_l", &Gui::fSizeL, setter(&Gui::setFSizeL),
                      "the large font size in points (18): \"Vorspanndruck\" and the test boxes' titles")
        .def_property("hsize", &Gui::hSize, setter(&Gui::setHSize),
                      "the font size of a warning banner's heading in points (20); no page shows one")
        .def_property("control_height", &Gui::controlHeight, setter(&Gui::setControlHeight),
                      "the height of the large buttons in pixels (65)")
        .def_property("box_left_margin", &Gui::boxLeftMargin, setter(&Gui::setBoxLeftMargin),
                      "the left indent of the settings' step boxes in pixels (35)");

    // Taking DialogId rather than int makes True, 2.5 or 2**40 raise a TypeError. The argument is
    // named id_, and accept defaults to False here, while close_current_dialog requires it.
    gui.def(
           "close_dialog",
           [](Gui& gui, DialogId id, bool accept) { gui.closeDialogFromPy(id.value, accept); },
           "closes the open dialog with this id, accepted or not (an unknown id changes nothing)", py::arg("id_"),
           py::arg("accept") = false)
        .def("close_current_dialog", &Gui::closeCurrentDialogFromPy,
             "closes the topmost dialog, accepted or not", py::arg("accept"))
        .def("toast_notify", &Gui::toastNotifyFromPy,
             "shows a short notice at the window's top left for `duration` ms (rich text)", py::arg("text"),
             py::arg("icon_enum"),
             py::arg_v("color_enum", Gui::ColorTransparent, "ColorEnum.Transparent"), py::arg("duration") = 1000,
             readsImages)
        .def("toast_warn", &Gui::toastWarnFromPy,
             "shows a short warning at the window's top left for `duration` ms (rich text)", py::arg("text"),
             py::arg("duration") = 1000, readsImages)
        .def("set_warnings_dialog_data", emitter(&Gui::setWarningsDialogData),
             "accepted and ignored: no page of this panel shows a warnings dialog", py::arg("count"), py::arg("title"),
             py::arg("text"), py::arg("yes_txt"))
        .def("set_pico_stdout", emitter(&Gui::setPicoStdout), "accepted and ignored: no page shows it")
        .def("set_pico_stderr", emitter(&Gui::setPicoStderr), "accepted and ignored: no page shows it")
        .def("set_pico_return_value", emitter(&Gui::setPicoReturnValue), "accepted and ignored: no page shows it")
        .def("show_poweroff_dialog", emitter(&Gui::showPoweroffDialog),
             "opens the power popup (power off, restart) as the power button does")
        .def("request_popup", emitter(&Gui::requestPopup), "accepted and ignored: no page shows these popups",
             py::arg("which"), py::arg("id_"))
        .def("message", &Gui::postMessage,
             "a message dialog (rich text); category \"info\", \"warning\", \"error\" or \"success\" colours it, "
             "any other is grey",
             py::arg("title"), py::arg("text"), py::arg("category"), readsImages)
        .def(
            "question",
            [](Gui& gui, const QString& title, const QString& text, const QuestionOptions& options) {
                // options.map was already checked by the converter, so any id in it is an int or
                // null.
                gui.questionFromPy(title, text, options.map);
            },
            "a question dialog (rich text); options: id, yes, no, category or color, description, open "
            "(docs/controller.md, Dialogs)",
            py::arg("title"), py::arg("text"), py::arg("options"), readsImages)
        .def("apply_items_scale", &Gui::applyItemsScale,
             "multiplies the font sizes, control_height, box_left_margin and the header's scale by `factor`",
             py::arg("factor"))
        .def("apply_items_scale_to_default", &Gui::applyItemsScaleToDefault,
             "sets the same sizes to their defaults times `factor` (1.0: the defaults)", py::arg("factor"));

    // With the reference policy, Python holds a pointer without ownership, and the nodelete holder
    // means Python never deletes the instance; every access returns this same object.
    module.attr("Gui") = py::cast(Gui::instance(), py::return_value_policy::reference);
}
