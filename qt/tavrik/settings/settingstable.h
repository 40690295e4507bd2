#pragma once

// Every cleaning setting, once. The class, its Python bindings and the tests
// expand this list; nothing else names the settings one by one.
//
// X(kind, type, qmlName, EnumName, python_name, enumValue, dictPos, minimum, maximum, defaultValue)
//
//   kind       Ranged (limited by nameMin/nameMax), Switch (on/off), Name (product
//              name), Offset (sensor offset; no enum value)
//   qmlName    the property; `set` + EnumName is its setter, limits and default
//              append Min, Max, Default (Python: _min, _max, _default)
//   enumValue  its value in Settings::SettingsEnum (0 for the offsets, which have none)
//   dictPos    its position in the Python dictionary of default values
//   minimum, maximum: used by Ranged rows only
//
// The rows stand in the order of the object's fields, properties and signals.
#define TAVRIK_SETTINGS_TABLE(X)                                                                                       \
    X(Ranged, double, intenseFactor, IntenseFactor, intense_factor, 1, 1, 1.5, 10.0, 3.0)                               \
    X(Switch, bool, intenseCleaning, IntenseCleaning, intense_cleaning, 2, 0, 0, 0, false)                              \
    X(Ranged, double, thresholdPBlow, ThresholdPBlow, threshold_p_blow, 3, 2, 0.01, 0.2, 0.05)                          \
    X(Ranged, double, thresholdLwEmpty, ThresholdLwEmpty, threshold_lw_empty, 4, 3, 0.01, 1.0, 0.07)                    \
    X(Ranged, double, thresholdLwWater, ThresholdLwWater, threshold_lw_water, 5, 4, 0.05, 1.3, 0.1)                     \
    X(Ranged, double, thresholdLwElectrolyte, ThresholdLwElectrolyte, threshold_lw_electrolyte, 6, 5, 0.1, 5.0, 1.5)    \
    X(Ranged, int, secsBlowMin, SecsBlowMin, secs_blow_min, 7, 6, 1, 20, 5)                                             \
    X(Ranged, int, secsPump, SecsPump, secs_pump, 8, 7, 5, 20, 5)                                                       \
    X(Ranged, int, secsBlowAfterPump, SecsBlowAfterPump, secs_blow_after_pump, 9, 8, 1, 20, 3)                          \
    X(Ranged, double, leakagePFill, LeakagePFill, leakage_p_fill, 10, 9, 0.3, 1.0, 0.5)                                 \
    X(Ranged, double, leakagePIncRate, LeakagePIncRate, leakage_p_inc_rate, 11, 10, 0.01, 0.2, 0.03)                    \
    X(Ranged, int, leakagePHoldSecs, LeakagePHoldSecs, leakage_p_hold_secs, 12, 11, 1, 20, 3)                           \
    X(Ranged, double, leakagePMaxLoss, LeakagePMaxLoss, leakage_p_max_loss, 13, 12, 0.01, 0.2, 0.07)                    \
    X(Ranged, int, blowAfterEmptySecs, BlowAfterEmptySecs, blow_after_empty_secs, 14, 13, 1, 60, 10)                    \
    X(Ranged, int, laugeKreisSecs, LaugeKreisSecs, lauge_kreis_secs, 15, 14, 10, 600, 100)                              \
    X(Ranged, int, saureKreisSecs, SaureKreisSecs, saure_kreis_secs, 18, 17, 10, 600, 100)                              \
    X(Switch, bool, doSteamStep, DoSteamStep, do_steam_step, 23, 22, 0, 0, true)                                        \
    X(Ranged, int, steamSterilizationSecs, SteamSterilizationSecs, steam_sterilization_secs, 24, 23, 15, 180, 40)       \
    X(Ranged, int, steamCo2BlowSecs, SteamCo2BlowSecs, steam_co2_blow_secs, 25, 24, 1, 20, 3)                           \
    X(Ranged, int, co2BlowAfterEmptySecs, Co2BlowAfterEmptySecs, co2_blow_after_empty_secs, 21, 20, 1, 60, 5)           \
    X(Ranged, double, vorspannenP, VorspannenP, vorspannen_p, 22, 21, 0.1, 2.0, 0.7)                                    \
    X(Ranged, int, hotKreisFillSecsLegacy, HotKreisFillSecsLegacy, hot_kreis_fill_secs_legacy, 16, 15, 1, 20, 6)        \
    X(Ranged, int, hotKreisCleanSecsLegacy, HotKreisCleanSecsLegacy, hot_kreis_clean_secs_legacy, 17, 16, 1, 20, 6)     \
    X(Ranged, int, coldKreisFillSecsLegacy, ColdKreisFillSecsLegacy, cold_kreis_fill_secs_legacy, 19, 18, 1, 20, 6)     \
    X(Ranged, int, coldKreisCleanSecsLegacy, ColdKreisCleanSecsLegacy, cold_kreis_clean_secs_legacy, 20, 19, 1, 20, 6)  \
    X(Ranged, int, lwTestHoldSecs, LwTestHoldSecs, lw_test_hold_secs, 26, 25, 5, 30, 20)                                \
    X(Ranged, int, lwSaureMin, LwSaureMin, lw_saure_min, 27, 26, 1, 50, 10)                                             \
    X(Ranged, int, lwSaureSp, LwSaureSp, lw_saure_sp, 28, 27, 2, 100, 20)                                               \
    X(Name, QString, lwSaureName, LwSaureName, lw_saure_name, 29, 28, 0, 0, "SANAL®-SA 3")                              \
    X(Ranged, int, lwLaugeMin, LwLaugeMin, lw_lauge_min, 30, 29, 1, 50, 30)                                             \
    X(Ranged, int, lwLaugeSp, LwLaugeSp, lw_lauge_sp, 31, 30, 2, 100, 60)                                               \
    X(Name, QString, lwLaugeName, LwLaugeName, lw_lauge_name, 32, 31, 0, 0, "RIMALKAN®-HAT 26")                         \
    X(Switch, bool, testLeakageP, TestLeakageP, test_leakage_p, 33, 32, 0, 0, true)                                     \
    X(Switch, bool, testLwWaterCold, TestLwWaterCold, test_lw_water_cold, 34, 33, 0, 0, true)                           \
    X(Switch, bool, testLwWaterHot, TestLwWaterHot, test_lw_water_hot, 35, 34, 0, 0, true)                              \
    X(Switch, bool, testLwKreisSaure, TestLwKreisSaure, test_lw_kreis_saure, 36, 36, 0, 0, true)                        \
    X(Switch, bool, testLwKreisLauge, TestLwKreisLauge, test_lw_kreis_lauge, 37, 35, 0, 0, true)                        \
    X(Switch, bool, testLaugeLevel, TestLaugeLevel, test_lauge_level, 38, 37, 0, 0, true)                               \
    X(Offset, double, pOffset, POffset, p_offset, 0, 38, 0, 0, 0.0)                                                     \
    X(Offset, double, lwOffset, LwOffset, lw_offset, 0, 39, 0, 0, 0.0)                                                  \
    X(Switch, bool, useCO2AfterSaure, UseCO2AfterSaure, use_co2_after_saure, 43, 40, 0, 0, true)

// The values of Settings::SettingsEnum that name no setting.
#define TAVRIK_SETTINGS_COMMANDS(X)                                                                                    \
    X(POffsetSet, 39)                                                                                                  \
    X(POffsetReset, 40)                                                                                                \
    X(LwOffsetSet, 41)                                                                                                 \
    X(LwOffsetReset, 42)
