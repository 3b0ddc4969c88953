#include "play/state/turn_line.h"

#include "table/table_view.h"

namespace play {

void ShowTurnStatus(const PlayState& state, bool online, table::TableView& view) {
  using table::TableImage;
  if (state.CurrentTurn == table::Turn::Local) {
    view.SetLabel(table::TableLabel::lblTurn, kYourTurnText);
    view.SetImageVisible(TableImage::ImgTurn1, true);
    view.SetImageVisible(TableImage::ImgTurn2, false);
    return;
  }
  if (!online && !state.TutorialMode) view.SetLabel(table::TableLabel::lblTurn, kNotYourTurnText);
  view.SetImageVisible(TableImage::ImgTurn2, true);
  view.SetImageVisible(TableImage::ImgTurn1, false);
}

}  // namespace play
