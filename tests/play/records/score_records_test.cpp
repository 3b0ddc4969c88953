/*
 * Tests for how game results are tallied into a score record, how parts of the record are reset,
 * how a match is judged running or resumed onto the table view, and how records are loaded from
 * and saved to the players file or an online opponent's score file. AddGameResult reads GamePoints
 * and MatchPoints from a ScoreState and writes into its CurrentScores, so each test sets those two
 * before every call. ScoreStore holds only pointers to the fixture's player, player index,
 * connection index and files, so a change to those fields after SetUp is seen by the next
 * LoadScoreRec or SaveScoreRec.
 */
#include "play/records/score_records.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <type_traits>

#include "platform/recordfile.h"
#include "play/game/match_panel.h"
#include "table/fake_table_view.h"

namespace play {
namespace {

// ---- Counting a game ----

TEST(AddGameResultTest, SingleWinCountsTheGameTheWinAndTheBestWin) {
  // BestWin starts at 40, so the 52-point win must replace it; later wins only replace it when
  // larger.
  ScoreState s;
  s.CurrentScores.BestWin = 40;
  s.GamePoints = 52;
  AddGameResult(s, false, GameKind::Single);
  EXPECT_EQ(s.CurrentScores.SinglePlayed, 1);
  EXPECT_EQ(s.CurrentScores.SingleWon, 1);
  EXPECT_EQ(s.CurrentScores.BestWin, 52);
  EXPECT_EQ(s.CurrentScores.BestLoss, 0);

  s.GamePoints = 0;  // a win of 0 points keeps the best win
  AddGameResult(s, false, GameKind::Single);
  EXPECT_EQ(s.CurrentScores.SinglePlayed, 2);
  EXPECT_EQ(s.CurrentScores.SingleWon, 2);
  EXPECT_EQ(s.CurrentScores.BestWin, 52);
}

// Each loss counts a played game and keeps the largest losing points: 70, 70, then 35 leaves
// BestLoss at 70.
TEST(AddGameResultTest, SingleLossRaisesOnlyTheBestLoss) {
  ScoreState s;
  // GameTime is nonzero so the check below proves a single game leaves it, while a match game sets
  // it to 0.
  s.CurrentScores.GameTime = 0.5;
  s.GamePoints = 70;
  AddGameResult(s, true, GameKind::Single);
  AddGameResult(s, true, GameKind::Single);
  s.GamePoints = 35;
  AddGameResult(s, true, GameKind::Single);
  EXPECT_EQ(s.CurrentScores.SinglePlayed, 3);
  EXPECT_EQ(s.CurrentScores.SingleWon, 0);
  EXPECT_EQ(s.CurrentScores.BestLoss, 70);
  EXPECT_EQ(s.CurrentScores.GameTime, 0.5);  // single games leave the time alone
  EXPECT_EQ(s.CurrentScores.MatchGames, 0);
}

// Target 100: the local side scores 60, the opponent 45, then the local side 40 more, so 60 + 40 =
// 100 ends the match on the third game.
TEST(AddGameResultTest, MatchGamesAddPointsToTheWinnerUntilTheTarget) {
  ScoreState s;
  s.MatchPoints = 100;
  // Nonzero so the check below shows that a match game sets GameTime to 0.
  s.CurrentScores.GameTime = 0.25;
  s.GamePoints = 60;
  AddGameResult(s, false, GameKind::Match);
  EXPECT_EQ(s.CurrentScores.MatchGames, 1);
  EXPECT_EQ(s.CurrentScores.MatchScore, 60);
  EXPECT_EQ(s.CurrentScores.MatchWins, 1);
  EXPECT_EQ(s.CurrentScores.MatchInProgress, 1);
  EXPECT_EQ(s.CurrentScores.GameTime, 0.0);
  // 60 is still below 100, so the match stays open with MatchInProgress at 1.
  EXPECT_FALSE(s.MatchComplete);

  s.GamePoints = 45;
  AddGameResult(s, true, GameKind::Match);
  EXPECT_EQ(s.CurrentScores.OppMatchScore, 45);
  EXPECT_EQ(s.CurrentScores.OppMatchWins, 1);
  EXPECT_FALSE(s.MatchComplete);

  s.GamePoints = 40;  // 60 + 40 reaches 100 exactly
  AddGameResult(s, false, GameKind::Match);
  EXPECT_TRUE(s.MatchComplete);
  EXPECT_EQ(s.CurrentScores.MatchScore, 100);
  EXPECT_EQ(s.CurrentScores.MatchesWon, 1);
  EXPECT_EQ(s.CurrentScores.MatchesPlayed, 1);
  EXPECT_EQ(s.CurrentScores.MatchInProgress, 0);
  // MatchGames counts every match game, whichever side won it.
  EXPECT_EQ(s.CurrentScores.MatchGames, 3);
  EXPECT_EQ(s.CurrentScores.SinglePlayed, 0);  // match games are not singles
}

// Target 62: the opponent's 50 + 30 = 80 passes it, so the match ends and is counted as played but
// not won.
TEST(AddGameResultTest, OpponentReachingTheTargetEndsTheMatchWithoutAWin) {
  ScoreState s;
  s.MatchPoints = 62;
  s.CurrentScores.OppMatchScore = 50;
  s.GamePoints = 30;
  AddGameResult(s, true, GameKind::Match);
  EXPECT_TRUE(s.MatchComplete);
  EXPECT_EQ(s.CurrentScores.MatchInProgress, 0);
  EXPECT_EQ(s.CurrentScores.MatchesPlayed, 1);
  EXPECT_EQ(s.CurrentScores.MatchesWon, 0);
}

TEST(AddGameResultTest, MatchPointsOutsideTheRangeAreNeverTheTarget) {
  // A zero target would end every match at its first game, a huge one never.
  for (std::int16_t bad : {std::int16_t{0}, std::int16_t{40}, std::int16_t{1001}, std::int16_t{-5}}) {
    ScoreState s;
    s.MatchPoints = bad;
    s.GamePoints = 52;
    AddGameResult(s, false, GameKind::Match);
    EXPECT_FALSE(s.MatchComplete) << bad;
    s.GamePoints = 48;  // 100, the default target
    AddGameResult(s, false, GameKind::Match);
    EXPECT_TRUE(s.MatchComplete) << bad;
  }
}

// Every counter starts at or near the int16 maximum; adding a game must clamp at 32767 instead of
// wrapping negative.
TEST(AddGameResultTest, CountersAndPointsSaturateAt32767) {
  ScoreState s;
  s.MatchPoints = 1000;
  s.CurrentScores.SinglePlayed = 32767;
  s.CurrentScores.SingleWon = 32767;
  s.CurrentScores.MatchGames = 32767;
  s.CurrentScores.MatchWins = 32767;
  s.CurrentScores.OppMatchWins = 32767;
  // 32700 + 238 = 32938 exceeds 32767, so both match scores must clamp.
  s.CurrentScores.MatchScore = 32700;
  s.CurrentScores.OppMatchScore = 32700;
  s.CurrentScores.MatchesPlayed = 32767;
  s.CurrentScores.MatchesWon = 32767;
  s.GamePoints = 238;
  AddGameResult(s, false, GameKind::Single);
  AddGameResult(s, false, GameKind::Match);
  // The first match call already passes the 1000 target, so the flag is cleared before the
  // opponent's game is added.
  s.MatchComplete = false;
  AddGameResult(s, true, GameKind::Match);
  const ScoreRec& r = s.CurrentScores;
  EXPECT_EQ(r.SinglePlayed, 32767);
  EXPECT_EQ(r.SingleWon, 32767);
  EXPECT_EQ(r.MatchGames, 32767);
  EXPECT_EQ(r.MatchWins, 32767);
  EXPECT_EQ(r.OppMatchWins, 32767);
  EXPECT_EQ(r.MatchScore, 32767);
  EXPECT_EQ(r.OppMatchScore, 32767);
  EXPECT_EQ(r.MatchesPlayed, 32767);
  EXPECT_EQ(r.MatchesWon, 32767);
}

// ---- Resetting ----

ScoreRec FullRecord() {
  ScoreRec r;
  r.SinglePlayed = 1;
  r.SingleWon = 2;
  r.BestWin = 3;
  r.BestLoss = 4;
  r.MatchesPlayed = 5;
  r.MatchesWon = 6;
  r.MatchTarget = 7;
  r.MatchInProgress = 1;
  r.MatchGames = 9;
  r.MatchWins = 10;
  r.OppMatchWins = 11;
  r.MatchScore = 12;
  r.OppMatchScore = 13;
  r.OpponentName = "Kestrel             ";
  r.AvatarFile = "owl.jpg             ";
  r.ExtraFlag = -1;
  r.GameTime = 0.75;
  return r;
}

// Single clears the four single-game fields and GameTime; Matches clears the match totals, the
// target and MatchInProgress; CurrentMatch clears the five running-match fields and, with the last
// argument false, MatchInProgress.
TEST(ResetScoresTest, EachKindClearsItsOwnFields) {
  ScoreRec r = FullRecord();
  ResetScores(r, ScoreCategory::Single, true, false);
  ScoreRec want = FullRecord();
  want.SinglePlayed = want.SingleWon = want.BestWin = want.BestLoss = 0;
  want.GameTime = 0;
  EXPECT_EQ(r, want);

  r = FullRecord();
  ResetScores(r, ScoreCategory::Matches, true, false);
  want = FullRecord();
  want.MatchesPlayed = want.MatchesWon = want.MatchTarget = want.MatchInProgress = 0;
  EXPECT_EQ(r, want);

  r = FullRecord();
  ResetScores(r, ScoreCategory::CurrentMatch, true, false);
  want = FullRecord();
  want.MatchGames = want.MatchWins = want.OppMatchWins = want.MatchScore = want.OppMatchScore = 0;
  want.MatchInProgress = 0;
  EXPECT_EQ(r, want);
}

// With the last argument true, the running-match counters are still cleared but MatchInProgress
// stays 1.
TEST(ResetScoresTest, CurrentMatchKeepsMatchInProgressWhileAMatchIsOn) {
  ScoreRec r = FullRecord();
  ResetScores(r, ScoreCategory::CurrentMatch, true, true);
  EXPECT_EQ(r.MatchInProgress, 1);
  EXPECT_EQ(r.MatchGames, 0);
}

// All returns every field to its default value; the third argument chooses whether both names are
// kept or replaced by 20 spaces.
TEST(ResetScoresTest, AllBlanksTheNamesUnlessKept) {
  ScoreRec r = FullRecord();
  ResetScores(r, ScoreCategory::All, true, false);
  ScoreRec want;
  want.OpponentName = FullRecord().OpponentName;
  want.AvatarFile = FullRecord().AvatarFile;
  EXPECT_EQ(r, want);

  ResetScores(r, ScoreCategory::All, false, false);
  EXPECT_EQ(r.OpponentName, QString(20, ' '));
  EXPECT_EQ(r.AvatarFile, QString(20, ' '));
}

TEST(ResetScoresTest, OnlyACategoryChoosesAReset) {
  // A misspelt text would compile and reset nothing: none is taken.
  static_assert(!std::is_invocable_v<decltype(ResetScores), ScoreRec&, const char*, bool, bool>);
  static_assert(!std::is_invocable_v<decltype(ResetScores), ScoreRec&, QString, bool, bool>);
  // The category form must stay callable, or the two checks above would pass for any signature.
  static_assert(std::is_invocable_v<decltype(ResetScores), ScoreRec&, ScoreCategory, bool, bool>);
}

// ---- The match state ----

TEST(IsMatchRunningTest, NeedsGamesAndBothSidesBelowTheTarget) {
  // Running needs at least one match game and both scores below MatchTarget: no games gives false,
  // 60 and 99 against 100 give true, and an opponent at 100 gives false.
  ScoreRec r;
  r.MatchTarget = 100;
  EXPECT_FALSE(IsMatchRunning(r));
  r.MatchGames = 2;
  r.MatchScore = 60;
  r.OppMatchScore = 99;
  EXPECT_TRUE(IsMatchRunning(r));
  r.OppMatchScore = 100;
  EXPECT_FALSE(IsMatchRunning(r));
}

// ResumeMatch takes MatchPoints from the record's target and writes that target into panel 4.
TEST(ResumeMatchTest, AnUnfinishedMatchIsSwitchedOnAndShown) {
  testing_support::FakeTableView view;
  ScoreState s;
  s.CurrentScores.MatchTarget = 250;
  s.CurrentScores.MatchInProgress = 1;
  s.CurrentScores.MatchGames = 3;
  ResumeMatch(s, view);
  EXPECT_TRUE(s.MatchOn);
  EXPECT_EQ(s.MatchPoints, 250);
  EXPECT_EQ(view.panels[4], "Match:  250 pts");
}

// With no match games the match is off, panel 4 is emptied and the status bar is resized once,
// while MatchPoints still takes the stored target.
TEST(ResumeMatchTest, AFinishedMatchIsOffWithItsPanelsEmptied) {
  testing_support::FakeTableView view;
  view.panels[4] = "Match:  100 pts";
  ScoreState s;
  s.MatchOn = true;
  s.CurrentScores.MatchTarget = 300;
  ResumeMatch(s, view);
  EXPECT_FALSE(s.MatchOn);
  EXPECT_EQ(s.MatchPoints, 300);
  EXPECT_EQ(view.panels[4], "");
  EXPECT_EQ(view.statusBarSizings, 1);

  s.CurrentScores.MatchTarget = 0;  // a record that never saw a match
  ResumeMatch(s, view);
  // A target of 0 falls back to 100.
  EXPECT_EQ(s.MatchPoints, 100);
}

// ---- Loading and storing ----

class ScoreStoreTest : public ::testing::Test {
 protected:
  // Every record from 1 to kPlayersFileRecords gets its number as its SinglePlayed count, so a
  // later read shows which record a load took or a save changed.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(players.Open(dir.filePath("players4.sav"), kPlayerRecordLength));
    for (int n = 1; n <= kPlayersFileRecords; ++n) {
      PlayerRecord p;
      p.Name = QString("Player %1").arg(n);
      p.Scores.SinglePlayed = static_cast<std::int16_t>(n);
      ASSERT_TRUE(players.Write(n, p.Encode()));
    }
    // The store keeps addresses, so the tests set CurrentPlayer and NetConnIndex afterwards and
    // each call sees the values of that moment.
    store.Player = &Player;
    store.CurrentPlayer = &CurrentPlayer;
    store.PlayersFile = &players;
    store.NetConnIndex = &NetConnIndex;
  }

