/*
 * Finds the local side's next move by letting the computer player take one turn on a silent copy
 * of the table, in which the two sides' reserve, stock and waste are swapped so that the local
 * cards sit where the computer plays from. NextSearchMove builds a ScratchTable from the live
 * piles and state and returns the first card slide of that turn, mapped back to the local view.
 * ObligedMoves lists, apart from the search, the moves to the center and into an open tableau
 * space that the local reserve top, the face-up hand and the tableau allow.
 */
#include "net/search_for_local_side.h"

#include "platform/wait.h"
#include "play/computer/computer_player.h"
#include "play/rules/apply_move.h"
#include "play/rules/table_search.h"
#include "table/busy_guard.h"
#include "table/card.h"
#include "table/sound_effects.h"
#include "table/table_view.h"

namespace net {

namespace {

using table::PileControl;

// Only the two side piles swap; center and tableau are shared, so a slide to picCenter or
// picTableau keeps its control.
PileControl OtherSide(PileControl pile) {
  if (pile == PileControl::picPlayer) return PileControl::picOpponent;
  if (pile == PileControl::picOpponent) return PileControl::picPlayer;
  return pile;
}

// The copy the computer plays on: nothing is drawn or sounded, and its first
// slide is the move looked for; it then stops the turn.
class ScratchTable : private table::UnseenTableView,
                     private table::SoundEffects,
                     private play::PlayHooks,
                     private play::MoveTransmitter {
 public:
  ScratchTable(const table::PileArrays& piles, const play::PlayState& state)
      : piles_(SidesExchanged(piles)), services_{piles_, state_, *this, *this, wait_, guard_, *this, net_, 0.0f, {}} {
    // Online, so that an emptied Stock is not turned over behind the
    // search's back as the offline computer's is.
    net_.NetConnIndex = play::kNetPeerSocket;
    // The copy's local cards lie on the opponent's side, so the turn must be the opponent's for
    // the computer to play them; TurnCount and StockTurned come from the live state, the rest
    // keeps its defaults.
    state_.CurrentTurn = table::Turn::Opponent;
    state_.TurnCount = state.TurnCount;
    state_.StockTurned = state.StockTurned;
    wait_.SetTimeScale(0);
    services_.online = static_cast<play::MoveTransmitter&>(*this);
  }

  std::optional<SearchMove> FirstMove() {
    play::ComputerPlayer computer(services_);
    // When the computer slides no card, found_ stays empty and so does the result.
    computer.ComputerTurn();
    return found_;
  }

 private:
  void AnimateCard(PileControl source, int sourceIndex, table::CardCode card, PileControl target,
                   int targetIndex) override {
    // Only the first slide counts; any later one in the same turn is ignored.
    if (found_) return;
    // A slide from picOpponent's reserve on the copy is a move from picPlayer's reserve on the
    // real table.
    found_ = SearchMove{OtherSide(source), sourceIndex, card, OtherSide(target), targetIndex};
    wait_.SetExiting(true);
  }
  void PlaySfx(int) override {}
  void GameOver(int) override { state_.GameEnded = true; }
  void WriteMoveRecord(int) override {}
  void SaveGameRecord() override {}
  bool Move_Transmit_PlayCard(const play::OnlineMove&) override { return true; }

  table::PileArrays piles_;
  play::PlayState state_;
  platform::WaitService wait_;
  table::BusyGuard guard_;
  play::NetState net_;
  play::MoveServices services_;
  std::optional<SearchMove> found_;
};

}  // namespace

// Side 0's reserve, stock, waste, their counts and the face-down flag land at index 1 and side 1's
// at 0; every other field is copied as it is.
table::PileArrays SidesExchanged(const table::PileArrays& p) {
  table::PileArrays x = p;
  for (int side = 0; side < table::kSides; ++side) {
    const int other = 1 - side;
    x.Reserve[other] = p.Reserve[side];
    x.Stock[other] = p.Stock[side];
    x.Waste[other] = p.Waste[side];
    x.ReserveCount[other] = p.ReserveCount[side];
    x.StockCount[other] = p.StockCount[side];
    x.WasteCount[other] = p.WasteCount[side];
    x.ReserveFaceDown[other] = p.ReserveFaceDown[side];
  }
  return x;
}

std::vector<SearchMove> ObligedMoves(const table::PileArrays& p, bool handUp) {
  using play::kLocalSide;
  std::vector<SearchMove> moves;
  const table::CardCode reserve = play::ReserveTop(p, kLocalSide);
  // A face-down hand offers no card; 0 means no card, as for an empty reserve, and toCenter skips
  // it.
  const table::CardCode hand = handUp ? play::StockTop(p, kLocalSide) : table::CardCode{0};
  const auto toCenter = [&](int pile, table::CardCode card) {
    if (card == 0) return;
    if (const auto center = play::CheckCenter(p, table::CardRank(card), table::CardSuit(card)))
      moves.push_back({PileControl::picPlayer, pile, card, PileControl::picCenter, *center});
  };
  toCenter(play::kReservePile, reserve);
  toCenter(play::kStockPile, hand);
  // An open space takes one card only: the reserve top when there is one, else the hand card.
  if (const auto space = play::CheckTableauOpen(p)) {
    if (reserve != 0) {
      moves.push_back({PileControl::picPlayer, play::kReservePile, reserve, PileControl::picTableau, *space});
    } else if (hand != 0) {
      moves.push_back({PileControl::picPlayer, play::kStockPile, hand, PileControl::picTableau, *space});
    }
  }
  // At most one tableau-to-center move is added, the one MoveCheckTableau returns.
  if (const auto m = play::MoveCheckTableau(p, play::TableauMoveMode::ToCenter, table::Turn::Local, {}))
    moves.push_back({PileControl::picTableau, m->pile, m->card, PileControl::picCenter, m->target});
  return moves;
}

std::optional<SearchMove> NextSearchMove(const table::PileArrays& piles, const play::PlayState& state) {
  ScratchTable scratch(piles, state);
  return scratch.FirstMove();
}

}  // namespace net
