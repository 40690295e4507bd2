#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/wifi/wifi.h"

namespace py = pybind11;

// tavrik.wifi: the WLAN state for the controller package.
void initWifiPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    py::enum_<Wifi::WifiState>(module, "WifiStateEnum")
        .value("Connected", Wifi::Connected)
        .value("Connecting", Wifi::Connecting)
        .value("Disconnected", Wifi::Disconnected)
        .value("Aborted", Wifi::Aborted);

    py::enum_<Wifi::WifiAction>(module, "WifiActionEnum")
        .value("Scan", Wifi::Scan)
        .value("IPData", Wifi::IPData)
        .value("Connect", Wifi::Connect)
        .value("Disconnect", Wifi::Disconnect)
        .value("Login", Wifi::Login)
        .value("RestartWireguard", Wifi::RestartWireguard);

    // No constructor: the one instance is the module attribute Wifi.
    py::class_<Wifi, std::unique_ptr<Wifi, py::nodelete>>(module, "WifiClass")
        .def_property("state", &Wifi::state, setter(&Wifi::setState))
        .def_property("ssid", &Wifi::ssid, setter(&Wifi::setSsid))
        .def_property("quality_percantage", &Wifi::qualityPercentage, setter(&Wifi::setQualityPercentage))
        .def_property("is_5_ghz", &Wifi::is5GHz, setter(&Wifi::setIs5GHz))
        .def_property("ip_map_list", &Wifi::ipMapList, setter(&Wifi::setIpMapList))
        .def_property("scan_results", &Wifi::scanResults, setter(&Wifi::setScanResults))
        .def("set_login_data", &Wifi::pySetLoginData, py::arg("ssid"), py::arg("psk"))
        .def("abort_wifi_scan", &Wifi::pyAbortWifiScan)
        .def("set_scan_results", &Wifi::pySetScanResults);

    module.attr("Wifi") = py::cast(Wifi::instance(), py::return_value_policy::reference);
}