  PlayerRecord OnDisk(int n) { return PlayerRecord::Decode(players.Read(n)); }

  QTemporaryDir dir;
  platform::RecordFile players;
  PlayerRecord Player;
  std::int16_t CurrentPlayer = 0;
  std::int16_t NetConnIndex = 0;
  ScoreStore store;
  ScoreState scores;
};

// Loading player 3 reads SinglePlayed 3; saving writes the whole in-memory Player, including the
// changed SoundOn, to record 3.
TEST_F(ScoreStoreTest, SavedScoresAreInThePlayerInMemoryAndOnDisk) {
  CurrentPlayer = 3;
  ASSERT_EQ(LoadScoreRec(scores, store), StoreResult::Stored);
  EXPECT_EQ(scores.CurrentScores.SinglePlayed, 3);
  Player.SoundOn = -1;  // a setting changed in memory goes with the record

  scores.GamePoints = 44;
  AddGameResult(scores, false, GameKind::Single);
  ASSERT_EQ(SaveScoreRec(scores, store), StoreResult::Stored);
  // The save also copies the scores into the in-memory player, so a later write of Player carries
  // them.
  EXPECT_EQ(Player.Scores, scores.CurrentScores);
  EXPECT_EQ(OnDisk(3), Player);

  // A later save of the player from memory keeps the new result.
  ASSERT_TRUE(players.Write(3, Player.Encode()));
  EXPECT_EQ(OnDisk(3).Scores.SingleWon, 1);
  EXPECT_EQ(OnDisk(3).Scores.BestWin, 44);
  // No other record was touched.
  EXPECT_EQ(OnDisk(2).Scores.SinglePlayed, 2);
  EXPECT_EQ(OnDisk(4).Scores.SinglePlayed, 4);
}

TEST_F(ScoreStoreTest, WithoutAPlayerNothingIsReadOrWritten) {
  // Flushing first makes the bytes read below include everything SetUp wrote.
  ASSERT_TRUE(players.Flush());
  const QByteArray before = [&] {
    QFile f(players.Path());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  scores.CurrentScores.SinglePlayed = 9;
  // Indexes 0, -1, 11 and 12 name no player, so both calls are skipped.
  for (std::int16_t bad : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{11}, std::int16_t{12}}) {
    CurrentPlayer = bad;
    EXPECT_EQ(SaveScoreRec(scores, store), StoreResult::Skipped) << bad;
    EXPECT_EQ(LoadScoreRec(scores, store), StoreResult::Skipped) << bad;
  }
  // A skipped load leaves the scores in memory as they were.
  EXPECT_EQ(scores.CurrentScores.SinglePlayed, 9);
  players.Flush();
  QFile f(players.Path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

// The net file holds two records and NetScoreRecNo picks the second; with a player and connection
// index of 1, load and save use that record and not the players file.
TEST_F(ScoreStoreTest, OnlineTheOpponentsRecordIsStoredAndTheOwnLeftAlone) {
  platform::RecordFile netFile;
  ASSERT_TRUE(netFile.Open(dir.filePath("Player 1.net"), kNetScoreRecordLength));
  ScoreRec first;
  first.OpponentName = QString("Heron").leftJustified(20);
  ScoreRec second;
  second.OpponentName = QString("Kestrel").leftJustified(20);
  second.SinglePlayed = 5;
  ASSERT_TRUE(netFile.Write(1, first.Encode()));
  ASSERT_TRUE(netFile.Write(2, second.Encode()));
  NetScoreFile net;
  net.File = &netFile;
  net.NetScoreRecNo = 2;
  store.Net = &net;
  CurrentPlayer = 1;
  NetConnIndex = 1;

  ASSERT_EQ(LoadScoreRec(scores, store), StoreResult::Stored);
  EXPECT_EQ(scores.CurrentScores.SinglePlayed, 5);
  scores.GamePoints = 31;
  AddGameResult(scores, true, GameKind::Single);
  ASSERT_EQ(SaveScoreRec(scores, store), StoreResult::Stored);
  EXPECT_EQ(net.NetScoreRec, scores.CurrentScores);
  EXPECT_EQ(ScoreRec::Decode(netFile.Read(2)), scores.CurrentScores);
  EXPECT_EQ(ScoreRec::Decode(netFile.Read(1)), first);
  // The player's own record still has SinglePlayed 1 from SetUp.
  EXPECT_EQ(OnDisk(1).Scores.SinglePlayed, 1);

  // No opponent's record, or no open file: nothing stored.
  net.NetScoreRecNo = 0;
  // Record number 0, a closed file and a null Net each make the save skip.
  EXPECT_EQ(SaveScoreRec(scores, store), StoreResult::Skipped);
  net.NetScoreRecNo = 2;
  netFile.Close();
  EXPECT_EQ(SaveScoreRec(scores, store), StoreResult::Skipped);
  store.Net = nullptr;
  EXPECT_EQ(SaveScoreRec(scores, store), StoreResult::Skipped);
}

// While the connection is being set up, the save goes to the player's own record in the players
// file.
TEST_F(ScoreStoreTest, WhileAConnectionIsBeingSetUpTheOwnRecordIsInForce) {
  CurrentPlayer = 2;
  NetConnIndex = kNetConnSettingUp;
  scores.CurrentScores.SingleWon = 7;
  ASSERT_EQ(SaveScoreRec(scores, store), StoreResult::Stored);
  EXPECT_EQ(OnDisk(2).Scores.SingleWon, 7);
}

}  // namespace
}  // namespace play
