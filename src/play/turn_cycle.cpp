/*
 * Builds and owns the services behind a game's turn cycle, and answers the hook calls those
 * services make back into it. The constructor builds the services in a fixed order: moves, the
 * online answers, the computer player, saved games, game over, then the new game. Each takes
 * references to services built before it and to the program-owned parts held in p_. The hook
 * methods mostly hand the matching service to a free function in play. NewGame and the Deal button
 * go through newGame_, stalemate and game over through gameOver_, and the game and move records
 * through saved_.
 */
#include "play/turn_cycle.h"

#include "media/folders.h"
#include "platform/sound.h"
#include "play/computer/computer_player.h"
#include "play/game/game_over.h"
#include "play/records/player.h"
#include "play/records/score_records.h"
#include "play/rules/who_goes_first.h"
#include "play/score_board.h"
#include "play/state/pause.h"
#include "play/state/play_state.h"
#include "play/state/top_level_command.h"
#include "play/table_look.h"
#include "play/window/frm_play.h"

namespace play {

TurnCycle::TurnCycle(const TurnCycleParts& parts) : p_(parts) {
  FrmPlay& view = p_.view;
  // moves_ comes first because every later service is built on it. online_ is still empty at this
  // point, so it is passed through platform::Later and not dereferenced; OnlineStateAnswers needs
  // *moves_ and can only be built next.
  moves_ = std::make_unique<MoveServices>(
      p_.piles, p_.state, view, p_.sfx, p_.wait, p_.guard, *this, p_.net, p_.player.ThinkDelay, OnlineMove{},
      MoveNeighbours{
          .tutorial = p_.tutorial, .online = platform::Later<MoveTransmitter>(online_), .counts = p_.scoreBoard});
  online_ = std::make_unique<OnlineStateAnswers>(p_.net, p_.exchange, *moves_);
  computer_ = std::make_unique<ComputerPlayer>(*moves_);
  // saved_ takes *computer_, gameOver_ and newGame_ take online_.get(), and newGame_ also takes
  // *saved_. Each of these must follow the services it uses, or an empty unique_ptr would be
  // dereferenced.
  saved_ = std::make_unique<SavedGameServices>(SavedGameServices{
      .piles = p_.piles,
      .state = p_.state,
      .saved = p_.saved,
      .match = MatchRefs{.CurrentScores = p_.scores.CurrentScores,
                         .MatchOn = p_.scores.MatchOn,
                         .MatchPoints = p_.scores.MatchPoints},
      .SampleGameNumber = p_.sample.SampleGameNumber,
      .view = view,
      .guard = p_.guard,
      .ui = p_.ui,
      .wait = p_.wait,
      .hooks = *this,
      .panels = p_.scoreBoard,
      .painting = p_.view,
      .computer = *computer_,
      .tutorial = p_.tutorial,
  });
  gameOver_ = std::make_unique<GameOverServices>(GameOverServices{
      .piles = p_.piles,
      .state = p_.state,
      .scores = p_.scores,
      .store = p_.scoreStore,
      .view = view,
      .sfx = p_.sfx,
      .sound = p_.sound,
      .wait = p_.wait,
      .ui = p_.ui,
      .guard = p_.guard,
      .SoundOn = p_.player.SoundOn,
      .PlayerName = p_.player.PlayerName,
      .AppPath = p_.folders.AppPath,
      .DataPath = p_.folders.DataPath,
      .network = online_.get(),
      .structures = &p_.look.backgrounds(),
      .writeFailures = &p_.writeFailures,
  });
  newGame_ = std::make_unique<NewGameServices>(NewGameServices{
      .deal = table::DealServices{.piles = p_.piles,
                                  .state = p_.state,
                                  .view = view,
                                  .sfx = p_.sfx,
                                  .wait = p_.wait,
                                  .ui = p_.ui,
                                  .hooks = *this},
      .saved = *saved_,
      .guard = p_.guard,
      .settings = p_.settings,
      .sample = p_.sample,
      .random = p_.random,
      .AppPath = p_.folders.AppPath,
      .PlayerName = p_.player.PlayerName,
      .FirstPlayerRule = p_.player.FirstPlayerRule,
      .hooks = *this,
      .net = p_.net,
      .network = online_.get(),
      .tutorial = p_.tutorial,
      .StalemateDeclared = &p_.scores.StalemateDeclared,
  });
}

TurnCycle::~TurnCycle() = default;

// The first-player rule, name, connection and sample-game mode are read afresh at each click.
void TurnCycle::cmdDeal_Click() { play::cmdDeal_Click(*newGame_, CurrentRestoreContext()); }

NewGameResult TurnCycle::NewGame() {
  const NewGameResult result = play::NewGame(*newGame_);
  // Runs after the new game returns, so a close asked for during the new game's waits is completed
  // here.
  FinishTopLevelCommand();
  return result;
}

RestoreContext TurnCycle::CurrentRestoreContext() const {
  RestoreContext ctx;
  ctx.FirstPlayerRule = p_.player.FirstPlayerRule;
  ctx.PlayerName = p_.player.PlayerName;
  ctx.Online = p_.net.Online();
  ctx.SampleGameMode = p_.sample.SampleGameMode;
  return ctx;
}

void TurnCycle::DeclareStalemate() { play::DeclareStalemate(*gameOver_); }

void TurnCycle::FinishTopLevelCommand() { play::FinishTopLevelCommand(p_.wait, p_.state, &p_.view); }

// ---- The deal, the moves and the records ----

table::Turn TurnCycle::WhoGoesFirst(int FirstPlayerRule) {
  FirstPlayerPeople people;
  people.PlayerName = p_.player.PlayerName;
  people.Online = p_.net.Online();
  people.OpponentName = p_.net.OpponentName;
  // The coin is drawn from the program's one generator, not from a copy of it.
  const FirstPlayerOutput out{p_.view, p_.sfx, p_.look, [this](double seconds) { Pause(p_.wait, seconds); },
                              [this] { return p_.random(); }};
  // The text describing the draw is written into p_.net.WhoGoesFirstText. The pause and draw
  // lambdas capture this, so p_.wait and p_.random are reached only when they are called.
  return play::WhoGoesFirst(FirstPlayerRule, p_.piles, p_.state, people, out, &p_.net.WhoGoesFirstText);
}

// Online only; network play tells the remote side whose turn it is.
void TurnCycle::WhoseTurn() {
  if (p_.net.PeerPresent()) p_.exchange->WhoseTurn();
}

void TurnCycle::SaveGameRecord() { play::SaveGameRecord(*saved_); }

void TurnCycle::GameOver(int winner) {
  // Narrowed to the 16-bit winner value that play::GameOver takes.
  std::int16_t w = static_cast<std::int16_t>(winner);
  play::GameOver(*gameOver_, w);
}

void TurnCycle::WriteMoveRecord(int record) {
  // The game record is filled from the current game before the move record is written through the
  // same services.
  FillGameRecord(*saved_);
  play::WriteMoveRecord(*saved_, static_cast<std::int16_t>(record));
}

}  // namespace play
