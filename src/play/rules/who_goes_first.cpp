/*
 * Decides which side plays first, from the dealt cards or a coin toss, and words the announcement.
 * DecideByCards compares the two Reserve cards and then four houses pair by pair; the first pair
 * of unequal ranks decides under the Lowest or Highest rule. Under the CoinToss rule, or when
 * every pair ties, DecideFirstPlayer draws instead. It builds the local Message and, online,
 * WhoGoesFirstText, the same news worded for the other seat. WhoGoesFirst then plays the tie
 * sound, stores the texts and marks the opponent's deciding card.
 */
#include "play/rules/who_goes_first.h"

#include <array>

#include "platform/vb.h"
#include "play/rules/table_search.h"
#include "table/card.h"
#include "table/deal.h"
#include "table/sound_effects.h"

namespace play {

using table::CardRank;
using table::PileArrays;

namespace {

using vb::kCrLf;
constexpr int kPairs = 5;

struct CardPair {
  table::CardCode opponent;
  table::CardCode local;
};

// The Reserve tops, then the houses: the opponent's opening Tableau cards
// lie on piles 1..4, the local player's on piles 8..5.
std::array<CardPair, kPairs> ComparedPairs(const PileArrays& piles) {
  // Pair 0 is the dealt Reserve card of each side; house h pairs Tableau pile h with pile 9-h, so
  // house 1 is pile 1 against 8 and house 4 is pile 4 against 5, each at index 1.
  std::array<CardPair, kPairs> pairs{};
  pairs[0] = {piles.Reserve.at(kOpponentSide).at(table::kReserveDealt),
              piles.Reserve.at(kLocalSide).at(table::kReserveDealt)};
  for (int house = 1; house < kPairs; ++house) {
    pairs.at(house) = {piles.Tableau.at(house).at(1), piles.Tableau.at(9 - house).at(1)};
  }
  return pairs;
}

QString WonTheToss(const QString& who) { return who + QStringLiteral(" won the toss."); }

QString RuleWord(FirstPlayerRule rule) {
  return rule == FirstPlayerRule::Highest ? QStringLiteral("HIGHEST") : QStringLiteral("LOWEST");
}

// The "goes first" sentence after the explanation.
void AnnounceFirst(FirstPlayerResult& result, const FirstPlayerPeople& people) {
  // Offline the computer speaks as "I"; online the other seat's text names the local player and
  // calls the opponent "You".
  if (result.turn == table::Turn::Local) {
    result.Message += kCrLf + kCrLf + QStringLiteral("You go first.");
    if (people.Online) result.WhoGoesFirstText += " -" + people.PlayerName + " goes first.";
    return;
  }
  if (people.Online) {
    result.Message += kCrLf + kCrLf + people.OpponentName + " goes first.";
    result.WhoGoesFirstText += QStringLiteral(" -") + QStringLiteral(" You go first.");
  } else {
    result.Message += kCrLf + kCrLf + QStringLiteral("I go first.");
  }
}

}  // namespace

// Any stored value other than 1 or 2, out-of-range ones included, means the Lowest rule.
FirstPlayerRule FirstPlayerRuleFromStored(int stored) {
  switch (stored) {
    case 1: return FirstPlayerRule::Highest;
    case 2: return FirstPlayerRule::CoinToss;
    default: return FirstPlayerRule::Lowest;
  }
}

std::optional<CardDecision> DecideByCards(const PileArrays& piles, FirstPlayerRule rule) {
  // CoinToss never looks at the cards; returning nothing sends the caller to the draw.
  if (rule == FirstPlayerRule::CoinToss) return std::nullopt;
  const auto pairs = ComparedPairs(piles);
  for (int house = 0; house < kPairs; ++house) {
    const int opponent = CardRank(pairs.at(house).opponent);
    const int local = CardRank(pairs.at(house).local);
    // Equal ranks pass the decision to the next pair; suits do not count.
    if (opponent == local) continue;
    const bool localLower = local < opponent;
    // Example: the Reserve ranks tie, then house 1 holds opponent 3 and local 7; under Lowest the
    // opponent goes first, decided by house 1, and under Highest the local player does.
    const bool localFirst = rule == FirstPlayerRule::Lowest ? localLower : !localLower;
    return CardDecision{localFirst ? table::Turn::Local : table::Turn::Opponent, house};
  }
  // Every pair tied.
  return std::nullopt;
}

// A draw below 0.5 gives the local side the first turn; 0.5 or above gives it to the opponent.
table::Turn CoinToss(double draw) { return draw < 0.5 ? table::Turn::Local : table::Turn::Opponent; }

// House 0, and any value outside 1..4, names the Reserve.
QString DecidingPileName(int house) {
  switch (house) {
    case 1: return QStringLiteral("1st House");
    case 2: return QStringLiteral("2nd House");
    case 3: return QStringLiteral("3rd House");
    case 4: return QStringLiteral("4th House");
    default: return QStringLiteral("Reserve");
  }
}

FirstPlayerResult DecideFirstPlayer(const PileArrays& piles, FirstPlayerRule rule, const FirstPlayerPeople& people,
                                    const std::function<double()>& draw) {
  FirstPlayerResult result;
  if (const auto decision = DecideByCards(piles, rule)) {
    result.turn = decision->turn;
    result.DecidingHouse = decision->DecidingHouse;
    const QString said = DecidingPileName(decision->DecidingHouse) + " card is " + RuleWord(rule);
    if (result.turn == table::Turn::Opponent) {
      if (people.Online) {
        result.Message = people.OpponentName + "'s " + said;
        result.WhoGoesFirstText = "Your " + said;
      } else {
        result.Message = "My " + said;
      }
    } else {
      result.Message = "Your " + said;
      if (people.Online) result.WhoGoesFirstText = people.PlayerName + "'s " + said;
    }
  } else {
    // allEqual marks a tie only under a card rule; the stored CoinToss rule goes straight to the
    // toss with no tie line.
    if (rule != FirstPlayerRule::CoinToss) {
      result.allEqual = true;
      result.Message = kAllEqualLine + kCrLf;
    }
    // draw is called only when the cards decide nothing.
    result.turn = CoinToss(draw());
    if (result.turn == table::Turn::Local) {
      result.Message += WonTheToss(QStringLiteral("You"));
      if (people.Online) result.WhoGoesFirstText = WonTheToss(people.PlayerName);
    } else if (people.Online) {
      result.Message += WonTheToss(people.OpponentName);
      result.WhoGoesFirstText = WonTheToss(QStringLiteral("You"));
    } else {
      result.Message += WonTheToss(QStringLiteral("I"));
    }
  }
  AnnounceFirst(result, people);
  return result;
}

table::Turn WhoGoesFirst(int storedRule, const PileArrays& piles, PlayState& state, const FirstPlayerPeople& people,
                         const FirstPlayerOutput& out, QString* whoGoesFirstText) {
  const FirstPlayerRule rule = FirstPlayerRuleFromStored(storedRule);
  const FirstPlayerResult result = DecideFirstPlayer(piles, rule, people, out.draw);
  // The coin sound plays only for a tie of all cards, not when CoinToss is the stored rule.
  if (result.allEqual) out.effects.PlaySfx(table::kCoinTossEffect);
  state.Message = result.Message;
  if (whoGoesFirstText) *whoGoesFirstText = result.WhoGoesFirstText;

  // The opponent's deciding card is marked so the player sees why he waits.
  if (result.turn == table::Turn::Opponent && result.DecidingHouse) {
    const int house = *result.DecidingHouse;
    // House 0 is the opponent's Reserve; houses 1..4 are the opponent's Tableau piles of the same
    // number, as ComparedPairs lays them out.
    if (house == 0) {
      out.marker.MoveCardFrameOver(table::PileControl::picOpponent, kReservePile);
    } else {
      out.marker.MoveCardFrameOver(table::PileControl::picTableau, house);
    }
    out.view.SetCardFrameVisible(kDecidingFrame, true);
    out.pause(house == 0 ? kReservePause : kHousePause);
  }
  return result.turn;
}

}  // namespace play
