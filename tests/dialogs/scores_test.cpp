/*
 * Checks the score grids and the maintenance behind them against real record files kept in a
 * temporary folder. ScoreRig writes a players file holding ten places plus the settings and
 * template records, and points a ScoreStore at its own player fields. It then hands everything to
 * the maintenance calls and to FrmScores through ScoreFiles. FakeOpponents rebuilds the opponent
 * name list by reading the opponents file record by record. The grid builders are checked on
 * in-memory records only. The maintenance calls are checked by reading back the files and the
 * rig's state after each step, including that a No answer leaves a file byte-identical.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "dialogs/frm_scores.h"
#include "dialogs/score_grids.h"
#include "dialogs/score_maintenance.h"
#include "platform/recordfile.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "play/game/game_over.h"
#include "play/records/high_scores.h"
#include "play/records/players.h"
#include "support/fake_ui.h"
#include "support/temp_home.h"
#include "table/fake_table_view.h"

using namespace dialogs;

namespace {

// Pads the name to the stored width, because records hold names blank-padded. BestWin is ten times
// the wins, so 4 wins give 40.
play::PlayerRecord Named(const QString& name, std::int16_t played = 0, std::int16_t won = 0) {
  play::PlayerRecord r;
  r.Name = name.leftJustified(play::kNameWidth, ' ');
  r.Scores.SinglePlayed = played;
  r.Scores.SingleWon = won;
  r.Scores.BestWin = static_cast<std::int16_t>(won * 10);
  return r;
}

// Fixed best scores and match counts let grid cells be checked against known numbers, such as
// BestLoss 44.
play::ScoreRec Opponent(const QString& name, std::int16_t played, std::int16_t won) {
  play::ScoreRec s;
  s.OpponentName = name.leftJustified(20, ' ');
  s.SinglePlayed = played;
  s.SingleWon = won;
  s.BestWin = 55;
  s.BestLoss = 44;
  s.MatchesPlayed = 3;
  s.MatchesWon = 1;
  return s;
}

class FakeOpponents : public OpponentList {
 public:
  explicit FakeOpponents(platform::RecordFile& file) : file_(file) {}
  bool NetFileOpen() const override { return file_.IsOpen(); }
  QStringList NetPlayerNames() const override { return names; }
  // Stops at the first record whose trimmed name is empty. A blanked record therefore ends the
  // list even when records still follow it in the file.
  void LoadNetPlayerList() override {
    names.clear();
    for (int i = 1;; ++i) {
      const QString n = vb::TrimRecord(play::ScoreRec::Decode(file_.Read(i)).OpponentName);
      if (n.isEmpty()) break;
      names << n;
    }
  }
  // Closes the record file before removing it. Returns an empty string on success, or the
  // removal's error text.
  QString DeleteNetFile() override {
    QFile file(file_.Path());
    file_.Close();
    names.clear();
    return file.remove() ? QString() : file.errorString();
  }
  QStringList names;

 private:
  platform::RecordFile& file_;
};

// A players file with ten places, the settings record and the template, an
// opponents file and the state the maintenance keeps consistent with them.
struct ScoreRig {
  QTemporaryDir dir;
  platform::RecordFile players;
  platform::RecordFile netFile;
  play::PlayerSettings player;
  play::ScoreState scores;
  play::ScoreStore store;
  play::NetScoreFile net;
  // A nonzero value counts as an online game, in which opponent deletions are refused.
  std::int16_t NetConnIndex = 0;
  testing_support::FakeTableView view;
  platform::FakeUi ui;
  FakeOpponents opponents{netFile};

  // The settings record is filled with 'S' so a test can see it never moves. The template has
  // TextFontSize 13, so a blank place copied from it can be recognised.
  ScoreRig() {
    EXPECT_TRUE(players.Open(dir.path() + "/players4.sav", play::kPlayerRecordLength));
    play::PlayerRecord settings;
    settings.Name = QString(20, 'S');
    play::PlayerRecord templ = Named("");
    templ.TextFontSize = 13;
    players.Write(play::kSettingsRecord, settings.Encode());
    players.Write(play::kTemplateRecord, templ.Encode());
    net.File = &netFile;
    // The store points at the rig's own fields, so LoadScoreRec and the maintenance calls update
    // rig.player and NetConnIndex directly.
    store.Player = &player.Player;
    store.CurrentPlayer = &player.CurrentPlayer;
    store.PlayersFile = &players;
    store.NetConnIndex = &NetConnIndex;
    store.Net = &net;
  }
  void Put(int n, const play::PlayerRecord& r) { players.Write(n, r.Encode()); }
  play::PlayerRecord Get(int n) { return play::PlayerRecord::Decode(players.Read(n)); }
  // Chooses place n as the current player and loads that player's scores into scores.
  void Become(int n) {
    player.CurrentPlayer = static_cast<std::int16_t>(n);
    player.Player = Get(n);
    player.PlayerName = vb::TrimRecord(player.Player.Name);
    play::LoadScoreRec(scores, store);
  }
  // Writes the records from record 1 onward, then rereads the name list from the file.
  void OpenOpponents(const std::vector<play::ScoreRec>& recs) {
    ASSERT_TRUE(netFile.Open(dir.path() + "/Me.net", play::kNetScoreRecordLength));
    for (int i = 0; i < static_cast<int>(recs.size()); ++i) netFile.Write(i + 1, recs[i].Encode());
    opponents.LoadNetPlayerList();
  }
  // ScoreFiles is built on references to the rig's members, so the rig must outlive it.
  ScoreFiles Files() {
    return ScoreFiles{players,
                      player,
                      scores,
                      store,
                      net,
                      NetConnIndex,
                      view,
                      ui,
                      &opponents,
                      dir.path() + "/highscore.sav",
                      SourceFile("Data/pictures/")};
  }
  // Returns an empty array when the file is missing, so a before-and-after comparison also catches
  // a file that was created.
  QByteArray Bytes(const QString& name) {
    QFile f(dir.path() + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace

TEST(ScoreGrids, FormatAndRowBuilders) {
  const auto cols = ParseGridFormat(kMatchesFormat);
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0].align, CellAlign::Left);
  EXPECT_EQ(cols[1].align, CellAlign::Center);
  EXPECT_EQ(cols[1].heading, " # Matches ");
  EXPECT_EQ(ParseGridFormat(kHighFormat)[0].heading, "    ");

  // Records 1, 2 and 4 named: row 3 stays empty.
  PlayerRecords records;
  records[0] = Named("Ann", 10, 4);
  records[1] = Named("Bob", 3, 3);
  records[3] = Named("Dee", 1, 0);
  const GridContent names = PrintNamesRows(records);
  EXPECT_EQ(names.Cell(1, 0).text, "Ann");
  EXPECT_EQ(names.Cell(1, 2).text, "6  ");  // losses, right-aligned with two blanks
  EXPECT_EQ(names.Cell(1, 2).align, CellAlign::Right);
  // BestWin is 4 × 10 = 40, right-aligned with two blanks.
  EXPECT_EQ(names.Cell(1, 4).text, "40  ");
  EXPECT_TRUE(names.Cell(3, 0).text.isEmpty());
  EXPECT_TRUE(names.Cell(3, 1).text.isEmpty());
  EXPECT_EQ(names.Cell(4, 0).text, "Dee");

  // Match colours: running pale yellow, ended pale green, never white.
  play::PlayerRecord p = Named("Ann");
  // With no match played, the cell gets kNoMatchColor.
  EXPECT_EQ(PrintMatchRows(p).Cell(1, 4).backColor, kNoMatchColor);
  p.Scores.MatchGames = 2;
  p.Scores.MatchTarget = 100;
  p.Scores.MatchScore = 60;
  // 60 points out of a target of 100 means the match is still running.
  EXPECT_EQ(PrintMatchRows(p).Cell(2, 4).backColor, kRunningMatchColor);
  // The opponent has reached the target of 100, so the match has ended.
  p.Scores.OppMatchScore = 100;
  const GridContent ended = PrintMatchRows(p);
  EXPECT_EQ(ended.Cell(1, 4).backColor, kEndedMatchColor);
  EXPECT_EQ(ended.Cell(1, 0).text, "Ann                 ");  // the name as stored
  EXPECT_EQ(ended.Cell(2, 0).text, "Opponent");
  EXPECT_EQ(ended.Cell(2, 3).text, "100");
  EXPECT_EQ(MatchLabelText(p), "Last/Ongoing Match for Ann:");

  // The opponent's row mirrors the player's: his losses are the player's wins.
  const GridContent net = PrintNetNamesRows("Me", Opponent("Zed", 9, 5));
  // Row 1 is the player: Zed won 5 of 9, so Me lost 5 and won 4.
  EXPECT_EQ(net.Cell(1, 2).text, "4");
  EXPECT_EQ(net.Cell(1, 3).text, "5");
  EXPECT_EQ(net.Cell(2, 0).text, "Zed");
  EXPECT_EQ(net.Cell(2, 2).text, "5");
  EXPECT_EQ(net.Cell(2, 3).text, "4");
  // Row 2 swaps the player's figures. Column 4 shows the record's BestLoss of 44 on Zed's side.
  EXPECT_EQ(net.Cell(2, 4).text, "44");
  EXPECT_TRUE(net.Cell(3, 1).heading);
  // 3 matches played less 1 match won gives the 2.
  EXPECT_EQ(net.Cell(4, 2).text, "2");

  // A cleared place (date 0) shows its rank only; places 2.. are pale cyan.
  std::vector<play::HighScoreRecord> high(20);
  high[0].PlayedOn = vb::ToOleDate(QDateTime(QDate(2026, 3, 7), QTime(0, 0)));
  high[0].WinnerName = QString("Ann").leftJustified(20, ' ');
  high[0].Points = 91;
  // GameTime is a fraction of a day: 0.5 is noon, and 3/1440 adds three minutes.
  high[0].GameTime = 0.5 + 1.0 / 24 / 60 * 3;  // 12:03:00
  const GridContent hs = HighStuffRows(high);
  EXPECT_EQ(hs.Cell(1, 0).text, " 1");
  // The date is shown as month/day/two-digit year.
  EXPECT_EQ(hs.Cell(1, 1).text, "03/07/26");
  EXPECT_EQ(hs.Cell(1, 4).text, "12:03:00  ");
  EXPECT_FALSE(hs.Cell(1, 1).backColor);
  EXPECT_EQ(hs.Cell(2, 0).text, " 2");
  EXPECT_TRUE(hs.Cell(2, 1).text.isEmpty());
  EXPECT_EQ(hs.Cell(2, 1).backColor, kHighScoreRowColor);
}

TEST(ScoreMaintenance, DeletingShiftsPlayersAndKeepsTheCurrentOne) {
  ScoreRig rig;
  for (int n = 1; n <= 8; ++n) rig.Put(n, Named(QString("P%1").arg(n), static_cast<std::int16_t>(n)));
  rig.Become(7);
  // Records 11 and 12 follow the ten places, so they are the settings and template records.
  const QByteArray settings = rig.players.Read(11), templ = rig.players.Read(12);
  auto files = rig.Files();

  // Nothing chosen: told, and nothing read or written.
  const QByteArray before = rig.Bytes("players4.sav");
  EXPECT_EQ(cmdMaintenance(files, 0, 0, true).message, "Select a player");
  EXPECT_EQ(rig.ui.beeps, 1);
  // Yourself: refused.
  cmdMaintenance(files, 0, 7, false);
  EXPECT_EQ(rig.ui.boxes.back().title, "DELETE");
  // No to the question leaves the file byte-identical.
  for (int index = 0; index <= 5; ++index) {
    rig.ui.QueueAnswer(platform::vbNo);
    EXPECT_FALSE(cmdMaintenance(files, index, 3, false).done);
  }
  EXPECT_EQ(rig.ui.boxes.back().text, "Are you sure you want to Clear ALL Match Scores?");
  // The second button is the default, so Enter answers No.
  EXPECT_EQ(rig.ui.boxes.back().style & platform::vbDefaultButton2, platform::vbDefaultButton2);
  EXPECT_EQ(rig.Bytes("players4.sav"), before);

  const MaintenanceResult r = cmdMaintenance(files, 0, 3, false);
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.message, "Player removed!");
  // Deleting place 3 moves places 4 to 8 up by one, so the current player 7 becomes 6.
  EXPECT_EQ(rig.player.CurrentPlayer, 6);
  EXPECT_EQ(vb::TrimRecord(rig.Get(3).Name), "P4");
  EXPECT_EQ(vb::TrimRecord(rig.Get(6).Name), "P7");
  EXPECT_EQ(vb::TrimRecord(rig.Get(8).Name), "");
  EXPECT_EQ(vb::TrimRecord(rig.Get(10).Name), "");
  EXPECT_EQ(rig.Get(10).TextFontSize, 13);  // the blank record is the template
  EXPECT_EQ(vb::TrimRecord(rig.player.Player.Name), "P7");
  // The scores are reloaded from the player's new place; Named gave P7 seven games.
  EXPECT_EQ(rig.scores.CurrentScores.SinglePlayed, 7);
  EXPECT_EQ(rig.players.Read(11), settings);
  EXPECT_EQ(rig.players.Read(12), templ);
}

TEST(ScoreMaintenance, DeleteAllAndClearingMatchesEndARunningMatch) {
  ScoreRig rig;
  for (int n = 1; n <= 5; ++n) {
    play::PlayerRecord p = Named(QString("P%1").arg(n), 4, 2);
    p.Scores.MatchesPlayed = 2;
    p.Scores.MatchGames = 1;
    p.Scores.MatchTarget = 100;
    p.Scores.MatchInProgress = 1;
    rig.Put(n, p);
  }
  rig.Become(2);
  rig.scores.MatchOn = true;
  auto files = rig.Files();

  // Clearing another player's matches leaves the running match alone.
  EXPECT_TRUE(cmdMaintenance(files, 4, 3, false).done);
  EXPECT_TRUE(rig.scores.MatchOn);
  EXPECT_EQ(rig.Get(3).Scores.MatchesPlayed, 0);
  EXPECT_EQ(rig.Get(3).Scores.MatchGames, 0);
  // Clearing one's own ends it.
  EXPECT_TRUE(cmdMaintenance(files, 4, 2, false).done);
  EXPECT_FALSE(rig.scores.MatchOn);
  EXPECT_EQ(rig.scores.CurrentScores.MatchInProgress, 0);

  rig.Put(4, Named("P4", 4, 2));
  rig.Become(4);
  rig.scores.MatchOn = true;
  const QByteArray templ = rig.players.Read(12);
  // After every player is deleted, the current player moves to place 1 with zeroed scores, and
  // places 2 to 10 are blanked.
  const MaintenanceResult r = cmdMaintenance(files, 1, 0, true);
  EXPECT_EQ(r.message, "All is forgotten.");
  EXPECT_FALSE(rig.scores.MatchOn);
  EXPECT_EQ(rig.player.CurrentPlayer, 1);
  EXPECT_EQ(vb::TrimRecord(rig.Get(1).Name), "P4");
  const play::ScoreRec own = rig.Get(1).Scores;
  EXPECT_EQ(own.SinglePlayed, 0);
  EXPECT_EQ(own.MatchesPlayed, 0);
  EXPECT_EQ(own.MatchGames, 0);
  EXPECT_EQ(rig.scores.CurrentScores.SinglePlayed, 0);
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(vb::TrimRecord(rig.Get(n).Name), "") << n;
  EXPECT_EQ(rig.players.Read(12), templ);
}

TEST(ScoreMaintenance, OpponentsNeedAChoiceAndDeletingTheLastBlanksHim) {
  ScoreRig rig;
  rig.Put(1, Named("Me"));
  rig.Become(1);
  auto files = rig.Files();
  // No opponents file: no record is touched.
  EXPECT_EQ(cmdNetMaintain(files, 2, 0).message, "Select a player");
  EXPECT_EQ(rig.ui.beeps, 1);

  rig.OpenOpponents({Opponent("Ann", 5, 2), Opponent("Bob", 6, 3), Opponent("Cy", 2, 1)});
  const QByteArray before = rig.Bytes("Me.net");
  // A selection of -1 means no opponent is chosen.
  EXPECT_EQ(cmdNetMaintain(files, 0, -1).message, "Select a player");
  rig.NetConnIndex = 5;  // online: no deleting, even before the question
  cmdNetMaintain(files, 1, 0);
  EXPECT_EQ(rig.ui.boxes.back().title, "Online Game");
  rig.NetConnIndex = 0;
  rig.ui.QueueAnswer(platform::vbNo);
  // Index 3 answered No leaves the opponents file byte-identical.
  cmdNetMaintain(files, 3, 0);
  EXPECT_EQ(rig.Bytes("Me.net"), before);

  // Index 2 zeroes Bob's scores but keeps his name in its record.
  EXPECT_EQ(cmdNetMaintain(files, 2, 1).message, "Scores removed!");
  const play::ScoreRec bob = play::ScoreRec::Decode(rig.netFile.Read(2));
  EXPECT_EQ(bob.SinglePlayed, 0);
  EXPECT_EQ(vb::TrimRecord(bob.OpponentName), "Bob");

  EXPECT_TRUE(cmdNetMaintain(files, 0, 0).done);  // Ann goes, the others move up
  EXPECT_EQ(rig.opponents.names, (QStringList{"Bob", "Cy"}));
  EXPECT_TRUE(cmdNetMaintain(files, 0, 1).done);  // the last one is blanked
  EXPECT_EQ(rig.opponents.names, (QStringList{"Bob"}));
  // The file keeps three records after both deletions; the blank ones end the name list.
  EXPECT_EQ(rig.netFile.RecordCount(), 3);

  // Index 1 removes the whole opponents file.
  EXPECT_EQ(cmdNetMaintain(files, 1, 0).message, "All NET Opponents Deleted.");
  EXPECT_FALSE(QFile::exists(rig.dir.path() + "/Me.net"));
}

TEST(ScoreMaintenance, ClearingHighScoresWritesTwentyOnePlaces) {
  ScoreRig rig;
  auto files = rig.Files();
  // No leaves the high-score file uncreated.
  rig.ui.QueueAnswer(platform::vbNo);
  EXPECT_FALSE(cmdClear(files).done);
  EXPECT_FALSE(QFile::exists(rig.dir.path() + "/highscore.sav"));
  EXPECT_TRUE(cmdClear(files).done);
  EXPECT_EQ(rig.ui.boxes.back().title, "Delete High Scores");
  // 21 records, each of kHighScoreRecordLength bytes.
  EXPECT_EQ(rig.Bytes("highscore.sav").size(), 21 * play::kHighScoreRecordLength);
  // The cleared places are a sound, empty list.
  const play::HighScoreFile read = play::ReadHighScoreFile(rig.dir.path() + "/highscore.sav");
  ASSERT_EQ(read.state, play::HighScoreFile::State::Read) << read.reason.toStdString();
  EXPECT_EQ(read.list[0].PlayedOn, 0.0);
  EXPECT_EQ(read.list[0].WinnerName, QString(20, ' '));
}

TEST(ScoresWindow, TabsFillAndMaintenanceRefreshes) {
  ScoreRig rig;
  rig.Put(1, Named("Ann", 10, 4));
  rig.Put(2, Named("Bob", 3, 3));
  rig.Become(2);
  FrmScores window(rig.Files());
  // Row 0 holds the bold headings; the players start at row 1.
  EXPECT_EQ(window.GridScores->item(1, 0)->text(), "Ann");
  EXPECT_EQ(window.GridScores->item(0, 1)->text(), "Games Played ");
  EXPECT_TRUE(window.GridScores->item(0, 1)->font().bold());
  // No opponents file: tab 3 says so and its buttons cannot be used.
  EXPECT_EQ(window.lblNetName->text(), "No Internet games played by Bob");
  EXPECT_EQ(window.cboNetPlayers->count(), 1);
  EXPECT_EQ(window.cboNetPlayers->itemText(0), "Opponent names");
  EXPECT_FALSE(window.fraNetMain->isEnabled());
  window.LoadTab(2);  // selects nothing
  EXPECT_EQ(window.tbsScores->currentIndex(), 0);
  window.LoadTab(1);
  EXPECT_EQ(window.tbsScores->currentIndex(), 1);
  EXPECT_EQ(window.lblMatch->text(), "Last/Ongoing Match for Bob:");

  // A click on a name chooses the player; the button then clears his scores.
  window.tbsScores->setCurrentIndex(0);
  window.GridScores->setCurrentCell(1, 0);
  // The click's row becomes SelectedPlayer. After the clear below, the selection is reset to 0.
  window.Grid_Click(window.GridScores, 1, 0);
  EXPECT_EQ(window.SelectedPlayer, 1);
  window.cmdMaintenance[2]->click();
  EXPECT_EQ(window.lblSingleMessage->text(), "Scores removed!");
  // Ann's games played, in row 1, are now zero, shown with the two trailing blanks.
  EXPECT_EQ(window.GridScores->item(1, 1)->text(), "0  ");
  EXPECT_EQ(window.SelectedPlayer, 0);

  // Each tab is saved as an image in the build folder for viewing.
  window.resize(640, 480);
  for (int tab = 0; tab <= 3; ++tab) {
    window.tbsScores->setCurrentIndex(tab);
    window.grab().save(QString(MARROWDALE_BINARY_DIR) + QString("/scores_tab%1.png").arg(tab));
  }
}
