#pragma once
// The classes of the annotation tools and their trackers as the host's tool box and tracker
// factory know them, and the implementation IDs of the classes behind them.

#include <cstdint>

inline constexpr uint32_t kAnnotTextToolClass = 0x186232;
inline constexpr uint32_t kAnnotTextTrackerClass = 0x186233;
inline constexpr uint32_t kAnnotSketchToolClass = 0x186234;
inline constexpr uint32_t kAnnotSketchTrackerClass = 0x186235;
inline constexpr uint32_t kAnnotSelectToolClass = 0x186236;
inline constexpr uint32_t kAnnotSelectTrackerClass = 0x186237;

inline constexpr uint32_t kAnnotTrackerRegisterImpl = 0x18624F;
inline constexpr uint32_t kAnnotTextToolImpl = 0x186250;
inline constexpr uint32_t kAnnotTextTrackerImpl = 0x186251;
inline constexpr uint32_t kAnnotSpriteImpl = 0x186252;
inline constexpr uint32_t kNorlaAnnotShapeDataImpl = 0x186254;
inline constexpr uint32_t kAnnotSketchToolImpl = 0x186255;
inline constexpr uint32_t kAnnotSketchTrackerImpl = 0x186256;
inline constexpr uint32_t kAnnotSelectToolImpl = 0x186257;
inline constexpr uint32_t kAnnotSelectTrackerImpl = 0x186258;
inline constexpr uint32_t kNorlaAnnotSelectEventHandlerImpl = 0x18625F;
