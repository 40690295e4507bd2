/*
 * Exposes the WLAN object to Python as the module tavrik.wifi. It registers two enums, one for the
 * connection state and one for the pages' requests, and a class whose properties read and write
 * the C++ properties through the setter helper. Three methods pass scan and login results back to
 * the pages; they are the Wifi::py* methods, which emit their signals through tavrik::deliverTo.
 * The class defines no constructor and uses a holder that never deletes, so the one instance
 * Python can reach is the C++ singleton attached as the module attribute Wifi at the end.
 */
#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/wifi/wifi.h"

namespace py = pybind11;

// tavrik.wifi: the WLAN state for the controller package.
void initWifiPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    // The module docstring is what Python's help() shows for tavrik.wifi.
    module.doc() = "The page \"Netzwerk\": the WLAN, the networks found, the interfaces and their addresses.";

    // Registering the enum lets the state property return and accept WifiStateEnum members. Each
    // value's docstring appears in Python's help().
    py::enum_<Wifi::WifiState>(module, "WifiStateEnum", "The WLAN connection (Wifi.state).")
        .value("Connected", Wifi::Connected, "connected to ssid: \"Trennen\" is enabled, the icon shows the quality")
        .value("Connecting", Wifi::Connecting,
               "connecting to ssid: the icon blinks, the scan button reads \"Verbindungsversuch abbrechen\"")
        .value("Disconnected", Wifi::Disconnected, "not connected; the value at start")
        .value("Aborted", Wifi::Aborted, "a connection attempt was given up; shown as not connected");

    // Registered so that a Wifi::WifiAction converts to a WifiActionEnum member; an unregistered
    // C++ enum would fail to cast to Python.
    py::enum_<Wifi::WifiAction>(module, "WifiActionEnum", "The network pages' requests; wifi_action_from_cpp gets one.")
        .value("Scan", Wifi::Scan,
               "\"Suche nach WLAN-Netzen\": scan; answer with set_scan_results or abort_wifi_scan; value None")
        .value("IPData", Wifi::IPData, "every second while \"Netzwerk\" is shown: refresh ip_map_list; value None")
        .value("Connect", Wifi::Connect,
               "\"Verbinden\" on the login page: join; value [ssid, passphrase] (the passphrase is a secret)")
        .value("Disconnect", Wifi::Disconnect,
               "\"Trennen\", or \"Verbindungsversuch abbrechen\" while connecting: leave; value None")
        .value("Login", Wifi::Login,
               "\"Verbinden\" on a network found: value its SSID; answer with set_login_data to open the login page")
        .value("RestartWireguard", Wifi::RestartWireguard,
               "\"Schnittstelle ... neu starten\" of a WireGuard interface: value its name");

    // No constructor: the one instance is the module attribute Wifi.
    py::class_<Wifi, std::unique_ptr<Wifi, py::nodelete>>(module, "WifiClass", "What the page \"Netzwerk\" shows.")
        .def_property("state", &Wifi::state, setter(&Wifi::setState), "the WLAN connection (WifiStateEnum)")
        .def_property("ssid", &Wifi::ssid, setter(&Wifi::setSsid),
                      "the network joined or being joined: the page's top row; not repeated among the networks found")
        .def_property("quality_percantage", &Wifi::qualityPercentage, setter(&Wifi::setQualityPercentage),
                      "its link quality in percent (shown unless 0); the icon has 3 bars from 65, 2 from 35")
        .def_property("is_5_ghz", &Wifi::is5GHz, setter(&Wifi::setIs5GHz),
                      "it uses the 5 GHz band (\"5GHz\" beside it)")
        .def_property("ip_map_list", &Wifi::ipMapList, setter(&Wifi::setIpMapList),
                      "the interface rows: dicts with name, ip4, type_ and is_wg (a new list)")
        .def_property("scan_results", &Wifi::scanResults, setter(&Wifi::setScanResults),
                      "the last networks found, {ssid: {\"quality\": percent, \"is5GHz\": bool}}; assigning it "
                      "shows nothing, use set_scan_results")
        .def("set_login_data", &Wifi::pySetLoginData,
             "opens the login page for this network, the passphrase field prefilled with psk (masked)", py::arg("ssid"),
             py::arg("psk"))
        .def("abort_wifi_scan", &Wifi::pyAbortWifiScan, "ends a scan without results: the scan button is usable again")
        .def("set_scan_results", &Wifi::pySetScanResults,
             "ends a scan with these networks, {ssid: {\"quality\": percent, \"is5GHz\": bool}}; the page lists "
             "them by name");

    // return_value_policy::reference makes the attribute point at the C++ singleton without owning
    // it. Together with the py::nodelete holder, no Python reference count ever destroys the
    // object.
    module.attr("Wifi") = py::cast(Wifi::instance(), py::return_value_policy::reference);
}
