#pragma once

#include "tavrik/settings/settings.h"

#include <type_traits>
#include <utility>

namespace tavrik::detail {

// The conductivity and pressure offsets of Settings (locked getters `lwOffset()`
// and `pOffset()`). A Settings without them subtracts nothing.
template <typename S, typename = void>
struct SettingsOffsets
{
    static double lw(const S&) { return 0.0; }
    static double p(const S&) { return 0.0; }
};

template <typename S>
struct SettingsOffsets<S, std::void_t<decltype(double(std::declval<const S&>().lwOffset())),
                                      decltype(double(std::declval<const S&>().pOffset()))>>
{
    static double lw(const S& settings) { return settings.lwOffset(); }
    static double p(const S& settings) { return settings.pOffset(); }
};

inline double lwOffset()
{
    return SettingsOffsets<Settings>::lw(*Settings::instance());
}

inline double pOffset()
{
    return SettingsOffsets<Settings>::p(*Settings::instance());
}

} // namespace tavrik::detail
