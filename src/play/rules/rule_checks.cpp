/*
 * Decides whether a card the local player drops, or a turn of the Stock, keeps the rules, and
 * shows any refusal on the message line. The pure CheckDrop and CanTurnStock return a RuleVerdict
 * naming the first rule broken. Their overloads taking PlayState run the same check and hand a
 * refusal to IllegalMove, which picks the words through RuleText and HasWrongPlaceHeading. The
 * order of the checks decides which reason a drop breaking several rules is refused for. Right
 * after the not-a-card test, the Reserve-to-Center duty outranks every other rule.
 */
#include "play/rules/rule_checks.h"

#include "platform/vb.h"
#include "play/rules/table_search.h"
#include "table/card.h"

namespace play {

using table::CardRank;
using table::CardSuit;
using table::PileArrays;
using table::PileControl;

namespace {

using vb::kCrLf;

// A verdict with no refusal set is the legal one.
RuleVerdict Accept() { return {}; }
RuleVerdict Refuse(RuleReason reason) { return {reason}; }

// True only when the local Reserve holds a card and CheckCenter finds a Center pile that takes its
// top; the count test keeps an empty Reserve from ever counting.
bool ReserveTopFitsCenter(const PileArrays& piles) {
  const table::CardCode top = ReserveTop(piles, kLocalSide);
  return piles.ReserveCount.at(kLocalSide) > 0 && CheckCenter(piles, CardRank(top), CardSuit(top)).has_value();
}

}  // namespace

// Checks only the target pile's own building rule against its top card, where a targetTop of 0 is
// an empty pile; the source is not looked at. Example: a 6 onto a Center topped by the 5 of its
// suit is accepted, and so is a 6 onto a Tableau 7 of the other colour.
RuleVerdict CheckTarget(const Drop& drop) {
  const int rank = CardRank(drop.card);
  const int suit = CardSuit(drop.card);
  const int topRank = CardRank(drop.targetTop);
  const int topSuit = CardSuit(drop.targetTop);
  switch (drop.target) {
    case PileControl::picCenter:
      // An empty Center starts only with an Ace; after that each card must follow in suit, one
      // rank up.
      if (drop.targetTop == 0 && rank == table::kAce) return Accept();
      if (topSuit != 0 && suit == topSuit && rank == topRank + 1) return Accept();
      return Refuse(RuleReason::CenterSequence);
    case PileControl::picTableau:
      // An empty Tableau takes any card; otherwise the card must alternate colour and be one rank
      // below the top, as a 9 on a 10.
      if (drop.targetTop == 0) return Accept();
      if (table::SuitsAlternate(suit, topSuit) && rank == topRank - 1) return Accept();
      return Refuse(RuleReason::TableauColours);
    case PileControl::picOpponent:
      // Only the opponent's Reserve and Waste can take a card; any other index of that side is the
      // wrong place.
      if (drop.targetIndex != kReservePile && drop.targetIndex != kWastePile) {
        return Refuse(RuleReason::WrongPlace);
      }
      // An empty opponent pile has no suit and so never takes a card.
      if (topSuit != 0 && suit == topSuit && (rank == topRank - 1 || rank == topRank + 1)) {
        return Accept();
      }
      return Refuse(RuleReason::OpponentSequence);
    // Nothing is dropped on one's own piles here; the Hand card onto the own Waste is accepted
    // earlier in CheckDrop.
    case PileControl::picPlayer: return Refuse(RuleReason::WrongPlace);
    // A drop with no target control falls through to the final Accept.
    case PileControl::None: break;
  }
  return Accept();
}

QString RuleText(RuleReason reason) {
  switch (reason) {
    // WrongPlace has no text of its own; the heading IllegalMove adds is the whole message.
    case RuleReason::WrongPlace: return {};
    case RuleReason::CenterSequence: return QStringLiteral("Center piles are built up in sequence and suit.");
    case RuleReason::TableauColours: return QStringLiteral("Tableau piles are built down in alternating colors.");
    case RuleReason::OpponentSequence:
    case RuleReason::OpponentSequenceToo:
      return QStringLiteral(
          "Cards played to your opponent's Reserve or Wastepile must be in suit and up or down "
          "sequence.");
    case RuleReason::OwnReserve: return QStringLiteral("You can't play a card to your own Reserve pile.");
    case RuleReason::WasteIsDead:
      return QStringLiteral("Once a card has been placed on your Wastepile, you cannot play it.");
    case RuleReason::FillTableauBeforeStock:
      return QStringLiteral(
          "STOP! You must fill an empty Tableau with your Reserve card before playing your Stock "
          "card!");
    case RuleReason::ReserveToCenterBeforeStock:
      return QStringLiteral(
          "STOP! Your Reserve card is playable to the Center Foundation. You must play your "
          "Reserve card there before turning over your Stock card!");
    case RuleReason::TableauToCenterBeforeStock:
      return QStringLiteral(
          "STOP! Tableau cards that can be played to the Center, must be moved there before "
          "turning over your Stock card!");
    case RuleReason::FillTableauBeforeEndTurn:
      return QStringLiteral("STOP! You must fill empty Tableau spaces before ending your turn!");
    case RuleReason::HandCardToCenter:
      return QStringLiteral(
          "STOP! Your hand Stock card is playable to the Center Foundation. You must play your "
          "Stock card there!");
    case RuleReason::TableauToCenterBeforeEndTurn:
      return QStringLiteral(
          "STOP! Tableau cards that can be played to the Center, must be moved there before "
          "ending your turn!");
    case RuleReason::ReserveToCenterNow:
      return QStringLiteral(
          "STOP! Your Reserve card is playable to the Center Foundation. You must play that card "
          "there immediately!");
    case RuleReason::NotToCenter: return QStringLiteral("That card cannot be played to the Center.");
  }
  return {};
}

bool HasWrongPlaceHeading(RuleReason reason) {
  // Relies on the declaration order of RuleReason: every reason declared before WasteIsDead gets
  // the wrong-place heading, so reordering the enum changes which messages carry it.
  return static_cast<int>(reason) < static_cast<int>(RuleReason::WasteIsDead);
}

RuleVerdict CheckDrop(const PileArrays& piles, const Drop& drop) {
  // No card in hand is never a move.
  if (!table::IsCard(drop.card)) return Refuse(RuleReason::WrongPlace);

  // Only the Reserve card itself is exempt; any other drop while the Reserve top fits a Center is
  // refused before the pile-specific rules run.
  const bool fromOwnReserve = drop.source == PileControl::picPlayer && drop.sourceIndex == kReservePile;
  if (!fromOwnReserve && ReserveTopFitsCenter(piles)) return Refuse(RuleReason::ReserveToCenterNow);

  if (drop.source == PileControl::picPlayer) {
    const int rank = CardRank(drop.card);
    const int suit = CardSuit(drop.card);
    const bool toCenter = drop.target == PileControl::picCenter;
    switch (drop.sourceIndex) {
      // The Stock card in hand: an empty Tableau must first be filled from a non-empty Reserve,
      // and a hand card that fits a Center must go there.
      case kStockPile:
        if (piles.ReserveCount.at(kLocalSide) > 0 && CheckTableauOpen(piles)) {
          return Refuse(RuleReason::FillTableauBeforeStock);
        }
        if (!toCenter && CheckCenter(piles, rank, suit)) return Refuse(RuleReason::HandCardToCenter);
        if (drop.target == PileControl::picPlayer && drop.targetIndex == kWastePile) {
          // The Hand card onto one's own Waste ends the turn.
          if (CheckTableauOpen(piles)) return Refuse(RuleReason::FillTableauBeforeEndTurn);
          // Accepted without CheckTarget, whose Waste rule is the opponent's suit-and-sequence
          // one.
          return Accept();
        }
        break;
      // A card on one's own Waste is never played again.
      case kWastePile: return Refuse(RuleReason::WasteIsDead);
      case kReservePile:
        // The Reserve card skipped the check at the top; here it meets it with its own rank and
        // suit: fitting a Center, it may go nowhere else.
        if (!toCenter && CheckCenter(piles, rank, suit)) {
          return Refuse(RuleReason::ReserveToCenterNow);
        }
        if (drop.target == PileControl::picPlayer) {
          if (drop.targetIndex == kReservePile) return Refuse(RuleReason::OwnReserve);
          if (drop.targetIndex == kWastePile) return Refuse(RuleReason::WrongPlace);
        }
        break;
      default: break;
    }
  }
  return CheckTarget(drop);
}

RuleVerdict CanTurnStock(const PileArrays& piles, table::Turn currentTurn) {
  // With an empty local Reserve nothing holds the Stock back. Otherwise the three duties are
  // tested in this order, and the first one unmet is the reason shown.
  if (piles.ReserveCount.at(kLocalSide) == 0) return Accept();
  if (CheckTableauOpen(piles)) return Refuse(RuleReason::FillTableauBeforeStock);
  if (ReserveTopFitsCenter(piles)) return Refuse(RuleReason::ReserveToCenterBeforeStock);
  const TableauMoveMemory noMemory{};
  if (MoveCheckTableau(piles, TableauMoveMode::ToCenter, currentTurn, noMemory)) {
    return Refuse(RuleReason::TableauToCenterBeforeStock);
  }
  return Accept();
}

// Shows why a move was refused: the rule text, or during the opponent's turn the not-your-turn
// line with its effect, plus the error sound when sound is on.
void IllegalMove(RuleReason reason, PlayState& state, const RuleMessageOutput& out) {
  if (out.Online) {
    state.RuleMessageShown = true;
    out.view.SetImageVisible(table::TableImage::imgIcon, false);
  }
  // The line is built from the reason alone: whatever text an earlier
  // announcement left in Message must not trail behind a rule message.
  QString caption;
  QString text;
  if (state.CurrentTurn != table::Turn::Opponent) {
    if (HasWrongPlaceHeading(reason)) caption = kWrongPlaceHeading + kCrLf;
    text = RuleText(reason);
  } else {
    text = kNotYourTurn;
    out.effects.PlaySfx(kNotYourTurnEffect);
  }
  if (out.SoundOn) out.channel.Play(out.DataPath + kErrorSoundFile);
  if (state.TutorialMode) {
    // The tutorial's own line (the rules, where shown) comes back at the
    // next press on a pile; Message keeps it meanwhile.
    if (!state.RuleMessageShown) state.Message = out.view.Label(table::TableLabel::lblMessage);
    state.RuleMessageShown = true;
  } else {
    state.Message.clear();
  }
  out.view.SetLabel(table::TableLabel::lblMessage, caption + text);
}

// Runs the pure check and shows any refusal; callers act on the returned bool.
bool CheckDrop(const PileArrays& piles, const Drop& drop, PlayState& state, const RuleMessageOutput& out) {
  const RuleVerdict verdict = CheckDrop(piles, drop);
  if (verdict.refusal) IllegalMove(*verdict.refusal, state, out);
  return verdict.Legal();
}

bool CanTurnStock(const PileArrays& piles, PlayState& state, const RuleMessageOutput& out) {
  const RuleVerdict verdict = CanTurnStock(piles, state.CurrentTurn);
  if (verdict.refusal) IllegalMove(*verdict.refusal, state, out);
  return verdict.Legal();
}

// Puts the hand-empty hint on the turn line and shows the Done button.
void HandEmptyHint(table::TableView& view) {
  view.SetLabel(table::TableLabel::lblTurn, kHandEmptyHint);
  view.SetImageVisible(table::TableImage::cmdDone, true);
}

}  // namespace play
