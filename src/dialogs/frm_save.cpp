/*
 * Runs the dialog that picks one of the saved-games file's slots, either to save the current game
 * or to restore one, and deletes slots on request. LoadForm fills the ten slot boxes from
 * LoadSlots and sets the mode, which is kept only as the Save button's caption. Clicks on the
 * boxes arrive through eventFilter, which turns a press into txtSlot_MouseDown and a left release
 * into txtSlot_Click. SelectedSlot is shared by these handlers and the buttons. cmdSave_Click
 * builds the final description with FinalDescription and closes, and closeEvent marks any close
 * not made by the buttons as cancelled, so the caller reads Choice only after closing.
 */
#include "dialogs/frm_save.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include "dialogs/small_dialogs.h"
#include "platform/recordfile.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "play/game/new_game.h"
#include "play/game/saved_games.h"
#include "play/records/saved_game_record.h"
#include "play/records/score_records.h"
#include "play/state/connection_index.h"
#include "play/state/net_state.h"
#include "play/window/menu_commands.h"

namespace dialogs {

namespace {

// Converts the twip-based layout figures used throughout the dialog into pixels.
int Px(int twips) { return platform::TwipsToPixels(twips); }
const QString kOnlineMarker = QString::fromLatin1(play::kOnlineSavePrefix);
constexpr char kRestoreCaption[] = "RESTORE";

// Drops the first two characters when the text begins with the online marker, so the list shows
// the name without it.
QString WithoutMarker(const QString& text) { return text.startsWith(kOnlineMarker) ? text.mid(2) : text; }

// Colours only this box by giving it a copy of its own palette with the base and text roles
// replaced; NormalColours undoes this by handing back a default palette.
void SetColours(QLineEdit* box, const QColor& base, const QColor& text) {
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, base);
  pal.setColor(QPalette::Text, text);
  box->setPalette(pal);
}

}  // namespace

// Index 0 of the returned array stays a default view; only the slot range is filled.
std::array<SlotView, 11> LoadSlots(bool restore, const platform::RecordFile& file) {
  std::array<SlotView, 11> views;
  for (int n = play::kFirstSaveSlot; n <= play::kLastSaveSlot; ++n) {
    // Past the end of a short file a slot reads as a record never written;
    // a damaged one (cut short, or holding no game) reads as empty too.
    const play::StoredGame stored = play::ReadStoredGame(file, n);
    const play::SavedGameRecord& rec = stored.rec;
    const QString description = vb::Trim(rec.Description);
    // In restore mode only a stored game can be chosen, and a slot without one is shown blank and
    // disabled.
    if (restore) {
      views[n].Enabled = stored.IsGame();
      views[n].Text = views[n].Enabled ? WithoutMarker(description) : QString();
    } else if (!stored.IsDamaged() && !rec.Description.isEmpty() && rec.Description.at(0) != QChar(0)) {
      // Save mode shows an existing description only when the record is intact and its description
      // is neither empty nor starts with a NUL character.
      views[n].Text = WithoutMarker(description);
    } else {
      // Otherwise the slot offers a name built from the word game and vb::Str of its number, so
      // every slot has some text in save mode.
      views[n].Text = "game " + vb::Str(n);
    }
  }
  return views;
}

// Example: sample game 7 gives Sample Game Number 7 and ignores every other field. Any other game
// gets the match description during a match, then the local short date, an underscore and the
// local short time.
QString DefaultDescription(const DescriptionContext& c, const QDateTime& now) {
  if (c.SampleGameMode) return "Sample Game Number " + QString::number(c.SampleGameNumber);
  const QString prefix = c.MatchOn ? QString::fromLatin1(play::kMatchDescription) : QString();
  const QLocale locale;
  const QString stamp =
      locale.toString(now.date(), QLocale::ShortFormat) + "_" + locale.toString(now.time(), QLocale::ShortFormat);
  // A net save puts NET and a space before the stamp and appends the other player's name with no
  // separator.
  if (c.SavingNetGame) return prefix + "NET " + stamp + c.OtherPlayer;
  return prefix + stamp;
}

