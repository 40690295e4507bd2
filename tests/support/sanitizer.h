#pragma once

// Whether this build runs under a sanitizer whose allocator keeps what is
// freed in quarantine, resident and out of malloc's reach: memory figures
// taken of such a build say little.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool sanitizerAllocator = true;
#else
inline constexpr bool sanitizerAllocator = false;
#endif
#else
inline constexpr bool sanitizerAllocator = false;
#endif
