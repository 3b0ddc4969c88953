#include "play/state/pause.h"

#include "platform/wait.h"

namespace play {

void Pause(platform::WaitService& wait, double seconds) {
  // The wait service reads a monotonic clock, so a pause that spans
  // midnight waits its full time instead of ending there.
  if (seconds <= 0) return;
  wait.Pause(seconds);
}

float SpeedFactor(int level) {
  switch (level) {
    case 1: return 1.0f;
    case 2: return 0.7f;
    case 3: return 0.5f;
    case 4: return 0.3f;
    case 5: return 0.1f;
    case 6: return 0.05f;
    default: return 0.0f;
  }
}

}  // namespace play
