/*
 * Turns tutorial-file lines into steps and finds where the tutorial window may sit on screen.
 * ReadTutorialStep cuts a line at its first "<" and reads the directive at fixed offsets, with
 * Target checking each pile number against its pile's range. All placement functions rest on
 * NearestClearPlace, a grid search for the closest spot clear of given rectangles. The sights
 * overload of TutorialWindowPlace gives up tiers from least to most important, and
 * FitTutorialWindow narrows the window before falling back to it.
 */
#include "dialogs/tutorial_steps.h"

#include <QFile>
#include <algorithm>
#include <iterator>

#include "platform/vb.h"
#include "table/piles.h"
#include "table/table_geometry.h"

namespace dialogs {

namespace {

// Offsets from the "<", so in "<P1,T4" the letters sit at 1 and 5 and the digits at 3 and 7; the
// characters at 2, 4 and 6 are never read.
constexpr int kFirstLetter = 1;  // characters after the "<"
constexpr int kFirstNumber = 3;
constexpr int kSecondLetter = 5;
constexpr int kSecondNumber = 7;
// Player and Opponent piles both run 1..3.
constexpr int kLastPlayerPile = 3;

std::optional<int> DigitAt(const QString& s, qsizetype at) {
  // An index past the end reads as no digit, so a line cut short gives nullopt rather than going
  // out of bounds.
  if (at >= s.size() || !s.at(at).isDigit()) return std::nullopt;
  const int d = s.at(at).digitValue();
  return d >= 0 && d <= 9 ? std::optional<int>(d) : std::nullopt;
}

int LastPile(TipPile pile) { return pile == TipPile::Tableau ? table::kSharedPiles : kLastPlayerPile; }

// A number outside its pile's range would point past the table's controls.
std::optional<TipTarget> Target(TipPile pile, std::optional<int> number) {
  if (!number || *number < 1 || *number > LastPile(pile)) return std::nullopt;
  return TipTarget{pile, *number};
}

}  // namespace

TutorialStep ReadTutorialStep(const QString& line) {
  TutorialStep step;
  const qsizetype p = line.indexOf(QLatin1Char('<'));
  // The shown text is what comes before the "<", or the whole line when there is none.
  step.text = (p < 0 ? line : line.left(p));
  step.text.replace(QLatin1Char('~'), vb::kParagraphBreak);
  if (p < 0) return step;

  // Every early return from here leaves the step Malformed, except an unknown first letter, which
  // gives Rules.
  step.kind = TipKind::Malformed;
  if (p + kFirstLetter >= line.size()) return step;
  const QChar l1 = line.at(p + kFirstLetter);
  if (l1 != QLatin1Char('P') && l1 != QLatin1Char('T')) {
    step.kind = TipKind::Rules;
    return step;
  }
  const auto first =
      Target(l1 == QLatin1Char('P') ? TipPile::Player : TipPile::Tableau, DigitAt(line, p + kFirstNumber));
  // A missing digit or an out-of-range number such as "<P4" makes the step Malformed.
  if (!first) return step;

  std::optional<TipTarget> second;
  // The second target is optional. A short line, or a letter other than T or O at offset 5, gives
  // a one-pile step, but a T or O with a bad digit makes the whole step Malformed.
  if (p + kSecondLetter < line.size()) {
    const QChar l2 = line.at(p + kSecondLetter);
    if (l2 == QLatin1Char('T') || l2 == QLatin1Char('O')) {
      second = Target(l2 == QLatin1Char('T') ? TipPile::Tableau : TipPile::Opponent, DigitAt(line, p + kSecondNumber));
      if (!second) return step;
    }
  }
  step.kind = TipKind::Piles;
  step.first = *first;
  step.second = second;
  return step;
}

namespace {

// The place nearest `wanted` where the window lies on the screen and covers
// none of `free`; on a fine grid when `wanted` itself is not such a place.
std::optional<QPoint> NearestClearPlace(QPoint wanted, QSize window, const QRect& screen,
                                        const std::vector<QRect>& free) {
  const auto fits = [&](QPoint at) {
    const QRect r(at, window);
    if (!screen.contains(r)) return false;
    for (const QRect& k : free)
      if (r.intersects(k)) return false;
    return true;
  };
  if (fits(wanted)) return wanted;
  constexpr int kStep = 4;
  std::optional<QPoint> best;
  long long bestDistance = 0;
  // QRect's bottom and right are inclusive, hence the +1. The grid starts at the screen's corner
  // with a 4-pixel step, and ties keep the first spot found, which is the top-most and then
  // left-most.
  for (int y = screen.top(); y + window.height() <= screen.bottom() + 1; y += kStep) {
    for (int x = screen.left(); x + window.width() <= screen.right() + 1; x += kStep) {
      const long long dx = x - wanted.x(), dy = y - wanted.y(), distance = dx * dx + dy * dy;
      // The cheaper distance test comes first, so fits runs only for spots that would be closer.
      if (best && distance >= bestDistance) continue;
      if (!fits({x, y})) continue;
      best = QPoint(x, y);
      bestDistance = distance;
    }
  }
  // This is nullopt when the window is larger than the screen or every grid spot overlaps
  // something.
  return best;
}

}  // namespace

QPoint TutorialWindowPlace(QPoint wanted, QSize window, const QRect& screen, const std::vector<QRect>& keepFree,
                           const std::vector<QRect>& ratherFree) {
  std::vector<QRect> all = keepFree;
  all.insert(all.end(), ratherFree.begin(), ratherFree.end());
  if (const auto at = NearestClearPlace(wanted, window, screen, all)) return *at;
  if (const auto at = NearestClearPlace(wanted, window, screen, keepFree)) return *at;
  // The max pins the window to the left or top edge when it is wider or taller than the screen.
  const int x = std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - window.width()));
  const int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - window.height()));
  return {x, y};
}

