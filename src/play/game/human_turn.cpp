/*
 * Handles the local player's mouse and Done-button input on the table window and ends the turn. A
 * press decides whether a move may begin and records MoveSource, MoveSourceIndex and MoveCard in
 * the shared play state; the table's drag (Dragging, DragStart, DragMove, DragDrop) then calls
 * back into the DropRules methods at the end of this file to judge and apply the drop. The busy
 * guard's Move activity keeps a second move from starting while one is judged. A drop that leaves
 * EndTurnPending set, or the Done button, passes the turn to the computer or the online peer.
 * Connect must run once the pile pictures exist.
 */
#include "play/game/human_turn.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "platform/ui.h"
#include "platform/wait.h"
#include "play/rules/table_search.h"
#include "play/state/top_level_command.h"
#include "table/card.h"
#include "table/deal.h"
#include "table/table_view.h"

namespace play {

using table::CardCode;
using table::PileControl;
using table::TableImage;
using table::TableLabel;

// s_ is a copy of the services struct, but its reference members still bind the same shared
// objects.
HumanTurn::HumanTurn(const HumanTurnServices& services, QObject* parent) : QObject(parent), s_(services) {}

HumanTurn::~HumanTurn() = default;

void HumanTurn::Connect() {
  auto& t = s_.table;
  // The own piles are indices 1 to 3; each lambda captures its index so one handler serves every
  // box, and boxes not yet created are skipped.
  for (int i = 1; i <= 3; ++i) {
    table::PictureBox* box = t.picPlayer[i];
    if (!box) continue;
    connect(box, &table::PictureBox::mouseDown, this,
            [this, i](table::PictureBox*, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint at) {
              picPlayer_MouseDown(i, b, at.x(), at.y());
            });
    connect(box, &table::PictureBox::mouseMove, this,
            [this, i](table::PictureBox*, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
              picPlayer_MouseMove(i, at.x(), at.y());
            });
    connect(box, &table::PictureBox::mouseUp, this,
            [this, i](table::PictureBox*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { picPlayer_MouseUp(i); });
    connect(box, &table::PictureBox::dblClick, this, [this, i](table::PictureBox*) { picPlayer_DblClick(i); });
  }
  // The Tableau piles are indices 1 to kSharedPiles, wired like the own piles.
  for (int i = 1; i <= table::kSharedPiles; ++i) {
    table::PictureBox* box = t.picTableau[i];
    if (!box) continue;
    connect(box, &table::PictureBox::mouseDown, this,
            [this, i](table::PictureBox*, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint at) {
              picTableau_MouseDown(i, b, at.x(), at.y());
            });
    connect(box, &table::PictureBox::mouseMove, this,
            [this, i](table::PictureBox*, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
              picTableau_MouseMove(i, at.x(), at.y());
            });
    connect(box, &table::PictureBox::mouseUp, this,
            [this, i](table::PictureBox*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { picTableau_MouseUp(i); });
    connect(box, &table::PictureBox::dblClick, this, [this, i](table::PictureBox*) { picTableau_DblClick(i); });
  }
  // The opponent's piles only react to a press, which opens the developer card viewer.
  for (int i = 1; i <= 3; ++i) {
    if (!t.picOpponent[i]) continue;
    connect(t.picOpponent[i], &table::PictureBox::mouseDown, this,
            [this, i](table::PictureBox*, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
              picOpponent_MouseDown(i, b);
            });
  }
  connect(t.picLogo, &table::PictureBox::mouseDown, this, [this] { s_.panel.PanelHide(); });
  // Labels have no click signal, so presses on them arrive through eventFilter; all three must
  // exist, since each is dereferenced here.
  for (QLabel* label : {t.lblMessage, t.lblTurn, t.imgIcon}) label->installEventFilter(this);
  connect(t.cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
}

// Only reacts to the events and never consumes them, since it always returns the base class
// result.
bool HumanTurn::eventFilter(QObject* watched, QEvent* event) {
  const auto& t = s_.table;
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == t.lblMessage || watched == t.lblTurn) s_.panel.PanelHide();
  } else if (event->type() == QEvent::MouseButtonRelease && watched == t.imgIcon) {
    t.imgIcon->hide();
  }
  return QObject::eventFilter(watched, event);
}

// ---- Helpers ----

bool HumanTurn::NotYourTurn() const {
  // The hidden Deal button marks a running game, so between games this is false even when
  // CurrentTurn is Opponent.
  return s_.table.cmdDeal->isHidden() && s_.moves.state.CurrentTurn == table::Turn::Opponent;
}

// A card still travels (home after a refused drop, or to a foundation):
// a press now would pick it up in mid-flight, or take another card while
// the drop is being judged.
bool HumanTurn::HandOverPending() const { return s_.moves.net.NetResyncBusy; }

bool HumanTurn::MoveUnderway() const { return s_.moves.guard.IsRunning(table::Activity::Move); }

RuleMessageOutput HumanTurn::RuleOutput() const {
  // Online() is read at each call, so the output always matches the connection as it stands now.
  return {s_.moves.view, s_.moves.sfx, s_.channel, s_.settings.SoundOn, s_.DataPath, s_.moves.net.Online()};
}

void HumanTurn::Illegal(RuleReason reason) { IllegalMove(reason, s_.moves.state, RuleOutput()); }

// In the tutorial, a shown rule message gives way to the tutorial's own message. Offline outside
// the tutorial, or whenever a rule message stood, the label is emptied. Otherwise (online, or in
// the tutorial, with no rule message) the text is kept.
void HumanTurn::ClearMessageAfterPress() {
  auto& st = s_.moves.state;
  if (st.TutorialMode && st.RuleMessageShown) {
    s_.moves.view.SetLabel(TableLabel::lblMessage, st.Message);
  } else if ((!st.TutorialMode && !s_.moves.net.Online()) || st.RuleMessageShown) {
    s_.moves.view.SetLabel(TableLabel::lblMessage, QString());
  }
  st.RuleMessageShown = false;
}

// ---- The player's own piles ----

void HumanTurn::picPlayer_MouseDown(int Index, Qt::MouseButton Button, int X, int Y) {
  // Every input handler opens a TopLevelCommand for its whole run.
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  auto& st = s_.moves.state;
  // Reset at once so that only this press can make the later release beep.
  pressedEmptyPile_ = false;
  s_.panel.PanelHide();
  // Checked before any turn test, so the developer viewer works on every turn and between games.
  if (Button == Qt::RightButton && st.IsDeveloperView) {
    s_.viewers.ViewCards(PileControlName(PileControl::picPlayer), Index);
    return;
  }
  // Between games or during a hand-over the press is ignored without a message.
  if (st.CurrentTurn == table::Turn::None || HandOverPending()) return;
  if (NotYourTurn()) {
    Illegal(RuleReason::WrongPlace);
    return;
  }
  if (MoveUnderway()) return;
  // The guard lasts to the end of this handler, covering stock turning and the pick-up.
  auto busy = s_.moves.guard.Enter(table::Activity::Move);
  // A drag already under way is not restarted.
  if (s_.table.Dragging == 0) s_.table.DragStart(PileControl::picPlayer, Index, X, Y);
  s_.moves.view.SetLabel(TableLabel::lblTurn, QString());
  ClearMessageAfterPress();

  const auto& p = s_.moves.piles;
  if (Index == kStockPile) {
    // A refused Stock press starts no drag; the first allowed press turns the card instead of
    // picking it up, and only a later press takes it.
    if (!CanTurnStock(p, st, RuleOutput())) {
      s_.table.Dragging = 0;
      return;
    }
    if (!st.StockTurned) {
      TurnStock();
      return;
    }
  }
  st.MoveSource = PileControl::picPlayer;
  st.MoveSourceIndex = static_cast<std::int16_t>(Index);
  // Any own index other than Stock and Reserve is read as the Waste.
  st.MoveCard = Index == kStockPile     ? StockTop(p, kLocalSide)
                : Index == kReservePile ? ReserveTop(p, kLocalSide)
                                        : WasteTop(p, kLocalSide);
  // CardCode 0 means an empty pile: no drag runs and the release will beep.
  if (st.MoveCard == 0) {
    s_.table.Dragging = 0;
    pressedEmptyPile_ = true;
  }
}

void HumanTurn::TurnStock() {
  auto& st = s_.moves.state;
  auto& view = s_.moves.view;
  // With cards left, the top Stock card is painted face up. An empty Stock takes the Waste back
  // instead, and StockTurned stays false.
  if (s_.moves.piles.StockCount[kLocalSide] > 0) {
    view.PaintCard(PileControl::picPlayer, kStockPile, StockTop(s_.moves.piles, kLocalSide), kStockTurnSound);
    st.StockTurned = true;
  } else {
    table::RecycleWaste(s_.moves.piles, st, view, s_.moves.sfx);
  }
  // Reset so that the press that turned the card does not also drag it.
  s_.table.Dragging = 0;
  if (st.TutorialMode) {
    s_.tutorial->TutorialStockTurned();
    view.EnablePiles(false);
  }
  if (s_.moves.net.Online()) {
    view.EnablePiles(false);
    const QString player = PileControlName(PileControl::picPlayer);
    // The turn is sent as a move from the Stock to itself, and the piles stay disabled.
    s_.moves.hooks.Move_Transmit_PlayCard({player, kStockPile, player, kStockPile});
  }
}

void HumanTurn::picPlayer_MouseMove(int Index, int X, int Y) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  // Moves are ignored on the opponent's turn and unless a drag runs (Dragging 1); Yield lets
  // pending events be handled during the drag.
  if (s_.moves.state.CurrentTurn == table::Turn::Opponent || s_.table.Dragging != 1) return;
  s_.table.DragMove(PileControl::picPlayer, Index, X, Y);
  s_.moves.wait.Yield();
}

void HumanTurn::picPlayer_MouseUp(int Index) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  auto& st = s_.moves.state;
  // std::exchange reads and clears the flag together, so each empty press beeps at most once.
  const bool pressedEmpty = std::exchange(pressedEmptyPile_, false);
  if (NotYourTurn()) {
    Illegal(RuleReason::WrongPlace);
    return;
  }
  if (st.TutorialMode) s_.tutorial->HideTutorialHand();
  {
    // The guard is scoped to the drop, so it is released before EndTurnAfterDrop starts the
    // opponent's turn.
    auto busy = s_.moves.guard.Enter(table::Activity::Move);
    if (s_.table.Dragging == 1 && st.MoveCard != 0) {
      s_.table.DragDrop(PileControl::picPlayer, Index);
    } else if (pressedEmpty) {
      // Nothing was picked up: the pile is empty.
      s_.ui.Beep();
    }
  }
  // A drop that left EndTurnPending set passes the turn now, outside the Move guard.
  if (st.EndTurnPending) EndTurnAfterDrop();
}

