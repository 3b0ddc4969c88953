/*
 * ScoreBoard forwards each call to play's free functions, passing the piles, view, scores and
 * store it holds.
 */
#include "play/score_board.h"

#include "play/game/game_over.h"

namespace play {

void ScoreBoard::ShowPileCounts() { play::ShowPileCounts(piles_, view_); }
void ScoreBoard::ShowMatchPoints() { ShowMatchPoints(scores_.MatchOn); }
void ScoreBoard::CheckMatchComplete() { play::CheckMatchComplete(scores_, view_); }
void ScoreBoard::ShowMatchPoints(bool show) { play::ShowMatchPoints(view_, show); }
void ScoreBoard::SaveScoreRec() { play::SaveScoreRec(scores_, store_); }

// Keeps MatchPoints and the current scores' MatchTarget equal and writes the score record at once.
void ScoreBoard::SetMatchPoints(std::int16_t points) {
  scores_.MatchPoints = points;
  scores_.CurrentScores.MatchTarget = points;
  play::SaveScoreRec(scores_, store_);
}

}  // namespace play
