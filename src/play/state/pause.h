#pragma once
// Waiting in the game's own time: the pause that keeps the window alive,
// and the computer's pause per speed level.

namespace platform {
class WaitService;
}

namespace play {

// Waits the given seconds while window events run; ends at once when the
// program is closing. 0 or less returns at once without running events.
void Pause(platform::WaitService& wait, double seconds);

// Seconds between the computer's moves for speed level 1..6; 0 for any
// other level.
float SpeedFactor(int level);

}  // namespace play