void HumanTurn::EndTurnAfterDrop() {
  auto& st = s_.moves.state;
  // Both flags are cleared before the GameEnded test, so they are reset even when the game is
  // over.
  st.EndTurnPending = false;
  st.StockTurned = false;
  if (st.GameEnded) return;
  st.CurrentTurn = table::Turn::Opponent;
  s_.moves.view.SetImageVisible(TableImage::imgTurnPlayer, false);
  // In the tutorial the opponent waits until the learner lets the lesson continue.
  if (st.TutorialMode) s_.moves.wait.WaitUntil([&st] { return st.TutorialContinue; });
  OpponentTurn();
}

void HumanTurn::OpponentTurn() {
  // A closing window starts no turn; the close completes as the command returns.
  if (s_.moves.wait.Exiting()) return;
  if (s_.moves.net.Online()) {
    s_.opponent.Opponent();
  } else {
    s_.computer.ComputerTurn();
  }
}

void HumanTurn::picPlayer_DblClick(int Index) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  pressedEmptyPile_ = false;
  // A Waste card is never auto-played.
  if (Index == kWastePile) return;
  // Only a Hand card the player has seen is played: a face-down Stock card
  // would otherwise skip the rules that must be met before it is turned.
  if (Index == kStockPile && !s_.moves.state.StockTurned) return;
  AutoPlayToCenter(PileControl::picPlayer, Index);
}

