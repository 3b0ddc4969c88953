#pragma once
// The turn line and the turn pictures.

#include "play/state/play_state.h"

namespace table {
class TableView;
}

namespace play {

// The turn line and the turn pictures for whose turn it is. Online or in
// the tutorial the opponent's turn keeps the line's text.
void ShowTurnStatus(const PlayState& state, bool online, table::TableView& view);

inline constexpr char kYourTurnText[] = "\r\nIt's still your turn.";
inline constexpr char kNotYourTurnText[] = "\r\nIt's NOT your turn.";

}  // namespace play
