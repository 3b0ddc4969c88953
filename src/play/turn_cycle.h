#pragma once
// The game's turn cycle: the deal, the moves of both sides, the computer's
// turn, game over and the saved-game and move records. It owns the services
// those procedures work on (the human turn works on them too) and answers
// what they ask of the deal, the turns and game over; the scoreboard, the
// table window, the tutorial, the computer player and the online answers
// it is handed answer the rest themselves.

#include <cstdint>
#include <memory>

#include "platform/built_later.h"
#include "play/faces/network_play.h"
#include "play/faces/tutorial_hooks.h"
#include "play/game/new_game.h"
#include "play/game/saved_games.h"
#include "play/rules/apply_move.h"
#include "play/window/frm_play.h"
#include "play/window/menu_commands.h"
#include "table/deal.h"

namespace media {
struct Folders;
}  // namespace media

namespace platform {
class SettingsStore;
class SoundChannel;
class UiService;
class WaitService;
class WriteFailures;
}  // namespace platform

namespace table {
class BusyGuard;
class SoundEffects;
struct PileArrays;
}  // namespace table

namespace play {

class ComputerPlayer;
class FrmPlay;
class ScoreBoard;
class TableLook;
struct GameOverServices;
struct NetState;
struct PlayerSettings;
struct PlayState;
struct ScoreState;
struct ScoreStore;

// What the turn cycle works on, all owned by the program.
struct TurnCycleParts {
  table::PileArrays& piles;
  PlayState& state;
  FrmPlay& view;
  table::SoundEffects& sfx;
  platform::SoundChannel& sound;
  platform::WaitService& wait;
  platform::UiService& ui;
  table::BusyGuard& guard;
  platform::SettingsStore& settings;  // the sample-game counter
  const table::RandomSource& random;  // the program's one generator
  const media::Folders& folders;
  PlayerSettings& player;
  ScoreState& scores;
  ScoreStore& scoreStore;
  SavedGames& saved;
  SampleGames& sample;
  NetState& net;
  platform::WriteFailures& writeFailures;
  TableLook& look;         // the deciding-card frame and the structures
  ScoreBoard& scoreBoard;  // the pile counts, the match panels and the score record
  platform::BuiltLater<TutorialWindow> tutorial;
  platform::BuiltLater<OnlineExchange> exchange;  // the online game's exchanges with the peer
};

class TurnCycle : public table::DealHooks,
                  public PlayHooks,
                  public SavedGameHooks,
                  public NewGameHooks,
                  public MenuGame,
                  public NetGameEnd {
 public:
  explicit TurnCycle(const TurnCycleParts& parts);
  ~TurnCycle() override;
  TurnCycle(const TurnCycle&) = delete;
  TurnCycle& operator=(const TurnCycle&) = delete;

  MoveServices& moves() { return *moves_; }
  // Game over's, the new game's and the menus' questions about the connection.
  OnlineStateAnswers& online() { return *online_; }
  SavedGameServices& savedServices() { return *saved_; }
  GameOverServices& gameOver() { return *gameOver_; }
  ComputerPlayer& computer() { return *computer_; }

  // The Deal button.
  void cmdDeal_Click();
  // MenuGame
  // Starts a new game (menus, tutorial and scores window call this).
  NewGameResult NewGame() override;
  // What restoring a game reads of the player, the sample games and the connection.
  RestoreContext CurrentRestoreContext() const override;
  void DeclareStalemate() override;

  // table::DealHooks, SavedGameHooks
  table::Turn WhoGoesFirst(int FirstPlayerRule) override;
  // table::DealHooks
  void WhoseTurn() override;
  // table::DealHooks, PlayHooks
  void SaveGameRecord() override;
  // PlayHooks, NetGameEnd
  void GameOver(int winner) override;
  // PlayHooks
  void WriteMoveRecord(int record) override;
  // NewGameHooks: a close asked for while a wait ran (a deal, the
  // computer's turn, a pause) only set Exiting; the command that started
  // it completes the close here when it returns.
  void FinishTopLevelCommand() override;

 private:
  TurnCycleParts p_;
  std::unique_ptr<MoveServices> moves_;
  std::unique_ptr<OnlineStateAnswers> online_;
  std::unique_ptr<ComputerPlayer> computer_;
  std::unique_ptr<SavedGameServices> saved_;
  std::unique_ptr<GameOverServices> gameOver_;
  std::unique_ptr<NewGameServices> newGame_;
};

}  // namespace play
