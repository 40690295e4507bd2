#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "richtext/richtextgate.h"
#include "tavrik/gui/gui.h"

#include <climits>

namespace py = pybind11;

namespace {

// An id of the dialog stack as the controller gives it: a Python int, not a
// bool, in the range of int. Anything else is a TypeError for the caller.
struct DialogId
{
    int value = 0;
};

// The options of a question, converted as every map is, with an `id` that
// is a DialogId (None or no id: an automatic one).
struct QuestionOptions
{
    QVariantMap map;
};

[[noreturn]] void refuseDialogId(py::handle id)
{
    if (PyLong_Check(id.ptr()) && !PyBool_Check(id.ptr()))
        throw py::type_error("Eine Dialog-Id muss im Bereich von int liegen ("
                             + std::to_string(INT_MIN) + " bis " + std::to_string(INT_MAX) + ")");
    throw py::type_error(std::string("Eine Dialog-Id muss ein int sein, nicht ") + Py_TYPE(id.ptr())->tp_name);
}

int dialogIdOf(py::handle id)
{
    if (!PyLong_Check(id.ptr()) || PyBool_Check(id.ptr()))
        refuseDialogId(id);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(id.ptr(), &overflow);
    if (overflow != 0 || value < INT_MIN || value > INT_MAX)
        refuseDialogId(id);
    return int(value);
}

} // namespace

namespace pybind11::detail {

template <>
struct type_caster<DialogId>
{
    PYBIND11_TYPE_CASTER(DialogId, const_name("int"));

    bool load(handle source, bool)
    {
        value.value = dialogIdOf(source);
        return true;
    }
};

template <>
struct type_caster<QuestionOptions>
{
    PYBIND11_TYPE_CASTER(QuestionOptions, const_name("dict[str, typing.Any]"));

    bool load(handle source, bool)
    {
        value.map = QVariantMap();
        PY_ERROR_GUARD(value.map = checkedOptions(tavrik::py_types::prepare<dict>(source));)
        return tavrik::py_types::loadSucceeded();
    }

private:
    // The id is checked before anything is converted: a refused id leaves no trace.
    static QVariantMap checkedOptions(const dict& options)
    {
        PyObject* id = PyDict_GetItemString(options.ptr(), "id");
        if (id && id != Py_None)
            dialogIdOf(id);
        QVariantMap map = castPy2Qt<QVariantMap>(options);
        // A key that only turns into "id" as text (or a value the converter
        // gave up on) is held to the same rule.
        const auto converted = map.constFind(QStringLiteral("id"));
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
    return [signal](Gui& gui, std::decay_t<Args>... args) {
        tavrik::deliverTo(&gui, [&gui, signal, args...] { Q_EMIT(gui.*signal)(args...); });
    };
}

} // namespace

// tavrik.gui: the panel state for the controller package.
void initGuiPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    py::enum_<Gui::PageEnum>(module, "PageEnum")
        .value("Auto", Gui::PageAuto)
        .value("Chart", Gui::PageChart)
        .value("ChartsList", Gui::PageChartsList)
        .value("SettingsAuto", Gui::PageSettingsAuto)
        .value("SettingsElectrolyte", Gui::PageSettingsElectrolyte)
        .value("SettingsMisc", Gui::PageSettingsMisc)
        .value("SettingsNetwork", Gui::PageSettingsNetwork)
        .value("SettingsAppearance", Gui::PageSettingsAppearance)
        .value("WifiLogin", Gui::PageWifiLogin)
        .value("HandOp", Gui::PageHandOp)
        .value("UpdatesOverview", Gui::PageUpdatesOverview)
        .value("UpdatesAvailable", Gui::PageUpdatesAvailable)
        .value("UpdatesInstalled", Gui::PageUpdatesInstalled)
        .value("UpdatesConsole", Gui::PageUpdatesConsole)
        .value("UpdatesShell", Gui::PageUpdatesShell);

    py::enum_<Gui::IconEnum>(module, "IconEnum")
        .value("Saved", Gui::IconSaved)
        .value("Smiley", Gui::IconSmiley)
        .value("Info", Gui::IconInfo);

    py::enum_<Gui::ColorEnum>(module, "ColorEnum")
        .value("Transparent", Gui::ColorTransparent)
        .value("Green", Gui::ColorGreen);

