/*
 * Plays the computer's turn on the table state shared through s_. ComputerTurn resets the per-turn
 * counters and runs PlayTurn: BeginTurn, then repeated SearchPass, a fixed chain of steps that
 * returns false once play has stopped. Every card move goes through MakeMove, which enforces the
 * move cap and empties the source only after placement. The turn ends through HandBack, through
 * AbortTurn, or early on a game end or exit.
 */
#include "play/computer/computer_player.h"

#include <QtGlobal>
#include <algorithm>

#include "platform/vb.h"
#include "platform/wait.h"
#include "play/rules/rule_checks.h"
#include "play/rules/table_search.h"
#include "table/deal.h"
#include "table/sound_effects.h"
#include "table/table_view.h"

namespace play {

using table::PileControl;

// The turn count saturates instead of wrapping; the game record is saved with it, then the move
// record is written for move number 1.
void PassTurnToPlayer(MoveServices& s) {
  PlayState& st = s.state;
  st.CurrentTurn = table::Turn::Local;
  st.TurnCount = vb::SaturatingAdd(st.TurnCount, 1);
  s.hooks.SaveGameRecord();
  st.TempMoveNumber = 1;
  s.hooks.WriteMoveRecord(st.TempMoveNumber);
  s.view.SetImageVisible(table::TableImage::imgTurnPlayer, true);
  s.view.SetImageVisible(table::TableImage::imgTurnOpponent, false);
  s.sfx.PlaySfx(kYourTurnEffect);
}

// Each step checks this after a pause or a move and returns at once when it holds.
bool ComputerPlayer::Stopped() const { return s_.state.GameEnded || s_.wait.Exiting(); }

void ComputerPlayer::Pause(double seconds) { s_.wait.Pause(seconds); }

bool ComputerPlayer::MakeMove(PileControl target, int index) {
  // Past the cap every move is refused. The warning raises the counter one past the cap, so with a
  // cap of N the next call warns once and later calls return false silently.
  if (movesThisTurn_ >= kMaxMovesPerTurn) {
    if (movesThisTurn_ == kMaxMovesPerTurn) {
      qWarning("computer turn handed back after %d moves", kMaxMovesPerTurn);
      ++movesThisTurn_;  // warn once
    }
    return false;
  }
  auto busy = s_.guard.Enter(table::Activity::Move);
  auto& st = s_.state;
  // The card is animated before placement is tried; on failure its source picture is shown again.
  s_.view.AnimateCard(st.MoveSource, st.MoveSourceIndex, st.MoveCard, target, index);
  MoveResult placed = MoveResult::NoSuchPile;
  switch (target) {
    case PileControl::picCenter: placed = PlaceOnCenter(s_, index); break;
    case PileControl::picTableau: placed = PlaceOnTableau(s_, index); break;
    case PileControl::picPlayer: placed = PlaceOnSidePile(s_, index, kLocalOwner); break;
    default: break;
  }
  if (placed != MoveResult::Applied) {
    // The card stays where it was; show its picture again.
    s_.view.SetPileVisible(st.MoveSource, st.MoveSourceIndex, true);
    return false;
  }
  ++movesThisTurn_;
  // The move is counted and removed from its source only once placement applied.
  RemoveFromSourcePile(s_, st.MoveSource, st.MoveSourceIndex);
  return true;
}

TurnReport ComputerPlayer::ComputerTurn() {
  auto busy = s_.guard.Enter(table::Activity::ComputerTurn);
  movesThisTurn_ = 0;
  passesThisTurn_ = 0;
  TurnReport report;
  report.outcome = PlayTurn();
  // The counter can sit one past the cap after the warning.
  report.moves = std::min(movesThisTurn_, kMaxMovesPerTurn);
  report.passes = passesThisTurn_;
  return report;
}

TurnOutcome ComputerPlayer::PlayTurn() {
  // An ended game has no turn to play.
  if (!Stopped() && BeginTurn()) {
    while (SearchPass()) {
      // An abort is noticed only between passes, not within one.
      if (s_.state.AbortComputerTurn) return AbortTurn();
      // After a move the search starts again from the top; a pass that
      // places nothing and fills no space ends the turn.
      if (s_.findings.CardPlaced) continue;
      // A pass that placed nothing gets one more pass if FillTableau fills an open space.
      if (CheckTableauOpen(s_.piles) && FillTableau(1)) continue;
      return HandBack();
    }
  }
  // The game ended on a move or the window is closing: the turn returns at once.
  return s_.state.GameEnded ? TurnOutcome::GameEnded : TurnOutcome::Exiting;
}

bool ComputerPlayer::BeginTurn() {
  auto& st = s_.state;
  const auto& p = s_.piles;
  st.TempMoveNumber = 0;
  st.ComputerThinking = true;
  s_.view.SetImageVisible(table::TableImage::imgTurnOpponent, true);
  s_.view.SetLabel(table::TableLabel::lblTurn, kMyTurnLine);
  // StockTurned is cleared so HandToCenter turns the stock anew; an empty Stock with cards on the
  // Waste is recycled first.
  st.StockTurned = false;
  if (p.StockCount[kOpponentSide] == 0 && p.WasteCount[kOpponentSide] > 0)
    table::RecycleWaste(s_.piles, st, s_.view, s_.sfx);
  Pause(s_.ThinkDelay);
  s_.findings.TableauMoveMemory.fill(0);
  s_.view.SetCardFrameVisible(0, false);

  // On its first turn the computer clears what the deal put within reach of
  // the Center before anything else.
  firstTurn_ = st.TurnCount == 1;
  // firstTurn_ holds only while TurnCount is 1; CheckTableauToCenter repeats while it reports a
  // move, and a stop makes BeginTurn fail.
  while (firstTurn_ && CheckTableauToCenter()) {
    if (Stopped()) return false;
  }
  return true;
}

bool ComputerPlayer::SearchPass() {
  if (Stopped()) return false;
  ++passesThisTurn_;
  // CardPlaced is cleared for each pass; the later steps act only while it stays false. The &&
  // chain skips the remaining steps once one returns false.
  s_.findings.CardPlaced = false;
  return ReserveAndTableauToCenter() && CenterThenTableau() && ReserveToTableau() && CombineWhenNothingPlaced() &&
         LoadHumanPiles() && TableauToTableauWhenNothingPlaced();
}

bool ComputerPlayer::ReserveAndTableauToCenter() {
  const auto& p = s_.piles;
  if (p.ReserveCount[kOpponentSide] <= 0) return true;
  bool moved = true;
  while (moved) {
    moved = false;
    if (MoveCheckReserve(CheckMode::Center)) {
      Pause(s_.ThinkDelay);
      moved = MakeMove(PileControl::picCenter, s_.findings.CenterTarget);
      if (moved && !Stopped()) CheckTableauToCenter();
      if (Stopped()) return false;
    }
    // FillTableau comes first in the || so it always runs, and moved keeps any Reserve move made
    // this round.
    if (firstTurn_ && CheckTableauOpen(p)) {
      moved = FillTableau(1) || moved;
      if (Stopped()) return false;
    }
  }
  return true;
}

bool ComputerPlayer::CenterThenTableau() {
  for (;;) {
    if (Stopped()) return false;
    Step step = ToCenter();
    if (step == Step::NoMove) step = OntoTableau();
    // Moved repeats; NoMove lets the pass go on; Stopped ends it.
    if (step != Step::Moved) return step == Step::NoMove;
  }
}

ComputerPlayer::Step ComputerPlayer::ToCenter() {
  const Step fromHand = HandToCenter();
  if (fromHand == Step::Stopped) return fromHand;
  // The Reserve is tried even after a Hand move and its result wins; the Tableau is tried only
  // when neither moved, so Hand Moved with Reserve NoMove returns Moved without a Tableau check.
  const Step fromReserve = ReserveToCenter();
  if (fromReserve != Step::NoMove) return fromReserve;
  if (fromHand == Step::Moved) return fromHand;
  const bool fromTableau = CheckTableauToCenter();
  if (Stopped()) return Step::Stopped;
  return fromTableau ? Step::Moved : Step::NoMove;
}

ComputerPlayer::Step ComputerPlayer::HandToCenter() {
  Step step = Step::NoMove;
  while (s_.piles.StockCount[kOpponentSide] > 0) {
    if (!s_.state.StockTurned) {
      TurnOpponentStock(s_);
      if (Stopped()) return Step::Stopped;
    }
    if (!MoveCheckHand(CheckMode::Center)) break;
    const Step move = MoveAfterThinking(PileControl::picCenter, s_.findings.CenterTarget);
    // A refused move keeps the result so far, so earlier Hand moves still count as Moved.
    if (move != Step::Moved) return move == Step::Stopped ? move : step;
    Pause(s_.ThinkDelay);
    step = Step::Moved;
  }
  return step;
}

ComputerPlayer::Step ComputerPlayer::ReserveToCenter() {
  Step step = Step::NoMove;
  if (s_.piles.ReserveCount[kOpponentSide] <= 0) return step;
  while (MoveCheckReserve(CheckMode::Center)) {
    const Step move = MoveAfterThinking(PileControl::picCenter, s_.findings.CenterTarget);
    if (move != Step::Moved) return move == Step::Stopped ? move : step;
    step = Step::Moved;
  }
  return step;
}

ComputerPlayer::Step ComputerPlayer::OntoTableau() {
  if (CombineSingleTableau()) return Stopped() ? Step::Stopped : Step::Moved;
  if (!MoveCheckHand(CheckMode::Tableau)) return Step::NoMove;
  const Step step = MoveAfterThinking(PileControl::picTableau, s_.findings.TableauTarget);
  if (step == Step::Moved) Pause(s_.ThinkDelay);
  return step;
}

bool ComputerPlayer::ReserveToTableau() {
  // The Reserve onto the Tableau, then perhaps a Tableau move that the new
  // Reserve top cannot make use of anyway.
  const auto& p = s_.piles;
  if (p.ReserveCount[kOpponentSide] <= 0 || !MoveCheckReserve(CheckMode::Tableau)) return true;
  const Step step = MoveAfterThinking(PileControl::picTableau, s_.findings.TableauTarget);
  if (step != Step::Moved) return step == Step::NoMove;
  // If the new Reserve top cannot go to the Center, a Tableau-to-Tableau move is tried.
  if (p.ReserveCount[kOpponentSide] > 0 && !MoveCheckReserve(CheckMode::Center)) {
    MoveCheckTABtoTAB();
    return !Stopped();
  }
  return true;
}

bool ComputerPlayer::CombineWhenNothingPlaced() {
  if (s_.findings.CardPlaced) return true;
  CombineSingleTableau();
  return !Stopped();
}

bool ComputerPlayer::LoadHumanPiles() {
  // From the computer's own cards first, then from the Tableau.
  if (!s_.findings.CardPlaced && MoveCheckToPlayersCards()) {
    const int humanPile = s_.findings.PlayerPileTarget;
    const Step step = MoveAfterThinking(PileControl::picPlayer, humanPile);
    if (step == Step::Stopped) return false;
    if (step == Step::Moved) s_.view.SetCardFrameBackStyle(humanPile, kFrameTransparent);
  }
  // Runs only if CardPlaced stayed false after the first check; a Tableau card moved off leaves a
  // space that FillTableau(1) fills.
  if (!s_.findings.CardPlaced && MoveCheckTABtoPlayersCards()) {
    const int humanPile = s_.findings.PlayerPileTarget;
    const Step step = MoveAfterThinking(PileControl::picPlayer, humanPile);
    if (step == Step::Stopped) return false;
    if (step == Step::Moved) {
      FillTableau(1);
      if (Stopped()) return false;
      s_.view.SetCardFrameBackStyle(humanPile, kFrameTransparent);
    }
  }
  return true;
}

bool ComputerPlayer::TableauToTableauWhenNothingPlaced() {
  if (s_.findings.CardPlaced) return true;
  MoveCheckTABtoTAB();
  return !Stopped();
}

ComputerPlayer::Step ComputerPlayer::MoveAfterThinking(PileControl target, int index) {
  Pause(s_.ThinkDelay);
  if (!MakeMove(target, index)) return Step::NoMove;
  return Stopped() ? Step::Stopped : Step::Moved;
}

TurnOutcome ComputerPlayer::AbortTurn() {
  auto& st = s_.state;
  // The flag is cleared so the next turn is not aborted; the table is cleared for a new deal.
  st.AbortComputerTurn = false;
  st.CurrentTurn = table::Turn::None;
  st.ComputerThinking = false;
  s_.view.ClearTable();
  s_.view.SetImageVisible(table::TableImage::cmdDeal, true);
  return TurnOutcome::Aborted;
}

TurnOutcome ComputerPlayer::HandBack() {
  const auto& p = s_.piles;
  // Read before CompEndTurn; tutorial mode keeps its message, and the hint shows when the player's
  // Stock and Waste are both empty.
  const bool capReached = movesThisTurn_ >= kMaxMovesPerTurn;
  if (!s_.state.TutorialMode) s_.view.SetLabel(table::TableLabel::lblMessage, QString());
  CompEndTurn();
  if (s_.wait.Exiting()) return TurnOutcome::Exiting;
  s_.view.SetLabel(table::TableLabel::lblTurn, kYourTurnLine);
  if (p.StockCount[kLocalSide] == 0 && p.WasteCount[kLocalSide] == 0) HandEmptyHint(s_.view);
  return capReached ? TurnOutcome::MoveCapReached : TurnOutcome::HandedBack;
}

void ComputerPlayer::CompEndTurn() {
  auto& st = s_.state;
  if (s_.piles.StockCount[kOpponentSide] > 0) {
    // The Hand card goes to the computer's own Waste without a slide.
    st.MoveSource = PileControl::picOpponent;
    st.MoveCard = StockTop(s_.piles, kOpponentSide);
    // The card leaves the Stock only if it reached the Waste; an exiting program skips the pause
    // and the turn change.
    st.MoveSourceIndex = kEndOfTurnDiscard;
    if (PlaceOnSidePile(s_, kWastePile, kOpponentOwner) == MoveResult::Applied)
      RemoveFromSourcePile(s_, PileControl::picOpponent, kStockPile);
  }
  if (s_.wait.Exiting()) return;
  Pause(kEndTurnPause);
  PassTurnToPlayer(s_);
  st.ComputerThinking = false;
}

}  // namespace play