QRect PointedAt(const QRect& hand, bool pointsDown) {
  // The finger's half of the hand and the card's height beyond it.
  QRect pointedAt = hand;
  if (pointsDown) {
    // For example, a hand at y 100..139 has center y 119, so pointing down spans 119 to 139 plus
    // the card height; widening keeps the left edge.
    pointedAt.setTop(hand.center().y());
    pointedAt.setBottom(hand.bottom() + table::CardHeight);
  } else {
    pointedAt.setBottom(hand.center().y());
    pointedAt.setTop(hand.top() - table::CardHeight);
  }
  pointedAt.setWidth(std::max(pointedAt.width(), table::CardWidth));
  return pointedAt;
}

QPoint TutorialWindowPlace(QPoint wanted, QSize window, const QRect& screen, const TutorialSights& sights) {
  const std::vector<QRect>* tiers[] = {&sights.pointedAt, &sights.sidePiles, &sights.marks, &sights.sharedPiles};
  // The loop drops sharedPiles, then marks, then sidePiles, but never pointedAt. The final call,
  // with nothing kept free, only needs the window on screen.
  for (std::size_t kept = std::size(tiers); kept >= 1; --kept) {
    std::vector<QRect> free;
    for (std::size_t t = 0; t < kept; ++t) free.insert(free.end(), tiers[t]->begin(), tiers[t]->end());
    if (const auto at = NearestClearPlace(wanted, window, screen, free)) return *at;
  }
  return TutorialWindowPlace(wanted, window, screen, std::vector<QRect>{});
}

TutorialFit FitTutorialWindow(QPoint wanted, QSize window, int narrowest, const QRect& screen,
                              const TutorialSights& sights) {
  std::vector<QRect> all;
  for (const std::vector<QRect>* tier : {&sights.pointedAt, &sights.sidePiles, &sights.marks, &sights.sharedPiles})
    all.insert(all.end(), tier->begin(), tier->end());
  // The width shrinks one pixel at a time, each with a full grid search, while every sight is kept
  // clear; a narrowest above the width tries only the full width.
  for (int width = window.width(); width >= std::min(narrowest, window.width()); --width)
    if (const auto at = NearestClearPlace(wanted, QSize(width, window.height()), screen, all)) return {*at, width};
  return {TutorialWindowPlace(wanted, window, screen, sights), window.width()};
}

std::optional<QStringList> ReadTutorialFile(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // An empty file gives an empty list, not nullopt.
  if (text.isEmpty()) return QStringList{};
  QStringList lines = text.split(QLatin1Char('\n'));
  // A trailing newline adds no step, and CR is cut for CR LF files.
  if (lines.last().isEmpty()) lines.removeLast();
  for (QString& l : lines) {
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  }
  return lines;
}

}  // namespace dialogs