    py::enum_<Gui::GuiValueEnum>(module, "GuiEnum")
        .value("Ready", Gui::Ready)
        .value("DeleteWarnings", Gui::DeleteWarnings)
        .value("FlashPico", Gui::FlashPico)
        .value("PopupOpened", Gui::PopupOpened)
        .value("DialogData", Gui::DialogData);

    py::enum_<Gui::PopupEnum>(module, "PopupEnum")
        .value("Fullen", Gui::PopupFullen)
        .value("Recovery", Gui::PopupRecovery);

    // No constructor: the one instance is the module attribute Gui, never owned by Python.
    py::class_<Gui, std::unique_ptr<Gui, py::nodelete>> gui(module, "GuiClass");
    // The rich-text gate reads the images a text names: the controller's
    // other threads go on meanwhile.
    const py::call_guard<py::gil_scoped_release> readsImages;
    gui.def_property("page", &Gui::page, setter(&Gui::setPage))
        .def_property("indicate_scrollable", &Gui::indicateScrollable, setter(&Gui::setIndicateScrollable))
        .def_property("status", &Gui::status, setter(&Gui::setStatus))
        .def_property("status2", &Gui::status2, setter(&Gui::setStatus2))
        .def_property("status3", &Gui::status3, py::cpp_function(setter(&Gui::setStatus3), readsImages))
        .def_property("fsize_xs", &Gui::fSizeXs, setter(&Gui::setFSizeXs))
        .def_property("fsize_s", &Gui::fSizeS, setter(&Gui::setFSizeS))
        .def_property("fsize_m", &Gui::fSizeM, setter(&Gui::setFSizeM))
        .def_property("fsize_l", &Gui::fSizeL, setter(&Gui::setFSizeL))
        .def_property("hsize", &Gui::hSize, setter(&Gui::setHSize))
        .def_property("control_height", &Gui::controlHeight, setter(&Gui::setControlHeight))
        .def_property("box_left_margin", &Gui::boxLeftMargin, setter(&Gui::setBoxLeftMargin));

    gui.def(
           "close_dialog",
           [](Gui& gui, DialogId id, bool accept) {
               tavrik::deliverTo(&gui, [&gui, id, accept] { Q_EMIT gui.closeDialog(id.value, accept); });
           },
           py::arg("id_"), py::arg("accept") = false)
        .def("close_current_dialog", emitter(&Gui::closeCurrentDialog),
             py::arg("accept"))
        .def("toast_notify", &Gui::toastNotifyFromPy, py::arg("text"), py::arg("icon_enum"),
             py::arg_v("color_enum", Gui::ColorTransparent, "ColorEnum.Transparent"), py::arg("duration") = 1000,
             readsImages)
        .def(
            "toast_warn",
            [](Gui& gui, const QString& text, int duration) {
                tavrik::deliverTo(&gui, [&gui, text = tavrik::richtext::gatedAuto(text), duration] {
                    Q_EMIT gui.toastWarn(text, duration);
                });
            },
            py::arg("text"), py::arg("duration") = 1000, readsImages)
        .def("set_warnings_dialog_data",
             emitter(
                 &Gui::setWarningsDialogData),
             py::arg("count"), py::arg("title"), py::arg("text"), py::arg("yes_txt"))
        .def("set_pico_stdout", emitter(&Gui::setPicoStdout))
        .def("set_pico_stderr", emitter(&Gui::setPicoStderr))
        .def("set_pico_return_value", emitter(&Gui::setPicoReturnValue))
        .def("show_poweroff_dialog", emitter(&Gui::showPoweroffDialog))
        .def("request_popup", emitter(&Gui::requestPopup),
             py::arg("which"), py::arg("id_"))
        .def("message", &Gui::postMessage, py::arg("title"), py::arg("text"), py::arg("category"), readsImages)
        .def(
            "question",
            [](Gui& gui, const QString& title, const QString& text, const QuestionOptions& options) {
                gui.questionFromPy(title, text, options.map);
            },
            py::arg("title"), py::arg("text"), py::arg("options"), readsImages)
        .def("apply_items_scale", &Gui::applyItemsScale, py::arg("factor"))
        .def("apply_items_scale_to_default", &Gui::applyItemsScaleToDefault, py::arg("factor"));

    module.attr("Gui") = py::cast(Gui::instance(), py::return_value_policy::reference);
}
