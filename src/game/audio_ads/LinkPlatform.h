#pragma once
// The platform name the outside-link buttons report with their presses.
namespace Velmora {

#if defined(__ANDROID__)
inline constexpr const char* kLinkPlatform = "Android";
#else
inline constexpr const char* kLinkPlatform = "Linux";
#endif

} // namespace Velmora
