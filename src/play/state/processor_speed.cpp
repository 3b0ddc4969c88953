/*
 * Reads the clock rate, giving 0 for no reader or a negative reading, and copies the table's
 * animation speed into the player record.
 */
#include "play/state/processor_speed.h"

#include "table/card_slide.h"

namespace play {

long GetCpuMHz(bool setAnimation, AnimSpeedFields speed, const std::function<long()>& readMHz) {
  long mhz = readMHz ? readMHz() : 0;
  if (mhz < 0) mhz = 0;
  if (setAnimation) speed.AnimSpeed = table::kDefaultSlideSpeed;
  speed.PlayerAnimSpeed = speed.AnimSpeed;
  return mhz;
}

}  // namespace play