QString FinalDescription(const QString& slotText, int slot, bool MatchOn, bool netSave, bool connected) {
  // Trimming first means a slot holding only spaces counts as blank below.
  QString text = vb::Trim(slotText);
  // Only the program marks a game as saved online; a marker typed by hand
  // would make an offline game impossible to restore.
  while (text.startsWith(kOnlineMarker)) text = vb::Trim(text.mid(2));
  // Example: a blank slot 3 outside a match becomes saved game followed by vb::Str(3); during a
  // match the match description is put in front here as well.
  if (text.isEmpty())
    text = (MatchOn ? QString::fromLatin1(play::kMatchDescription) : QString()) + "saved game" + vb::Str(slot);
  // Text that already begins with the match prefix is left as typed and is not given a second one.
  if (MatchOn && !text.startsWith(QLatin1String(play::kMatchPrefix)))
    text = QString::fromLatin1(play::kMatchDescription) + text;
  // The marker is added last, in front of any match text, and only when the button read NET SAVE
  // and the connection is online.
  if (netSave && connected) text = kOnlineMarker + text;
  return text;
}

// The window has a fixed size, and every box and button is placed by absolute geometry in twips.
FrmSave::FrmSave(const SaveDialogParts& parts, QWidget* parent) : QWidget(parent, Qt::Dialog), p_(parts) {
  setObjectName("frmSave");
  setWindowTitle("Saved Games");
  setFixedSize(Px(4600), Px(6300));
  lblHelp = new QLabel(this);
  lblHelp->setGeometry(Px(300), Px(120), Px(4000), Px(600));
  lblHelp->setWordWrap(true);
  lblWarning = new QLabel(this);
  lblWarning->setObjectName("lblWarning");
  lblWarning->setGeometry(Px(600), Px(720), Px(3200), Px(240));
  lblDelete = new QLabel("Right-click a slot to delete a saved game.", this);
  lblDelete->setGeometry(Px(300), Px(4980), Px(4000), Px(480));
  // Eleven boxes are made, all at one position, and LoadForm stacks them later. Index 0 of txtSlot
  // is never filled.
  for (int i = 1; i <= kPreviousTurnSlot; ++i) {
    txtSlot[i] = new QLineEdit(this);
    txtSlot[i]->setObjectName(QString("txtSlot_%1").arg(i));
    txtSlot[i]->setGeometry(Px(600), Px(1200), Px(3200), Px(360));
    txtSlot[i]->setMaxLength(play::SavedGameRecord::kDescriptionWidth);
    txtSlot[i]->setContextMenuPolicy(Qt::NoContextMenu);
    // The dialog filters every box's events itself, so the slot handlers get the slot index, and
    // the line edit still receives the event.
    txtSlot[i]->installEventFilter(this);
  }
  txtSlot[1]->setToolTip("Type in a descriptive name if you want!");
  // The last box is not a file slot: it stands for the previous turn, shows a fixed title and
  // cannot be typed into.
  txtSlot[kPreviousTurnSlot]->setText(play::kPreviousTurnTitle);
  txtSlot[kPreviousTurnSlot]->setReadOnly(true);
  txtSlot[kPreviousTurnSlot]->setToolTip("Click the box to the right to enable AutoSave");
  cmdSave = new QPushButton(this);
  cmdSave->setObjectName("cmdSave");
  cmdSave->setGeometry(Px(3240), Px(5500), Px(1100), Px(396));
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setGeometry(Px(2085), Px(5500), Px(1100), Px(396));
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  UseDialogKeys(*this, cmdSave, cmdCancel);

  // Placed to the right of the table window, offset by the dialog's own width, and a third of its
  // own height down from the table's top.
  const QRect main = p_.table.frameGeometry();
  move(main.left() + width(), main.top() + height() / 3);
  SelectedSlot = 0;
  // With no game on the table there is no previous turn to restore, so that box cannot be clicked;
  // eventFilter skips disabled boxes.
  if (p_.state.CurrentTurn == table::Turn::None) txtSlot[kPreviousTurnSlot]->setEnabled(false);
}

// The mode lives only in the Save button's caption, so before LoadForm sets it the dialog behaves
// as in save mode.
bool FrmSave::Restoring() const { return cmdSave->text() == QLatin1String(kRestoreCaption); }

