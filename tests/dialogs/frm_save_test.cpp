// The saved-game slots of an online game: the dialog's online descriptions
// and marks, and the save that the end of an online game offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include "dialogs/frm_save.h"
#include "dialogs/menu_program.h"
#include "play/records/saved_game_record.h"
#include "table/busy_guard.h"

namespace dialogs {
namespace {

using testing_support::MenuProgram;

// Each test starts with the program up and reaches into its network state directly: GoOnline
// stands in for a live connection and WriteSlot writes a saved-game record.
class FrmSaveOnline : public MenuProgram {
 protected:
  void SetUp() override {
    MenuProgram::SetUp();
    ASSERT_TRUE(program->Start());
  }
  play::NetState& Net() { return program->NetParts().net; }
  // The host side names the opponent ("Ann") and the remote side names the host ("Hal"). The save
  // test checks this through the slot text.
  void GoOnline(bool host) {
    Net().NetConnIndex = 1;
    Net().NetIsHost = host ? play::kNetHost : play::kNetRemote;
    Net().OpponentName = "Ann";
    Net().HostName = "Hal";
    program->gameState().CurrentTurn = table::Turn::Local;
  }
  void WriteSlot(int n, const QString& description) {
    play::SavedGameRecord rec;
    rec.CurrentTurn = table::Turn::Local;
    // The description is padded with spaces to the stored width, as a saved record holds it. The
    // dialog shows it trimmed and without the leading "^^".
    rec.Description = description.leftJustified(play::SavedGameRecord::kDescriptionWidth, u' ');
    ASSERT_TRUE(program->savedGames().SavedGamesFile.Write(n, rec.Encode()));
  }
};

TEST_F(FrmSaveOnline, NetSaveNamesTheOtherPlayerAndMarksTheGameAsOnline) {
  // The clock is fixed and the stamp is built with the running locale's short formats, so the
  // expected text matches on any locale.
  const QDateTime at(QDate(2026, 2, 1), QTime(10, 5));
  const QLocale locale;
  const QString stamp =
      locale.toString(at.date(), QLocale::ShortFormat) + "_" + locale.toString(at.time(), QLocale::ShortFormat);
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host);
    GoOnline(host);
    // This must be set before SaveParts() is built, because SaveParts reads Commands.SavingNetGame
    // at that moment.
    program->menus().Commands.SavingNetGame = true;
    FrmSave dialog(SaveParts());
    dialog.now = [at] { return at; };
    // Mode 0 is Save and mode 1 is Restore, the same split ScriptedDialogs uses for
    // ShowSaveDialog.
    dialog.LoadForm(0);
    EXPECT_EQ(dialog.cmdSave->text(), "NET SAVE");
    // Clicking a slot in net-save mode fills it with "NET ", the stamp and the other player's
    // name.
    dialog.txtSlot_Click(4);
    const QString shown = "NET " + stamp + (host ? "Ann" : "Hal");
    EXPECT_EQ(dialog.txtSlot[4]->text(), shown);
    dialog.cmdSave_Click();
    EXPECT_EQ(dialog.Choice().Slot, 4);
    // The chosen description carries the "^^" online mark, which the text box never shows.
    EXPECT_EQ(dialog.Choice().Description, "^^" + shown);
  }

  // Restoring: online a marked slot is a secure game; offline it is refused.
  WriteSlot(3, "^^NET 1/2/26_10:00Ann");
  WriteSlot(5, "plain");
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online);
    // A connection index of 0 means offline and 1 means online.
    Net().NetConnIndex = online ? 1 : 0;
    FrmSave dialog(SaveParts());
    dialog.LoadForm(1);
    EXPECT_EQ(dialog.txtSlot[3]->text(), "NET 1/2/26_10:00Ann");
    dialog.txtSlot_Click(3);
    EXPECT_EQ(dialog.Choice().NetSecureGame, online);
    // Offline, the marked slot is refused and the selection stays at 0.
    EXPECT_EQ(dialog.SelectedSlot, online ? 3 : 0);
    EXPECT_EQ(BoxShown("Saved Internet games can only be restored online from the Internet Menu."), !online);
    dialog.txtSlot_Click(5);
    EXPECT_FALSE(dialog.Choice().NetSecureGame);
  }
}