void HumanTurn::picTableau_DblClick(int Index) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  AutoPlayToCenter(PileControl::picTableau, Index);
}

void HumanTurn::AutoPlayToCenter(PileControl pile, int Index) {
  auto& st = s_.moves.state;
  const auto& p = s_.moves.piles;
  // Only on the local turn, with no move or hand-over running; otherwise the double-click is
  // ignored without a message.
  if (st.CurrentTurn != table::Turn::Local || MoveUnderway() || HandOverPending()) return;
  const CardCode card = pile == PileControl::picTableau ? TableauTop(p, Index)
                        : Index == kStockPile           ? StockTop(p, kLocalSide)
                                                        : ReserveTop(p, kLocalSide);
  if (card == 0) {
    // An empty own pile has no card a foundation takes; an empty Tableau
    // pile is no pile to play from at all.
    if (pile == PileControl::picPlayer) Illegal(RuleReason::NotToCenter);
    return;
  }
  table::PictureBox* box = s_.table.Pile(pile, Index);
  if (!box) return;

  auto busy = s_.moves.guard.Enter(table::Activity::Move);
  // DragStart at the box's own position gives the table its source, and Dragging is reset at once
  // so the mouse does not carry the card.
  s_.table.DragStart(pile, Index, box->x(), box->y());
  s_.table.Dragging = 0;
  // The move is recorded as a press would record it, so the rule checks and messages see it.
  st.MoveSource = pile;
  st.MoveSourceIndex = static_cast<std::int16_t>(Index);
  st.MoveCard = card;
  // CheckCenter finds a foundation that takes the card and stores it in findings.CenterTarget,
  // which is read next.
  if (!play::CheckCenter(p, s_.moves.findings, table::CardRank(card), table::CardSuit(card))) {
    Illegal(RuleReason::NotToCenter);
    return;
  }
  const int target = s_.moves.findings.CenterTarget;
  const Drop drop{pile, Index, card, PileControl::picCenter, target, CenterTop(p, target)};
  if (!play::CheckDrop(p, drop, st, RuleOutput())) return;

  s_.moves.view.AnimateCard(pile, Index, card, PileControl::picCenter, target);
  // The card leaves its pile only when the placement reports Applied. The pile is then shown and
  // raised whichever way the placement ended.
  if (PlaceOnCenter(s_.moves, target) == MoveResult::Applied) play::RemoveFromSourcePile(s_.moves, pile, Index);
  s_.moves.view.SetPileVisible(pile, Index, true);
  s_.moves.view.BringToFront(pile, Index);
}