// Must run before the dialog is shown, because it sets both the slot texts and the caption that
// every handler checks.
void FrmSave::LoadForm(int bRestore) {
  const bool restore = bRestore != 0;
  const std::array<SlotView, 11> views = LoadSlots(restore, p_.savedGamesFile);
  QString help;
  if (!restore) {
    setWindowTitle("Save Game");
    help =
        "Click on a slot below to SAVE this game.\r\nBackspace to type in a descriptive name instead of using the "
        "date.";
    lblDelete->setText("Clicking on an existing saved game slot\r\nwill save over an old game.");
    // SlotText keeps each slot's original text so that a click can put it back in the slots not
    // chosen. It is filled only here, in save mode.
    for (int n = 1; n <= 10; ++n) {
      SlotText[n] = views[n].Text;
      txtSlot[n]->setEnabled(true);
      txtSlot[n]->setText(SlotText[n]);
    }
    // cmdSave_Click reads this caption back to tell a net save from a plain one.
    cmdSave->setText(p_.savingNetGame ? "NET SAVE" : "SAVE");
    txtSlot[kPreviousTurnSlot]->hide();
    // The first slot starts at 1200 twips in save mode and at 960 in restore mode, where the
    // previous-turn box is added below the ten.
    txtSlot[1]->move(txtSlot[1]->x(), Px(1200));
  } else {
    help = "Click on a slot below to RESTORE\r\n a saved game:";
    for (int n = 1; n <= 10; ++n) {
      txtSlot[n]->setEnabled(views[n].Enabled);
      txtSlot[n]->setText(views[n].Text);
    }
    cmdSave->setText(kRestoreCaption);
    // While online, the previous-turn box is hidden, so only file slots can be restored.
    txtSlot[kPreviousTurnSlot]->setVisible(!play::IsOnline(p_.net.NetConnIndex));
    txtSlot[1]->move(txtSlot[1]->x(), Px(960));
  }
  lblHelp->setText(help);
  // Stacks every box below the one before it, 345 twips apart; the hidden previous-turn box is
  // moved as well.
  for (int n = 2; n <= kPreviousTurnSlot; ++n) txtSlot[n]->move(txtSlot[n]->x(), txtSlot[n - 1]->y() + Px(345));
}

void FrmSave::NormalColours(int i) {
  // Out-of-range indexes, including 0 for no selection, are ignored.
  if (i >= 1 && i <= kPreviousTurnSlot) txtSlot[i]->setPalette(QPalette());
}

void FrmSave::txtSlot_Click(int i) {
  if (i < 1 || i > kPreviousTurnSlot) return;
  lblWarning->setText(QString());
  // The previously chosen box loses its highlight before this one gets it.
  if (SelectedSlot != 0) NormalColours(SelectedSlot);
  QLineEdit* box = txtSlot[i];
  if (!Restoring()) {
    // Puts back the original text of every other slot, undoing a default description left in a
    // slot clicked earlier.
    for (int n = 1; n <= 10; ++n)
      if (n != i) txtSlot[n]->setText(SlotText[n]);
    SetColours(box, palette().color(QPalette::ToolTipBase), palette().color(QPalette::ToolTipText));
    DescriptionContext c;
    c.MatchOn = p_.scores.MatchOn;
    c.SampleGameMode = p_.sample.SampleGameMode;
    c.SampleGameNumber = p_.sample.SampleGameNumber;
    c.SavingNetGame = p_.savingNetGame;
    // On the host the opponent's name is used, and on the other side the host's.
    c.OtherPlayer = p_.net.NetIsHost == play::kNetHost ? p_.net.OpponentName : p_.net.HostName;
    if (i != kPreviousTurnSlot) {
      box->setText(DefaultDescription(c, now()));
      // A sample game keeps its fixed description, so the box cannot be edited. Any other default
      // can be typed over, and the cursor is put at its end.
      box->setReadOnly(c.SampleGameMode);
      box->setCursorPosition(box->text().size());
    }
  } else {
    // In restore mode the chosen box is highlighted and locked, so its text stays the saved
    // description.
    SetColours(box, palette().color(QPalette::Highlight), palette().color(QPalette::HighlightedText));
    box->setReadOnly(true);
  }
  SelectedSlot = i;
  // Only file slots are checked; the previous-turn box has no record in the file.
  if (Restoring() && i <= 10) {
    choice_.NetSecureGame = false;
    // The raw description is read again, because the box shows it without the online marker.
    const play::SavedGameRecord rec = play::SavedGameRecord::Decode(p_.savedGamesFile.Read(i));
    if (rec.Description.startsWith(kOnlineMarker)) {
      // An online save cannot be restored offline except in the developer view. The selection is
      // undone, so SAVE then only beeps.
      if (!play::IsOnline(p_.net.NetConnIndex) && !p_.state.IsDeveloperView) {
        p_.ui.MsgBox("Saved Internet games can only be restored online from the Internet Menu.", platform::vbOKOnly,
                     "Internet Game");
        NormalColours(i);
        SelectedSlot = 0;
      } else if (play::IsOnline(p_.net.NetConnIndex)) {
        // Restoring an online save while connected sets NetSecureGame in the choice.
        choice_.NetSecureGame = true;
      }
    }
  }
}

