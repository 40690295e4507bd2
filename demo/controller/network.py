"""WLAN of the demo machine: three networks in reach, nothing joined for real.

A connection attempt completes at the network page's next address request,
about a second later. The passphrase of a network joined in this run is kept
in memory, as a real machine keeps its known networks, and prefills the login
page the next time; passphrases are never logged, echoed or written to disk.
"""

from tavrik import Logger
from tavrik.wifi import Wifi, WifiActionEnum, WifiStateEnum

_NETWORKS = {
    "Brauerei-Büro": {"quality": 78, "is5GHz": True},
    "Gaststube": {"quality": 41, "is5GHz": False},
    "Lager": {"quality": 17, "is5GHz": False},
}

_WIRED = [
    {"name": "lo", "ip4": "127.0.0.1", "type_": "loopback", "is_wg": False},
    {"name": "eth0", "ip4": "192.168.178.23", "type_": "ethernet", "is_wg": False},
    {"name": "wg0", "ip4": "10.20.0.7", "type_": "wireguard", "is_wg": True},
]


# SSID -> passphrase of the networks joined in this run, and the attempt running.
_known = {}
_attempt = None


def _interfaces():
    interfaces = list(_WIRED)
    if Wifi.state == WifiStateEnum.Connected:
        interfaces.insert(2, {"name": "wlan0", "ip4": "192.168.1.57", "type_": "wifi", "is_wg": False})
    return interfaces


def _connect(value):
    global _attempt
    ssid = str(value[0]) if value else ""
    _attempt = (ssid, str(value[1]) if value and len(value) > 1 else "")
    Wifi.ssid = ssid
    Wifi.quality_percantage = 0
    Wifi.is_5_ghz = False
    Wifi.state = WifiStateEnum.Connecting
    Logger.info(f"WLAN: Verbindung mit {ssid!r} wird aufgebaut")


def _complete_connection():
    global _attempt
    if _attempt and _attempt[0] == Wifi.ssid:
        _known[Wifi.ssid] = _attempt[1]
    _attempt = None
    network = _NETWORKS.get(Wifi.ssid, {"quality": 60, "is5GHz": False})
    Wifi.state = WifiStateEnum.Connected
    Wifi.quality_percantage = network["quality"]
    Wifi.is_5_ghz = network["is5GHz"]
    Logger.info(f"WLAN: verbunden mit {Wifi.ssid!r} ({network['quality']} %)")


def _disconnect():
    global _attempt
    _attempt = None
    Wifi.state = WifiStateEnum.Disconnected
    Wifi.ssid = ""
    Wifi.quality_percantage = 0
    Wifi.is_5_ghz = False
    Logger.info("WLAN: getrennt")


def action(action, value):
    if action == WifiActionEnum.IPData:
        if Wifi.state == WifiStateEnum.Connecting:
            _complete_connection()
        Wifi.ip_map_list = _interfaces()
        return
    # The payload of Connect carries the passphrase: only the request is logged.
    Logger.info(f"WLAN: {action.name}")
    if action == WifiActionEnum.Scan:
        Wifi.set_scan_results(_NETWORKS)
        Logger.info(f"WLAN: {len(_NETWORKS)} Netze gefunden")
    elif action == WifiActionEnum.Connect:
        _connect(value)
    elif action == WifiActionEnum.Disconnect:
        _disconnect()
    elif action == WifiActionEnum.Login:
        # A known network's passphrase prefills the login page; otherwise it opens empty.
        ssid = str(value)
        Wifi.set_login_data(ssid, _known.get(ssid, ""))
    elif action == WifiActionEnum.RestartWireguard:
        Logger.info(f"WLAN: Schnittstelle {value} neu gestartet")