// ---- The Tableau piles ----

void HumanTurn::picTableau_MouseDown(int Index, Qt::MouseButton Button, int X, int Y) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  auto& st = s_.moves.state;
  s_.panel.PanelHide();
  // A right-click shows the Tableau pile on any turn and between games.
  if (Button == Qt::RightButton) {
    s_.viewers.ShowTableauPile(Index);
    return;
  }
  // The refused drop's message stays while its card slides home.
  if (MoveUnderway() && !NotYourTurn()) return;
  ClearMessageAfterPress();
  // Reached even while a move runs, as long as it is the opponent's turn, so that case always gets
  // its message.
  if (NotYourTurn()) {
    Illegal(RuleReason::WrongPlace);
    return;
  }
  // After a game over the cards stay on the table but are not played.
  if (st.CurrentTurn == table::Turn::None || HandOverPending()) return;
  const CardCode top = TableauTop(s_.moves.piles, Index);
  // An empty Tableau pile starts nothing and does not beep.
  if (top == 0) return;
  if (s_.table.Dragging == 0) s_.table.DragStart(PileControl::picTableau, Index, X, Y);
  st.MoveSource = PileControl::picTableau;
  st.MoveSourceIndex = static_cast<std::int16_t>(Index);
  st.MoveCard = top;
}

