#include "py/submodules.h"
#include "tavrik/gpio/gpio.h"

#include <string>

namespace py = pybind11;

namespace {

QByteArray utf8(const py::str& text)
{
    return QByteArray::fromStdString(static_cast<std::string>(text));
}

} // namespace

// tavrik.gpio: the GPIO chip for the controller package. Library failures
// reach Python through pybind11's exception translation (RuntimeError).
void initGpioPyModule(py::module_& module)
{
    // No constructor: the one instance is the module attribute GPIO.
    py::class_<GPIO, std::unique_ptr<GPIO, py::nodelete>>(module, "GPIOClass")
        .def_property(
            "consumer_prefix",
            [](const GPIO& gpio) {
                const QByteArray prefix = gpio.consumerPrefix();
                return py::str(prefix.constData(), static_cast<size_t>(prefix.size()));
            },
            [](GPIO& gpio, const py::str& prefix) { gpio.setConsumerPrefix(utf8(prefix)); })
        .def(
            "open_chip", [](GPIO& gpio, const py::str& path) { gpio.open_chip(utf8(path)); },
            py::arg("path_to_dev"))
        .def("release", &GPIO::release, py::arg("line"));

    module.attr("GPIO") = py::cast(GPIO::instance(), py::return_value_policy::reference);
}