// A slot deleted with a right click is emptied and disabled at once, and
// neither it nor an empty slot can then be chosen.
TEST_F(FrmSaveOnline, ADeletedSlotCanNoLongerBeChosen) {
  WriteSlot(4, "Friday");
  WriteSlot(6, "Saturday");
  FrmSave dialog(SaveParts());
  dialog.LoadForm(1);
  dialog.show();
  // Each press sends a press and then a release at (5, 5) inside the widget, as a real click does.
  const auto press = [](QWidget* w, Qt::MouseButton button) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, button,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &up);
  };
  press(dialog.txtSlot[4], Qt::LeftButton);
  EXPECT_EQ(dialog.SelectedSlot, 4);
  press(dialog.txtSlot[4], Qt::RightButton);  // the box's first answer: Yes
  EXPECT_TRUE(BoxShown("Delete this Saved game?"));
  EXPECT_EQ(dialog.txtSlot[4]->text(), QString());
  EXPECT_FALSE(dialog.txtSlot[4]->isEnabled());
  EXPECT_EQ(dialog.SelectedSlot, 0);
  // An emptied slot reads back from the file with no turn, which is how a record marks no game.
  EXPECT_EQ(play::SavedGameRecord::Decode(program->savedGames().SavedGamesFile.Read(4)).CurrentTurn, table::Turn::None);

  // Slot 4 was just deleted and slot 2 was never written, so neither can change the selection.
  for (int slot : {4, 2}) {
    press(dialog.txtSlot[slot], Qt::LeftButton);
    EXPECT_EQ(dialog.SelectedSlot, 0) << slot;
  }
  dialog.cmdSave_Click();
  // With no slot chosen, Save only warns and chooses nothing.
  EXPECT_EQ(dialog.lblWarning->text(), "Select a game slot!");
  press(dialog.txtSlot[6], Qt::LeftButton);
  EXPECT_EQ(dialog.SelectedSlot, 6);
}

// The save question at the end of an online game saves it marked as
// online, also while the wait that the end cut short still holds the table.
TEST_F(FrmSaveOnline, TheSaveAskedForAtTheEndOfAnOnlineGameIsWritten) {
  // ScriptedSave records whether the save was asked for in save mode with the net flag set. It
  // answers with slot 6 and a marked description; the first field is false, which ScriptedDialogs
  // reserves for slot 0 (cancel).
  class ScriptedSave : public play::MenuDialogs {
   public:
    void LoadList(int, const QStringList&, play::ListAnswers) override {}
    void ShowList(int, int) override {}
    void UnloadList() override {}
    play::SaveChoice ShowSaveDialog(int mode, bool savingNetGame) override {
      netSave = mode == 0 && savingNetGame;
      return {false, 6, "^^NET game"};
    }
    bool ShowMatchDialog() override { return false; }
    void ShowPlayerWindow() override {}
    void ShowSpeedWindow() override {}
    void ShowAboutWindow() override {}
    bool netSave = false;
  } dialogs;
  windows.dialogs = &dialogs;
  // Deal first so there is a game on the table to save.
  W().cmdDeal->click();
  ASSERT_EQ(program->state().CurrentTurn, table::Turn::Local);
  GoOnline(false);
  {
    // The Deal guard is held around the hook, standing for the wait that the end of the game cut
    // short. It is released when the block ends.
    auto busy = program->NetParts().guard.Enter(table::Activity::Deal);
    program->NetParts().hooks.SaveGameFromMenu();
  }
  EXPECT_TRUE(dialogs.netSave);
  const auto saved = play::SavedGameRecord::Decode(program->savedGames().SavedGamesFile.Read(6));
  EXPECT_EQ(saved.CurrentTurn, table::Turn::Local);
  EXPECT_TRUE(saved.Description.startsWith("^^NET game"));
  // The net-save flag is cleared once the save has been written.
  EXPECT_FALSE(program->menus().Commands.SavingNetGame);
}

}  // namespace
}  // namespace dialogs