// The previous-turn box is excluded: it cannot be deleted or cleared.
void FrmSave::txtSlot_MouseDown(int i, Qt::MouseButton button) {
  if (i < 1 || i > 10) return;
  if (Restoring() && button == Qt::RightButton) {
    // The slot turns red while the question is open, with No as the default answer, and it goes
    // back to white whatever the answer.
    SetColours(txtSlot[i], QColor(255, 0, 0), Qt::black);
    const int answer =
        p_.ui.MsgBox("Delete this Saved game?", platform::vbYesNo | platform::vbDefaultButton2, "Saved Games - Delete");
    SetColours(txtSlot[i], Qt::white, Qt::black);
    if (answer != platform::vbYes) return;
    // The emptied slot looks disabled at once, and nothing stays selected.
    NormalColours(i);
    if (SelectedSlot != 0) NormalColours(SelectedSlot);
    platform::RecordFile& file = p_.savedGamesFile;
    play::SavedGameRecord rec = play::SavedGameRecord::Decode(file.Read(i));
    // Deleting keeps the record in place: it blanks the description to its full width with spaces
    // and sets CurrentTurn to none.
    rec.Description = QString(play::SavedGameRecord::kDescriptionWidth, u' ');
    rec.CurrentTurn = table::Turn::None;
    txtSlot[i]->clear();
    txtSlot[i]->setEnabled(false);
    // The box is emptied and disabled before the write, so it stays that way even when the write
    // or flush fails; only the message reports the failure.
    if (!file.Write(i, rec.Encode()) || !file.Flush())
      p_.ui.MsgBox("The saved game could not be deleted.", platform::vbExclamation, "Saved Games - Delete");
    SelectedSlot = 0;
  } else if (!Restoring() && !play::IsOnline(p_.net.NetConnIndex)) {
    // In save mode while offline, a press empties the box, and the click that follows on release
    // fills in the default description.
    txtSlot[i]->clear();
  }
}

void FrmSave::cmdSave_Click() {
  // With nothing chosen, the dialog stays open and asks for a slot.
  if (SelectedSlot == 0) {
    p_.ui.Beep();
    lblWarning->setText("Select a game slot!");
    return;
  }
  NormalColours(SelectedSlot);
  const bool netSave = cmdSave->text() == QLatin1String("NET SAVE");
  // The previous-turn slot passes no text, so its description comes out as saved game followed by
  // its number.
  const QString text = SelectedSlot <= 10 ? txtSlot[SelectedSlot]->text() : QString();
  choice_.Cancelled = false;
  choice_.Slot = static_cast<std::int16_t>(SelectedSlot);
  choice_.Description =
      FinalDescription(text, SelectedSlot, p_.scores.MatchOn, netSave, play::IsOnline(p_.net.NetConnIndex));
  // Closing through CloseByCode keeps closeEvent from marking the choice as cancelled.
  CloseByCode();
}

void FrmSave::cmdCancel_Click() {
  // In save mode with a slot chosen, answering Yes keeps the dialog open so the user can press
  // SAVE. Every other case cancels at once.
  if (!Restoring() && SelectedSlot != 0 &&
      p_.ui.MsgBox("Did you want to SAVE this game?\r\nClick the SAVE button to save.", platform::vbYesNo,
                   "Save game?") == platform::vbYes)
    return;
  choice_.Cancelled = true;
  CloseByCode();
}

void FrmSave::CloseByCode() {
  closingByCode_ = true;
  close();
}

void FrmSave::closeEvent(QCloseEvent* event) {
  // A close from the title bar or the system counts as a cancel.
  if (!closingByCode_) choice_.Cancelled = true;
  QWidget::closeEvent(event);
}

bool FrmSave::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 1; i <= kPreviousTurnSlot; ++i) {
    // A disabled slot (empty, or deleted just now) cannot be chosen; its
    // filter sees the mouse all the same.
    if (watched != txtSlot[i] || !txtSlot[i]->isEnabled()) continue;
    // A press goes first to txtSlot_MouseDown with its button, and only a left release counts as a
    // click, so in save mode a press clears the box before the click fills it.
    if (event->type() == QEvent::MouseButtonPress) {
      txtSlot_MouseDown(i, static_cast<QMouseEvent*>(event)->button());
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      txtSlot_Click(i);
    }
  }
  // The base result is returned, so the box still handles the event itself.
  return QWidget::eventFilter(watched, event);
}

}  // namespace dialogs
