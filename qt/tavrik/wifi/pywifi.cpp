#include "py/submodules.h"
#include "tavrik/wifi/wifi.h"

namespace py = pybind11;

// tavrik.wifi
void initWifiPyModule(py::module_& module)
{
    py::enum_<Wifi::WifiAction>(module, "WifiActionEnum")
        .value("Scan", Wifi::Scan)
        .value("IPData", Wifi::IPData)
        .value("Connect", Wifi::Connect)
        .value("Disconnect", Wifi::Disconnect)
        .value("Login", Wifi::Login)
        .value("RestartWireguard", Wifi::RestartWireguard);
}
