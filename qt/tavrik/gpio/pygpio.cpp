/*
 * Exposes the GPIO object to Python as a class with no constructor: the consumer prefix as str,
 * chip opening and line release. The module attribute GPIO refers to the one C++ instance by
 * reference, and the nodelete holder keeps Python from deleting it. Strings cross as UTF-8 bytes
 * in both directions.
 */
#include "py/submodules.h"
#include "tavrik/gpio/gpio.h"

#include <string>

namespace py = pybind11;

namespace {

// Casting a py::str to std::string yields its UTF-8 bytes, which are copied into the QByteArray.
QByteArray utf8(const py::str& text)
{
    return QByteArray::fromStdString(static_cast<std::string>(text));
}

} // namespace

// tavrik.gpio: the GPIO chip for the controller package. Library failures
// reach Python through pybind11's exception translation (RuntimeError).
void initGpioPyModule(py::module_& module)
{
    module.doc() = "The GPIO chip on which the panel counts the conductivity sensor's pulses.";

    // No constructor: the one instance is the module attribute GPIO.
    py::class_<GPIO, std::unique_ptr<GPIO, py::nodelete>>(
        module, "GPIOClass", "The GPIO chip; open it before Sensor.setup_lw_edge_detect.")
        .def_property(
            "consumer_prefix",
            [](const GPIO& gpio) {
                // The prefix is taken as a copy before its bytes are handed to py::str.
                const QByteArray prefix = gpio.consumerPrefix();
                // The explicit length hands over the prefix's full byte count rather than stopping
                // at a NUL byte.
                return py::str(prefix.constData(), static_cast<size_t>(prefix.size()));
            },
            [](GPIO& gpio, const py::str& prefix) { gpio.setConsumerPrefix(utf8(prefix)); },
            "the start of the consumer name of each line the panel requests (\"tavrik_\": line 17 is tavrik_17)")
        .def(
            "open_chip", [](GPIO& gpio, const py::str& path) { gpio.open_chip(utf8(path)); },
            "opens the chip by path, name, label or number (\"gpiochip0\"); RuntimeError where there is none",
            py::arg("path_to_dev"))
        .def("release", &GPIO::release, "releases the request of this line of the open chip; RuntimeError without one",
             py::arg("line"));

    // Python's GPIO wraps the C++ instance without owning it, so chip state opened from Python is
    // the state the edge-event thread uses.
    module.attr("GPIO") = py::cast(GPIO::instance(), py::return_value_policy::reference);
}
