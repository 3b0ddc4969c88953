#pragma once
// What the game play asks of the tutorial window (frmTip), and what the
// tutorial is given of the running program. Player dialogs implement the
// window; main.cpp joins it to the program.

#include <QString>

#include "platform/system.h"
#include "play/game/human_turn.h"
#include "play/game/new_game.h"
#include "play/game/saved_games.h"
#include "play/rules/apply_move.h"
#include "play/state/play_state.h"

namespace platform {
class UiService;
class WaitService;
}  // namespace platform

namespace table {
class BusyGuard;
struct GameState;
}  // namespace table

namespace play {

class FrmPlay;

class TutorialWindow : public NewGameTutorial,
                       public HumanTurnTutorial,
                       public SavedGameTutorial,
                       public NextTipButton {
 public:
  // Opens the tutorial (Help's "Tutorial" row, F7, a first start), or raises
  // it when it is open. Refused without a word while a deal, a computer
  // turn, game over, a restore or a move is running.
  virtual void OpenTutorial() = 0;
  // A command that deals, restores, restarts or ends a game leaves a running
  // tutorial first, with the question its Close Tutorial button asks (the
  // command's own result follows, not the note on how to come back). True
  // when no tutorial runs any more.
  virtual bool LeaveTutorial() = 0;
  // The table was minimised: the tutorial hides; shown again: it comes back.
  virtual void MainWindowMinimised() = 0;
  virtual void MainWindowRestored() = 0;
};

// What the tutorial is given of the running program.
struct TutorialServices {
  PlayState& state;               // TutorialMode, TutorialContinue, CurrentTurn, Message
  platform::WaitService& wait;    // Pause
  const table::BusyGuard& guard;  // opening is refused while the table is busy
  platform::UiService& ui;
  FrmPlay& frmPlay;
  QString AppPath;      // the program's folder, ending in "/"
  int ScreenWidth = 0;  // twips
  int TwipsPerPixel = platform::kNormalTwipsPerPixel;
  bool LargeFonts = false;
};

}  // namespace play
