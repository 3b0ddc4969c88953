#pragma once
// The status bar's scoreboard: each side's cards left and the match panels,
// written from the piles and the score record in force, and the match
// points the panel's click changes. It answers the table window, the move
// operations, restoring, the menus and network play.

#include <cstdint>

#include "play/game/match_panel.h"
#include "play/records/score_records.h"
#include "play/window/frm_play.h"
#include "table/card_table.h"
#include "table/piles.h"

namespace table {
class TableView;
}

namespace play {

class ScoreBoard : public table::TableNeighbours, public ScorePanels, public FrmPlayMatch {
 public:
  ScoreBoard(const table::PileArrays& piles, table::TableView& view, ScoreState& scores, ScoreStore& store)
      : piles_(piles), view_(view), scores_(scores), store_(store) {}

  // table::TableNeighbours, ScorePanels
  void ShowPileCounts() override;
  // table::TableNeighbours: the match panels for the match in force
  void ShowMatchPoints() override;
  // ScorePanels
  void CheckMatchComplete() override;
  void ShowMatchPoints(bool show) override;
  void SaveScoreRec() override;
  // FrmPlayMatch
  bool MatchOn() const override { return scores_.MatchOn; }
  int MatchPoints() const override { return scores_.MatchPoints; }
  int MatchScore() const override { return scores_.CurrentScores.MatchScore; }
  int OppMatchScore() const override { return scores_.CurrentScores.OppMatchScore; }
  void SetMatchPoints(std::int16_t points) override;

 private:
  const table::PileArrays& piles_;
  table::TableView& view_;
  ScoreState& scores_;
  ScoreStore& store_;
};

}  // namespace play
