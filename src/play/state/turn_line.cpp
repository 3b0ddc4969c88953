/*
 * Shows whose turn it is. On the local turn it sets the your-turn line and shows only the player's
 * picture. Otherwise only the opponent's picture shows, and the not-your-turn line is set only
 * when offline and outside the tutorial.
 */
#include "play/state/turn_line.h"

#include "table/table_view.h"

namespace play {

void ShowTurnStatus(const PlayState& state, bool online, table::TableView& view) {
  using table::TableImage;
  if (state.CurrentTurn == table::Turn::Local) {
    view.SetLabel(table::TableLabel::lblTurn, kYourTurnText);
    view.SetImageVisible(TableImage::imgTurnPlayer, true);
    view.SetImageVisible(TableImage::imgTurnOpponent, false);
    return;
  }
  if (!online && !state.TutorialMode) view.SetLabel(table::TableLabel::lblTurn, kNotYourTurnText);
  view.SetImageVisible(TableImage::imgTurnOpponent, true);
  view.SetImageVisible(TableImage::imgTurnPlayer, false);
}

}  // namespace play
