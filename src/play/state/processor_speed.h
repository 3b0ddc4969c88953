#pragma once
// The processor's clock rate, and the animation speed start-up derives
// from it.

#include <cstdint>
#include <functional>

#include "platform/system.h"

namespace play {

// Where the animation speed lives: the table's value and the one in the
// player record in memory.
struct AnimSpeedFields {
  std::int16_t& AnimSpeed;
  std::int16_t& PlayerAnimSpeed;
};

// The processor's clock rate in MHz (0 when unknown). With setAnimation the
// animation speed becomes the default slide's (table::kDefaultSlideSpeed)
// on every machine: a slide lasts a set time, so a slower processor needs
// no fewer steps and a clock that cannot be read changes nothing. In both
// cases the player record takes the animation speed in force.
long GetCpuMHz(bool setAnimation, AnimSpeedFields speed, const std::function<long()>& readMHz = platform::ReadCpuMHz);

}  // namespace play
