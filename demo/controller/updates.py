"""Software updates of the demo machine: believable packages, nothing installed.

The search and the upgrade take a few seconds, as on the machine: they run on a
thread of their own while Shell.locked is set, so the request returns at once.
The testing password of ToggleTesting is never logged or echoed.
"""

import threading
import time

from tavrik import Logger
from tavrik.shell import ChangelogEntry, ChangelogEntryVector, Shell, ShellActionEnum

_INSTALLED = [
    {"name": "lavorix", "version": "2505211", "arch": "armhf",
     "description": "Bedienoberfläche der Fasswaschmaschine", "name2": "lavorix"},
    {"name": "tavrik-steuerung", "version": "3.4.1", "arch": "all",
     "description": "Ablaufsteuerung der Reinigung", "name2": "tavrik-steuerung"},
    {"name": "tavrik-pico-firmware", "version": "1.9.0", "arch": "all",
     "description": "Firmware der Ein-/Ausgabeplatine", "name2": ""},
]

_UPDATES = [
    {"name": "lavorix", "versionNew": "2506031", "versionOld": "2505211", "urgency": "medium",
     "lastChange": ["Diagramm: Zoomen mit zwei Fingern", "WLAN-Symbol nach dem Trennen korrigiert"],
     "changelogAvailable": "lavorix"},
    {"name": "tavrik-steuerung", "versionNew": "3.5.0", "versionOld": "3.4.1", "urgency": "high",
     "lastChange": ["Leitwertprüfung: Mindestwert wird gespeichert"],
     "changelogAvailable": "tavrik-steuerung"},
    {"name": "tzdata", "versionNew": "2025b-0+deb12u1", "versionOld": "2025a-0+deb12u1", "urgency": "low",
     "lastChange": ["Neue Zeitzonendaten"], "changelogAvailable": ""},
]

# Package -> entries (version, date, urgency, changes), newest first.
_CHANGELOGS = {
    "lavorix": [
        ("2506031", "Tue, 03 Jun 2025 09:12:44 +0200", "medium",
         ["Diagramm: Zoomen mit zwei Fingern", "WLAN-Symbol nach dem Trennen korrigiert"]),
        ("2505211", "Wed, 21 May 2025 16:40:02 +0200", "low", ["Konsole: Text kopieren"]),
    ],
    "tavrik-steuerung": [
        ("3.5.0", "Mon, 02 Jun 2025 11:05:19 +0200", "high", ["Leitwertprüfung: Mindestwert wird gespeichert"]),
        ("3.4.1", "Fri, 09 May 2025 08:30:00 +0200", "medium", ["Vorspanndruck genauer geregelt"]),
    ],
}


def setup():
    Shell.color_urgency_low = "#66bb6a"
    Shell.color_urgency_medium = "#ffa726"
    Shell.color_urgency_high = "#ef5350"
    Shell.color_urgency_other = "#9e9e9e"
    Shell.installed = _INSTALLED


# Seconds between two console lines of a search or an upgrade.
LINE_PAUSE = 0.3

# The search or upgrade that runs, if any.
_job = None


def _console(*lines):
    for line in lines:
        Shell.append_stdout(line)


def _slow_console(*lines):
    for line in lines:
        time.sleep(LINE_PAUSE)
        Shell.append_stdout(line)


def _changelog(package):
    entries = ChangelogEntryVector()
    for version, date, urgency, changes in _CHANGELOGS.get(package, []):
        entry = ChangelogEntry(Shell)
        entry.name = package
        entry.version = version
        entry.date = date
        entry.distribution = "bookworm"
        entry.urgency_str = urgency
        entry.changes = changes
        entries.append(entry)
    return entries


def _search():
    _slow_console("Paketquellen werden aktualisiert …",
                  "OK:1 http://deb.tavrik.example bookworm InRelease",
                  "Paketlisten werden gelesen …",
                  f"{len(_UPDATES)} Aktualisierungen verfügbar.")
    Shell.upgradables = _UPDATES
    Logger.info(f"Update-Suche: {len(_UPDATES)} Aktualisierungen gefunden")


def _upgrade():
    Shell.upgrade_in_progress_or_finished = True
    installed = [dict(package) for package in Shell.installed]
    for update in Shell.upgradables:
        _slow_console(f"Entpacken von {update['name']} ({update['versionNew']}) …",
                      f"{update['name']} ({update['versionNew']}) wird eingerichtet …")
        for package in installed:
            if package["name"] == update["name"]:
                package["version"] = update["versionNew"]
    Shell.installed = installed
    Shell.upgradables = []
    _console("Aktualisierung abgeschlossen. Bitte die Maschine neu starten.")
    Logger.info("Upgrade abgeschlossen")


def _toggle_testing(password):
    if not password:
        Shell.append_stderr("Kein Passwort eingegeben: die Paketquelle bleibt unverändert.")
        return
    Shell.testing_repo_enabled = not Shell.testing_repo_enabled
    state = "eingeschaltet" if Shell.testing_repo_enabled else "ausgeschaltet"
    _console(f"Paketquelle testing {state}.")
    Logger.info(f"Paketquelle testing {state}")


def _test_output():
    Shell.append_stdout("Testausgabe auf stdout")
    Shell.append_stderr("Testausgabe auf stderr")
    Shell.append_stdout("<b>Markup</b> &amp; <img src=\"x.png\"> bleibt Text")


def busy():
    """Whether a search or an upgrade runs."""
    return _job is not None and _job.is_alive()


def _in_background(work):
    global _job
    if busy():
        Shell.append_stderr("Es läuft bereits eine Aktualisierung.")
        return
    Shell.locked = True

    def run():
        try:
            work()
        except Exception as error:  # the demo's own fault: logged, the panel stays usable
            Logger.critical(f"Software-Update fehlgeschlagen: {error!r}")
            Shell.append_stderr("Die Aktion ist fehlgeschlagen.")
        finally:
            Shell.locked = False

    _job = threading.Thread(target=run, name="demo-update", daemon=True)
    _job.start()


def _at_once(work):
    if busy():
        work()
        return
    Shell.locked = True
    try:
        work()
    finally:
        Shell.locked = False


def action(action, value):
    # Only the request is logged: the payload of ToggleTesting is a password.
    Logger.info(f"Software-Update: {action.name}")
    if action == ShellActionEnum.Update:
        _in_background(_search)
    elif action == ShellActionEnum.Upgrade:
        _in_background(_upgrade)
    elif action in (ShellActionEnum.Changelog, ShellActionEnum.LocalChangelog):
        _at_once(lambda: setattr(Shell, "changelogs", _changelog(str(value))))
    elif action == ShellActionEnum.ClearCache:
        _at_once(lambda: _console("Zwischenspeicher der Changelogs gelöscht."))
    elif action == ShellActionEnum.TestConsole:
        _at_once(_test_output)
    elif action == ShellActionEnum.ToggleTesting:
        _at_once(lambda: _toggle_testing(value))

