/*
 * Scores a finished game and builds the texts shown for it. ScoreGame takes one of two paths.
 * After a stalemate, each side's count decides the winner and the points are the difference.
 * Otherwise the given winner gets the win points plus the loser's remaining cards, with reserve
 * cards counted twice. Either way the score message, the turn text and the subject are all made
 * from the final winner, not from the winner passed in. The per-side helpers give 0 for a side
 * outside the table's sides.
 */
#include "play/game/scoring.h"

#include <utility>

#include "platform/vb.h"

namespace play {
namespace {

using vb::kCrLf;

// The words of the score text for a winner: subject, owner and loser's.
struct ScoreWords {
  QString subject;
  QString owner;
  QString losers;
};

// For any winner other than the local side or the opponent, nobody included, all three words come
// back empty. A drawn stalemate therefore gets an empty subject.
ScoreWords WordsFor(std::int16_t winner) {
  switch (winner) {
    case kLocalSideWins: return {QStringLiteral("You're"), QStringLiteral("Your"), QStringLiteral("your opponent's")};
    case kOpponentWins:
      return {QStringLiteral("Your Opponent is"), QStringLiteral("Your opponent's"), QStringLiteral("your")};
    default: return {};
  }
}

// A local win has wording of its own. Any other winner becomes a subject: nobody, the online
// opponent by name, or the computer speaking for itself. The stalemate line is added on a line of
// its own.
QString TurnText(std::int16_t winner, bool stalemate, bool online, const QString& OpponentName) {
  QString text;
  if (winner == kLocalSideWins) {
    text = QStringLiteral("You WON!");
  } else {
    QString subject;
    if (winner == kNobodyWins) {
      subject = QStringLiteral("NOBODY is");
    } else if (online) {
      subject = OpponentName + QStringLiteral(" is");
    } else {
      subject = QStringLiteral("I'm");  // the computer speaks
    }
    text = subject + QStringLiteral(" the WINNER!");
  }
  if (stalemate) text += kCrLf + QStringLiteral("- STALEMATE Declared -");
  return text;
}

// Guards every per-side array index made below, so an out-of-range side reads nothing.
bool ValidSide(int side) { return side >= 0 && side < table::kSides; }

}  // namespace

int CardsLeft(const table::PileArrays& piles, int side) {
  if (!ValidSide(side)) return 0;
  const auto i = static_cast<std::size_t>(side);
  return piles.ReserveCount[i] + piles.StockCount[i] + piles.WasteCount[i];
}

int StalemateCount(const table::PileArrays& piles, int side) {
  if (!ValidSide(side)) return 0;
  const auto i = static_cast<std::size_t>(side);
  // Reserve cards weigh double. For example, 5 reserve, 3 waste and 4 stock give 2*5 + 3 + 4 = 17.
  return 2 * piles.ReserveCount[i] + piles.WasteCount[i] + piles.StockCount[i];
}

GameScore ScoreGame(const table::PileArrays& piles, std::int16_t winner, bool stalemate, bool online,
                    const QString& OpponentName) {
  GameScore g;
  QString& msg = g.message;
  if (stalemate) {
    const int local = StalemateCount(piles, 0);
    const int opponent = StalemateCount(piles, 1);
    // The higher count is the worse one, so the side left with more weighted cards loses the
    // stalemate.
    int more = opponent;  // the difference is written larger first
    int fewer = local;
    if (opponent > local) {
      g.winner = kLocalSideWins;
    } else if (opponent < local) {
      g.winner = kOpponentWins;
      // The local side holds more, so its count goes first in the subtraction shown.
      std::swap(more, fewer);
    } else {
      g.winner = kNobodyWins;
    }
    // For example, local 17 and opponent 25 make the local side the winner, with 25 - 17 = 8
    // points. Equal counts give 0 points and no winner.
    g.GamePoints = vb::Clamp16(more - fewer);
    msg = QStringLiteral("Your points: ") + vb::D(local) + kCrLf + QStringLiteral("Opponent's: ") + vb::D(opponent) +
          kCrLf + vb::D(more) + QStringLiteral(" - ") + vb::D(fewer) + QStringLiteral(" =") + kCrLf +
          QStringLiteral("Stalemate points awarded:") + kCrLf;
  } else {
    g.winner = winner;
    // Only a local win makes side 1 the loser; an opponent win, or any other value, scores side
    // 0's cards.
    const auto loser = static_cast<std::size_t>(winner == kLocalSideWins ? 1 : 0);
    const int stockAndWaste = piles.StockCount[loser] + piles.WasteCount[loser];
    const int reserve = 2 * piles.ReserveCount[loser];
    // For example, a loser with 4 stock, 2 waste and 3 reserve cards adds 6 + 6 to
    // kPointsForTheWin.
    g.GamePoints = vb::Clamp16(kPointsForTheWin + reserve + stockAndWaste);
    const ScoreWords words = WordsFor(g.winner);
    msg = words.owner + QStringLiteral(" score is:") + kCrLf + vb::D(kPointsForTheWin) +
          QStringLiteral(" points for the win") + kCrLf + vb::Str(stockAndWaste) + QStringLiteral(" pts for ") +
          words.losers + QStringLiteral(" Stock/Waste") + kCrLf + vb::Str(reserve) + QStringLiteral(" pts for ") +
          words.losers + QStringLiteral(" Reserve") + kCrLf + kCrLf;
  }
  msg += QStringLiteral("Total Score: ") + vb::Str(g.GamePoints);
  // A winner of nobody only follows from equal stalemate counts, unless the caller passes it in
  // directly.
  if (g.winner == kNobodyWins) msg += kCrLf + QStringLiteral("Nobody won this Stalemate. Points were equal.");

  // The computed winner is passed here, so a stalemate's text names whoever its counts favoured.
  g.turnText = TurnText(g.winner, stalemate, online, OpponentName);
  g.subject = WordsFor(g.winner).subject;
  return g;
}

}  // namespace play