void HumanTurn::picTableau_MouseMove(int Index, int X, int Y) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  // Unlike the own piles, this does not test the turn; only a running drag matters.
  if (s_.table.Dragging != 1) return;
  s_.table.DragMove(PileControl::picTableau, Index, X, Y);
  s_.moves.wait.Yield();
}

void HumanTurn::picTableau_MouseUp(int Index) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  if (s_.table.Dragging != 1) return;
  // The drop is judged under the Move guard, like a drop on an own pile.
  auto busy = s_.moves.guard.Enter(table::Activity::Move);
  s_.table.DragDrop(PileControl::picTableau, Index);
}

void HumanTurn::picOpponent_MouseDown(int Index, Qt::MouseButton Button) {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  // The press only works in developer view; any other press is ignored.
  if (Button == Qt::RightButton && s_.moves.state.IsDeveloperView)
    s_.viewers.ViewCards(PileControlName(PileControl::picOpponent), Index);
}

// ---- The Done button ----

void HumanTurn::cmdDone_Click() {
  TopLevelCommand command(s_.moves.wait, s_.moves.state, s_.table.window());
  auto& st = s_.moves.state;
  // The turn has already passed: a second press must not start a second
  // turn of the opponent inside the first.
  if (st.CurrentTurn == table::Turn::Opponent || HandOverPending()) return;
  // The same turn hand-over as EndTurnAfterDrop, but it also hides the Done button.
  st.EndTurnPending = false;
  st.StockTurned = false;
  if (st.GameEnded) return;
  st.CurrentTurn = table::Turn::Opponent;
  s_.moves.view.SetImageVisible(TableImage::imgTurnPlayer, false);
  s_.moves.view.SetImageVisible(TableImage::cmdDone, false);
  if (s_.moves.net.Online()) {
    // The end of the turn travels as the Hand card going to the Waste.
    s_.moves.hooks.Move_Transmit_PlayCard(
        {PileControlName(PileControl::picPlayer), kStockPile, PileControlName(PileControl::picOpponent), kWastePile});
    // Online is asked again after sending; if the connection no longer reports online, no opponent
    // turn starts.
    if (s_.moves.net.Online()) OpponentTurn();
    return;
  }
  OpponentTurn();
}

// ---- The table's drop rules ----

bool HumanTurn::CheckDrop(PileControl target, int index, CardCode targetTop) {
  const auto& st = s_.moves.state;
  // Builds the drop from the move that the last press recorded.
  const Drop drop{st.MoveSource, st.MoveSourceIndex, st.MoveCard, target, index, targetTop};
  return play::CheckDrop(s_.moves.piles, drop, s_.moves.state, RuleOutput());
}

bool HumanTurn::PlaceCard(PileControl target, int index) {
  // A PileControl::None target keeps NoSuchPile, so PlaceCard returns false.
  MoveResult placed = MoveResult::NoSuchPile;
  switch (target) {
    case PileControl::picCenter: placed = PlaceOnCenter(s_.moves, index); break;
    case PileControl::picTableau: placed = PlaceOnTableau(s_.moves, index); break;
    // The opponent's side piles and the player's own share one placement and differ only in the
    // owner passed.
    case PileControl::picOpponent: placed = PlaceOnSidePile(s_.moves, index, kOpponentOwner); break;
    case PileControl::picPlayer: placed = PlaceOnSidePile(s_.moves, index, kLocalOwner); break;
    case PileControl::None: break;
  }
  return placed == MoveResult::Applied;
}

void HumanTurn::RemoveFromSourcePile(PileControl source, int index) {
  play::RemoveFromSourcePile(s_.moves, source, index);
}

}  // namespace play
