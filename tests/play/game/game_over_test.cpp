/*
 * Tests GameOver, DeclareStalemate and the match and pile panel helpers against fakes: view,
 * sounds, UI, structures and an online FakeNetwork that records each call. Before each test the
 * fixture builds a temporary players file, loads record 1 as the current player and points the
 * ScoreStore at fixture members. Services() bundles these members by reference with a fixed clock,
 * so every Run reads and changes the same fixture state. Tests then check the labels, panels and
 * score fields in memory, the player and net records on disk, and the high score file.
 */
#include "play/game/game_over.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/recordfile.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "platform/wait.h"
#include "play/game/match_panel.h"
#include "play/records/high_scores.h"
#include "support/fake_sound_channel.h"
#include "support/fake_ui.h"
#include "table/busy_guard.h"
#include "table/fake_sound_effects.h"
#include "table/fake_table_view.h"

namespace play {
namespace {

using table::TableLabel;

// Online end-of-game hooks that record each call by name in calls, so tests can check both which
// calls were made and their order.
class FakeNetwork : public GameOverNetwork {
 public:
  explicit FakeNetwork(table::BusyGuard& guard) : guard_(guard) {}
  std::int16_t NetConnIndex() const override { return netConnIndex; }
  bool IsHost() const override { return host; }
  QString OpponentName() const override { return "Kestrel"; }
  // RS marks the stalemate reset exchange; tests check whether it comes before or after EG.
  void ExchangeStalemateReset() override { Note("RS"); }
  bool TransmitFinalMove() override {
    Note("transmit");
    // transmitSucceeds=false stands for a final move the peer never took, which should leave the
    // game unscored and still running.
    return transmitSucceeds;
  }
  void AcknowledgeFinalMove() override {
    Note("PC");
    // Zeroing the connection index here models the peer dropping during the acknowledgement, so
    // GameOver must cope with going offline mid-call.
    if (peerLostOnAcknowledge) netConnIndex = 0;
  }
  void AppendResultToChat(const QString& text) override {
    Note("chat");
    chat += text;
  }
  void SendEndGame(bool endMatch) override {
    Note(endMatch ? "EG endmatch" : "EG");
    // The stalemate flag is read at send time, so a test can tell whether StalemateDeclared was
    // set before EG went out; a null flag reads as false.
    stalemateWhenSent = stalemateFlag != nullptr && *stalemateFlag;
    // Hook that lets a test change the table while the host is still inside SendEndGame.
    if (onSendEndGame) onSendEndGame();
  }

  std::int16_t netConnIndex = 1;
  bool host = true;
  bool transmitSucceeds = true;
  bool peerLostOnAcknowledge = false;
  std::vector<QString> calls;
  QString chat;
  // Latches true if the guard allowed the table to be replaced during any recorded call; it is
  // never reset.
  bool tableReplaceableDuringCalls = false;
  // Set by GoOnline to point at scores.StalemateDeclared.
  const bool* stalemateFlag = nullptr;
  bool stalemateWhenSent = false;
  std::function<void()> onSendEndGame;

 private:
  // Every fake call passes through here, so both the call log and the guard check cover all of
  // them.
  void Note(const QString& call) {
    calls.push_back(call);
    if (guard_.MayReplaceTable()) tableReplaceableDuringCalls = true;
  }
  table::BusyGuard& guard_;
};

// Records each structure GameOver asks to show, in order, so a test can see the win display and
// the restore that follows it.
class FakeStructures : public table::StructureChoice {
 public:
  int CurrentStructure() const override { return structure; }
  void NextStructure(int value) override {
    structure = value;
    shown.push_back(value);
  }
  // Starting structure; a win that shows another structure is expected to restore this value
  // afterwards.
  int structure = 1000;
  std::vector<int> shown;
};

class GameOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh temporary directory, so player, net and high score files never leak
    // between tests.
    ASSERT_TRUE(dir.isValid());
    // A time scale of 0 lets GameOver's pauses pass without delay while their event handling still
    // runs, which the QTimer test depends on.
    wait.SetTimeScale(0);
    ASSERT_TRUE(players.Open(dir.filePath("players4.sav"), kPlayerRecordLength));
    for (int n = 1; n <= kPlayersFileRecords; ++n) {
      PlayerRecord p;
      // Names are padded to kNameWidth so that the encoded records have the fixed layout the file
      // expects.
      p.Name = QString("Player %1").arg(n).leftJustified(kNameWidth);
      ASSERT_TRUE(players.Write(n, p.Encode()));
    }
    ASSERT_TRUE(players.Flush());
    CurrentPlayer = 1;
    // Player is decoded from disk, so it matches record 1 exactly and OnDisk comparisons test only
    // what GameOver writes.
    Player = PlayerRecord::Decode(players.Read(1));
    // The store holds pointers into the fixture, so tests can change Player, CurrentPlayer or
    // netConnIndex after SetUp and GameOver will see it.
    store.Player = &Player;
    store.CurrentPlayer = &CurrentPlayer;
    store.PlayersFile = &players;
    store.NetConnIndex = &netConnIndex;

    // Every test starts with a game in progress on the local turn, with the clock running at 754
    // seconds.
    state.CurrentTurn = table::Turn::Local;
    state.TurnCount = 14;
    view.clockRunning = true;
    view.elapsedSeconds = 754;
  }

  GameOverServices Services() {
    // Positional aggregate init: the order must match GameOverServices' declared members, and
    // "/app/" and the temp dir form the sound and data paths.
    GameOverServices s{piles, state, scores, store,   view,       sfx,     sound,
                       wait,  ui,    guard,  SoundOn, PlayerName, "/app/", dir.path() + "/"};
    // null unless GoOnline ran, which keeps the default fixture offline.
    s.network = network.get();
    s.structures = &structures;
    // Fixed clock so the PlayedOn day in the high score entry is deterministic.
    s.now = [] { return QDateTime(QDate(2026, 12, 9), QTime(15, 30, 12)); };
    return s;
  }

  // Each call builds a new FakeNetwork with an empty call log and sets the fake's index and the
  // store's copy to the same value.
  void GoOnline(std::int16_t index = 1) {
    network = std::make_unique<FakeNetwork>(guard);
    network->netConnIndex = index;
    netConnIndex = index;
    network->stalemateFlag = &scores.StalemateDeclared;
  }

  void SetSide(int side, int reserve, int stock, int waste) {
    piles.ReserveCount[static_cast<std::size_t>(side)] = static_cast<std::int16_t>(reserve);
    piles.StockCount[static_cast<std::size_t>(side)] = static_cast<std::int16_t>(stock);
    piles.WasteCount[static_cast<std::size_t>(side)] = static_cast<std::int16_t>(waste);
  }

  // GameOver can rewrite winner, for example when a stalemate is settled on the count; returning
  // it lets tests check the settled side.
  std::int16_t Run(std::int16_t winner) {
    GameOverServices s = Services();
    GameOver(s, winner);
    return winner;
  }

  QString HighScorePath() const { return dir.filePath("highscore.sav"); }
  HighScoreRecord HighScore(int place) const {
    platform::RecordFile f;
    // Opened read-only; if the file is missing a default record comes back, so tests still fail
    // cleanly when no high score was written.
    if (!f.Open(HighScorePath(), kHighScoreRecordLength, true)) return {};
    return HighScoreRecord::Decode(f.Read(place));
  }
  PlayerRecord OnDisk(int n) const {
    platform::RecordFile f;
    if (!f.Open(dir.filePath("players4.sav"), kPlayerRecordLength, true)) return {};
    return PlayerRecord::Decode(f.Read(n));
  }

  QTemporaryDir dir;
  table::PileArrays piles;
  play::PlayState state;
  ScoreState scores;
  platform::RecordFile players;
  PlayerRecord Player;
  std::int16_t CurrentPlayer = 0;
  std::int16_t netConnIndex = 0;
  ScoreStore store;
  testing_support::FakeTableView view;
  testing_support::FakeSoundEffects sfx;
  platform::FakeSoundChannel sound;
  platform::WaitService wait;
  platform::FakeUi ui;
  table::BusyGuard guard;
  bool SoundOn = true;
  QString PlayerName = "Ann";
  std::unique_ptr<FakeNetwork> network;
  FakeStructures structures;
};

// ---- Scoring and the announcement ----

TEST_F(GameOverTest, LocalWinScoresThirtyPlusTheLosersCards) {
  // Reserve cards are worth two points each: 30 + (10 + 2) stock/waste + 5 × 2 reserve = 52.
  SetSide(0, 0, 0, 0);
  SetSide(1, 5, 10, 2);
  EXPECT_EQ(Run(kLocalSideWins), kLocalSideWins);

  EXPECT_EQ(scores.GamePoints, 52);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "You WON!");
  EXPECT_EQ(view.Label(TableLabel::lblMessage),
            "Your score is:\r\n"
            "30 points for the win\r\n"
            " 12 pts for your opponent's Stock/Waste\r\n"
            " 10 pts for your opponent's Reserve\r\n"
            "\r\n"
            "Total Score:  52");
  EXPECT_EQ(state.Message, view.Label(TableLabel::lblMessage));
  // Panels 2 and 3 show each side's cards left: 0 for the winner and 5 + 10 + 2 = 17 for the
  // loser.
  EXPECT_EQ(view.panels[2], " 0");
  EXPECT_EQ(view.panels[3], " 17");
}

TEST_F(GameOverTest, OpponentWinNamesTheComputerAndCountsTheLocalCards) {
  // Opponent wins on the local side's cards: 30 + (3 + 4) + 1 × 2 = 39.
  SetSide(0, 1, 3, 4);
  EXPECT_EQ(Run(kOpponentWins), kOpponentWins);
  EXPECT_EQ(scores.GamePoints, 39);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "I'm the WINNER!");
  EXPECT_EQ(view.Label(TableLabel::lblMessage),
            "Your opponent's score is:\r\n"
            "30 points for the win\r\n"
            " 7 pts for your Stock/Waste\r\n"
            " 2 pts for your Reserve\r\n"
            "\r\n"
            "Total Score:  39");
}

TEST_F(GameOverTest, AWinPlaysTheWinSoundAndShowsItsStructureForAWhile) {
  // Structure 1002 is expected first and 1003 after it, because the display goes back to whatever
  // structure was current.
  structures.structure = 1003;
  SetSide(1, 0, 1, 0);
  Run(kLocalSideWins);
  EXPECT_EQ(sound.played, std::vector<QString>{"/app/Data/win.wav"});
  EXPECT_TRUE(sfx.effects.empty());
  EXPECT_EQ(structures.shown, (std::vector<int>{1002, 1003}));
}

TEST_F(GameOverTest, ALossPlaysEffectNine) {
  Run(kOpponentWins);
  EXPECT_EQ(sfx.effects, std::vector<int>{9});
  EXPECT_TRUE(sound.played.empty());
  EXPECT_TRUE(structures.shown.empty());
}

TEST_F(GameOverTest, WithSoundsOffNothingPlaysButTheWinStructureStillShows) {
  SoundOn = false;
  Run(kLocalSideWins);
  Run(kOpponentWins);
  EXPECT_TRUE(sound.played.empty());
  EXPECT_TRUE(sfx.effects.empty());
  // Only the win changes structures: 1002 is shown, then 1000 is restored. The loss in the second
  // run shows nothing.
  EXPECT_EQ(structures.shown, (std::vector<int>{1002, 1000}));
}

TEST_F(GameOverTest, StalemateWonOnTheCountGivesTheDifference) {
  // Stalemate counts also double the reserve: 2 × 2 + 3 + 4 = 11 and 1 × 2 + 8 + 6 = 16. Fewer
  // cards wins, and the score is the difference, 5.
  SetSide(0, 2, 3, 4);  // 11
  SetSide(1, 1, 8, 6);  // 16
  scores.StalemateDeclared = true;
  EXPECT_EQ(Run(kNobodyWins), kLocalSideWins);
  EXPECT_EQ(scores.GamePoints, 5);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "You WON!\r\n- STALEMATE Declared -");
  EXPECT_EQ(view.Label(TableLabel::lblMessage),
            "Your points: 11\r\n"
            "Opponent's: 16\r\n"
            "16 - 11 =\r\n"
            "Stalemate points awarded:\r\n"
            "Total Score:  5");
  EXPECT_TRUE(sound.played.empty());
  EXPECT_TRUE(sfx.effects.empty());
  EXPECT_TRUE(structures.shown.empty());
  // The declaration is consumed once it has been scored, so it cannot carry over into the next
  // game.
  EXPECT_FALSE(scores.StalemateDeclared);
  EXPECT_EQ(scores.CurrentScores.SingleWon, 1);
  EXPECT_EQ(HighScore(1).Points, 5);
}

TEST_F(GameOverTest, EqualStalemateCountsScoreNothing) {
  // 1 × 2 + 2 + 3 = 7 against 2 × 2 + 1 + 2 = 7. A tie resets GamePoints from 44 to 0 but counts
  // no game.
  SetSide(0, 1, 2, 3);  // 7
  SetSide(1, 2, 1, 2);  // 7
  scores.StalemateDeclared = true;
  scores.MatchOn = true;
  scores.GamePoints = 44;
  const ScoreRec before = scores.CurrentScores;
  EXPECT_EQ(Run(kNobodyWins), kNobodyWins);
  EXPECT_EQ(scores.GamePoints, 0);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "NOBODY is the WINNER!\r\n- STALEMATE Declared -");
  EXPECT_EQ(view.Label(TableLabel::lblMessage),
            "Your points: 7\r\n"
            "Opponent's: 7\r\n"
            "7 - 7 =\r\n"
            "Stalemate points awarded:\r\n"
            "Total Score:  0\r\n"
            "Nobody won this Stalemate. Points were equal.");
  // A tie leaves the in-memory and on-disk scores unchanged, writes no high score file and keeps
  // the match running.
  EXPECT_EQ(scores.CurrentScores, before);
  EXPECT_EQ(OnDisk(1).Scores, ScoreRec{});
  EXPECT_FALSE(QFile::exists(HighScorePath()));
  EXPECT_TRUE(sound.played.empty());
  EXPECT_TRUE(sfx.effects.empty());
  EXPECT_TRUE(scores.MatchOn);
  EXPECT_TRUE(state.GameEnded);
}

// ---- The table afterwards ----

TEST_F(GameOverTest, TheTableEndsTheGame) {
  state.ComputerThinking = true;
  state.AbortComputerTurn = true;
  // Sets a pre-end table state that GameOver must reverse: Deal hidden, the opponent's turn marker
  // shown and a card frame rimmed.
  view.images[table::TableImage::cmdDeal] = false;
  view.images[table::TableImage::imgTurnOpponent] = true;
  view.cardFrameStyles[3] = 1;  // the computer's last load, onto the player's Waste
  Run(kOpponentWins);
  EXPECT_EQ(state.CurrentTurn, table::Turn::None);
  EXPECT_EQ(state.TurnCount, 0);
  EXPECT_TRUE(state.GameEnded);
  EXPECT_FALSE(state.ComputerThinking);
  EXPECT_FALSE(state.AbortComputerTurn);
  EXPECT_FALSE(view.clockRunning);
  EXPECT_FALSE(view.pilesEnabled);
  EXPECT_TRUE(view.logoShown);
  EXPECT_TRUE(view.images[table::TableImage::cmdDeal]);
  EXPECT_FALSE(view.images[table::TableImage::cmdDone]);
  EXPECT_FALSE(view.images[table::TableImage::imgIcon]);
  EXPECT_FALSE(view.labelsVisible[TableLabel::lblWAIT]);
  EXPECT_FALSE(view.images[table::TableImage::imgTurnOpponent]) << "no turn marker under the logo";
  EXPECT_EQ(view.cardFrameStyles[3], 0) << "the rim of the last load goes";
  // The guard must be released once GameOver returns; otherwise later New or Load commands would
  // stay blocked.
  EXPECT_TRUE(guard.MayReplaceTable());
}

TEST_F(GameOverTest, CommandsThatReplaceTheTableAreRefusedWhileItsPausesRun) {
  bool replaceable = true;
  bool ran = false;
  // A zero-delay timer only fires if GameOver processes events during its pauses; ASSERT_TRUE(ran)
  // proves that happened.
  QTimer::singleShot(0, [&] {
    ran = true;
    replaceable = guard.MayReplaceTable();
  });
  Run(kLocalSideWins);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(replaceable);
}

// ---- Counting the game ----

TEST_F(GameOverTest, TheScoreIsStoredThroughThePlayerRecordInMemory) {
  SetSide(1, 5, 10, 2);
  // Changing a non-score field in memory shows that the whole in-memory record is written to disk,
  // not only its scores.
  Player.SoundOn = -1;
  Run(kLocalSideWins);
  EXPECT_EQ(scores.CurrentScores.SinglePlayed, 1);
  EXPECT_EQ(scores.CurrentScores.SingleWon, 1);
  EXPECT_EQ(scores.CurrentScores.BestWin, 52);
  EXPECT_EQ(Player.Scores, scores.CurrentScores);
  EXPECT_EQ(OnDisk(1), Player);
  // Only the current player's record is written; record 2 must stay blank.
  EXPECT_EQ(OnDisk(2).Scores, ScoreRec{});
}

TEST_F(GameOverTest, WithoutAPlayerTheStoreIsSkippedAndTheHighScoreStillEntered) {
  // Player number 0 means no current player, so no player record is updated.
  CurrentPlayer = 0;
  SetSide(1, 0, 0, 1);
  Run(kLocalSideWins);
  for (int n = 1; n <= kPlayersFileRecords; ++n) EXPECT_EQ(OnDisk(n).Scores, ScoreRec{}) << n;
  // 30 + 1 waste card = 31.
  EXPECT_EQ(HighScore(1).Points, 31);
}

TEST_F(GameOverTest, TheHighScoreEntryCarriesTheDayTheWinnerAndTheClock) {
  // 90061 seconds is more than 24 hours, which checks that GameTime keeps days and does not wrap.
  view.elapsedSeconds = 90061;  // over a day
  SetSide(1, 1, 1, 1);
  Run(kLocalSideWins);
  const HighScoreRecord e = HighScore(1);
  // PlayedOn counts days from 1899-12-30, so it comes from the fixed clock date.
  EXPECT_EQ(e.PlayedOn, static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 9))));
  EXPECT_EQ(e.WinnerName, QString("Ann").leftJustified(20));
  // 30 + (1 + 1) + 1 × 2 = 34.
  EXPECT_EQ(e.Points, 34);
  EXPECT_EQ(GameTimeSeconds(e.GameTime), 90061);

  view.elapsedSeconds = 60;
  // The second run scores 30 with all local piles empty; being lower than 34, it goes into place 2
  // under the offline opponent's name.
  Run(kOpponentWins);  // 30 points, goes below
  EXPECT_EQ(HighScore(2).WinnerName, QString("Marrowdale").leftJustified(20));
  EXPECT_EQ(GameTimeSeconds(HighScore(2).GameTime), 60);
}

// ---- Matches ----

TEST_F(GameOverTest, TheGameThatReachesTheMatchPointsCompletesTheMatch) {
  scores.MatchOn = true;
  scores.MatchPoints = 100;
  // MatchTarget and MatchPoints are both set because the match check reads the target and may
  // reset both.
  scores.CurrentScores.MatchTarget = 100;
  scores.CurrentScores.MatchInProgress = 1;
  scores.CurrentScores.MatchGames = 2;
  scores.CurrentScores.MatchWins = 1;
  scores.CurrentScores.OppMatchWins = 1;
  scores.CurrentScores.MatchScore = 70;
  scores.CurrentScores.OppMatchScore = 40;
  SetSide(1, 0, 0, 0);
  // 70 + 30 reaches the 100 target. Games go 2 → 3 and wins 1 → 2, giving " 3 (2 / 1)".
  Run(kLocalSideWins);  // 30 points: 100
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "Match Complete!!!\r\nYou're the winner!");
  EXPECT_FALSE(scores.MatchOn);
  // A completed match turns MatchOn off and leaves MatchComplete false.
  EXPECT_FALSE(scores.MatchComplete);
  EXPECT_EQ(view.panels[4], "* MATCH COMPLETE! *  100 pts");
  EXPECT_EQ(view.panels[5], " 3 (2 / 1)");
  EXPECT_EQ(view.panels[6], " 100");
  EXPECT_EQ(view.panels[7], " 40");
  EXPECT_EQ(scores.CurrentScores.MatchesWon, 1);
  EXPECT_EQ(scores.CurrentScores.MatchInProgress, 0);
  // Match games are not counted as single games.
  EXPECT_EQ(scores.CurrentScores.SinglePlayed, 0);
  EXPECT_EQ(OnDisk(1).Scores, scores.CurrentScores);
}

TEST_F(GameOverTest, TheOpponentCompletingTheMatchIsAnnounced) {
  scores.MatchOn = true;
  // 40 + 30 = 70, which passes the target of 62 for the opponent.
  scores.MatchPoints = 62;
  scores.CurrentScores.MatchTarget = 62;
  scores.CurrentScores.OppMatchScore = 40;
  Run(kOpponentWins);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "Match Complete!!!\r\nYour Opponent is the winner!");
  EXPECT_FALSE(scores.MatchOn);
  EXPECT_EQ(scores.CurrentScores.MatchesWon, 0);
  EXPECT_EQ(scores.CurrentScores.MatchesPlayed, 1);
}

TEST_F(GameOverTest, AMatchGameShortOfTheTargetKeepsTheMatchOn) {
  scores.MatchOn = true;
  scores.MatchPoints = 500;
  scores.CurrentScores.MatchTarget = 500;
  Run(kLocalSideWins);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "You WON!");
  EXPECT_TRUE(scores.MatchOn);
  // Short of the target, panel 4 keeps the plain "Match:" wording and MatchInProgress stays 1.
  EXPECT_EQ(view.panels[4], "Match:  500 pts");
  EXPECT_EQ(view.panels[5], " 1 (1 / 0)");
  EXPECT_EQ(scores.CurrentScores.MatchInProgress, 1);
}

TEST(MatchPanelsTest, ATargetOutsideTheRangeShowsAndBecomesOneHundred) {
  testing_support::FakeTableView view;
  ScoreState scores;
  scores.MatchPoints = 40;
  scores.CurrentScores.MatchTarget = 40;
  scores.CurrentScores.MatchGames = 7;
  scores.CurrentScores.MatchWins = 4;
  scores.CurrentScores.OppMatchWins = 3;
  scores.CurrentScores.MatchScore = 85;
  scores.CurrentScores.OppMatchScore = 61;
  // Called directly without GameOver, this checks only the panel text, the range correction and
  // the tooltips.
  CheckMatchComplete(scores, view);
  EXPECT_EQ(view.panels[4], "Match:  100 pts");
  EXPECT_EQ(view.panels[5], " 7 (4 / 3)");
  EXPECT_EQ(view.panels[6], " 85");
  EXPECT_EQ(view.panels[7], " 61");
  EXPECT_EQ(scores.MatchPoints, 100);
  EXPECT_EQ(scores.CurrentScores.MatchTarget, 100);
  // The status bar should be resized exactly once per panel update.
  EXPECT_EQ(view.statusBarSizings, 1);
  EXPECT_EQ(view.panelToolTips[4], "Match Points to reach");
  EXPECT_EQ(view.panelToolTips[5], "Games played this Match (Player Wins/Opponent Wins)");
  EXPECT_EQ(view.panelToolTips[6], "Your Match Points");
  EXPECT_EQ(view.panelToolTips[7], "Opponent's Match Points");

  // Passing false hides the match panels by clearing both the text and the tooltips.
  ShowMatchPoints(view, false);
  for (int panel = 4; panel <= 7; ++panel) {
    EXPECT_EQ(view.panels[panel], "") << panel;
    EXPECT_EQ(view.panelToolTips[panel], "") << panel;
  }
}

TEST(PileCountsTest, EachSidesCardsLeftWithALeadingBlank) {
  testing_support::FakeTableView view;
  table::PileArrays piles;
  piles.ReserveCount = {13, 2};
  piles.StockCount = {30, 0};
  piles.WasteCount = {5, 0};
  ShowPileCounts(piles, view);
  // 13 + 30 + 5 = 48 for side 0 and 2 for side 1, each with a leading blank.
  EXPECT_EQ(view.panels[2], " 48");
  EXPECT_EQ(view.panels[3], " 2");
}

// ---- Online ----

TEST_F(GameOverTest, OnlineTheFinalLocalMoveIsSentBeforeScoring) {
  GoOnline();
  // 30 + 1 × 2 = 32, as the chat text shows.
  SetSide(1, 1, 0, 0);
  Run(kLocalSideWins);
  EXPECT_EQ(network->calls, (std::vector<QString>{"transmit", "chat"}));
  // The network calls run while the guard still refuses table replacement.
  EXPECT_FALSE(network->tableReplaceableDuringCalls);
  EXPECT_EQ(network->chat,
            "\r\nMD: Your score is:\r\n30 points for the win\r\n 0 pts for your opponent's Stock/Waste\r\n"
            " 2 pts for your opponent's Reserve\r\n\r\nTotal Score:  32");
  // Online, Deal stays hidden after the game; compare the peer-lost test, where the table goes
  // offline and Deal shows.
  EXPECT_FALSE(view.images[table::TableImage::cmdDeal]);
  EXPECT_EQ(HighScore(1).WinnerName, QString("Ann").leftJustified(20));
}

TEST_F(GameOverTest, OnlineAFinalMoveThePeerNeverTookScoresNothing) {
  GoOnline();
  network->transmitSucceeds = false;
  scores.GamePoints = 12;
  Run(kLocalSideWins);
  EXPECT_EQ(network->calls, std::vector<QString>{"transmit"});
  EXPECT_EQ(scores.GamePoints, 12);
  EXPECT_EQ(scores.CurrentScores, ScoreRec{});
  // A failed transmit leaves everything as it was: points, turn and guard unchanged, and no high
  // score file.
  EXPECT_FALSE(state.GameEnded);
  EXPECT_EQ(state.CurrentTurn, table::Turn::Local);
  EXPECT_FALSE(QFile::exists(HighScorePath()));
  EXPECT_TRUE(guard.MayReplaceTable());
}

TEST_F(GameOverTest, OnlineThePeersWinningMoveIsAcknowledgedAndItsNameShown) {
  GoOnline();
  state.CurrentTurn = table::Turn::Opponent;
  Run(kOpponentWins);
  // The peer made the final move, so it is acknowledged first, and the win is credited to the
  // peer's name.
  EXPECT_EQ(network->calls.front(), "PC");
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "Kestrel is the WINNER!");
  EXPECT_EQ(HighScore(1).WinnerName, QString("Kestrel").leftJustified(20));
}

TEST_F(GameOverTest, APeerLostDuringTheEndStillWinsByNameAndTheTableGoesOffline) {
  GoOnline();
  network->peerLostOnAcknowledge = true;
  state.CurrentTurn = table::Turn::Opponent;
  Run(kOpponentWins);
  EXPECT_EQ(network->calls, std::vector<QString>{"PC"});
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "Kestrel is the WINNER!");
  EXPECT_EQ(HighScore(1).WinnerName, QString("Kestrel").leftJustified(20));
  EXPECT_TRUE(view.images[table::TableImage::cmdDeal]);
  // The opponent's record may no longer be the one in force: not counted.
  EXPECT_EQ(scores.CurrentScores, ScoreRec{});
  EXPECT_EQ(OnDisk(1).Scores, ScoreRec{});
  EXPECT_TRUE(state.GameEnded);
}

TEST_F(GameOverTest, OnlineStalemateExchangesTheResetAndTellsTheChat) {
  GoOnline();
  SetSide(0, 0, 2, 0);
  SetSide(1, 0, 5, 0);
  scores.StalemateDeclared = true;
  Run(kNobodyWins);
  // The stalemate reset comes before the chat message, and the chat copy gets the host-declared
  // prefix that the table label lacks.
  EXPECT_EQ(network->calls.front(), "RS");
  EXPECT_TRUE(network->chat.startsWith("\r\nMD: *Host declared STALEMATE* \r\nYour points: 2\r\n"));
  EXPECT_TRUE(view.Label(TableLabel::lblMessage).startsWith("Your points: 2\r\n"));
}

TEST_F(GameOverTest, OnlineTheOpponentsRecordIsStoredOrSkipped) {
  GoOnline();
  platform::RecordFile netFile;
  // The net file holds one record per opponent; store.Net directs the result there instead of into
  // the player's record.
  ASSERT_TRUE(netFile.Open(dir.filePath("Ann.net"), kNetScoreRecordLength));
  ScoreRec kestrel;
  kestrel.OpponentName = QString("Kestrel").leftJustified(20);
  ASSERT_TRUE(netFile.Write(1, kestrel.Encode()));
  NetScoreFile net;
  net.File = &netFile;
  net.NetScoreRecNo = 1;
  store.Net = &net;
  scores.CurrentScores = kestrel;

  Run(kLocalSideWins);
  // The win goes into the opponent's net record, and the player record on disk stays blank.
  EXPECT_EQ(ScoreRec::Decode(netFile.Read(1)).SingleWon, 1);
  EXPECT_EQ(OnDisk(1).Scores, ScoreRec{});

  // No opponent's record: nothing stored, the high score still entered.
  net.NetScoreRecNo = 0;
  // The first Run ended the game and set the turn to None, so the local turn is restored before
  // playing again.
  state.CurrentTurn = table::Turn::Local;
  Run(kLocalSideWins);
  EXPECT_EQ(ScoreRec::Decode(netFile.Read(1)).SingleWon, 1);
  // A net record number of 0 skips the store; the 30-point high score still goes in, in place 2
  // below the earlier 30.
  EXPECT_EQ(HighScore(2).Points, 30);
}

// ---- Declaring a stalemate ----

TEST_F(GameOverTest, DeclaringWithoutAGameIsRefused) {
  // With no turn in play there is no game, so only an exclamation box appears and nothing ends.
  state.CurrentTurn = table::Turn::None;
  GameOverServices s = Services();
  DeclareStalemate(s);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There isn't an ongoing game.");
  EXPECT_EQ(ui.boxes[0].title, "Stalemate");
  EXPECT_EQ(ui.boxes[0].icon(), platform::vbExclamation);
  EXPECT_FALSE(state.GameEnded);
}

TEST_F(GameOverTest, AnsweringNoLeavesTheGameOn) {
  ui.QueueAnswer(platform::vbNo);
  GameOverServices s = Services();
  DeclareStalemate(s);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Did you want to end this game\r\nand declare a Stalemate?");
  EXPECT_EQ(ui.boxes[0].title, "- STALEMATE -");
  EXPECT_EQ(ui.boxes[0].buttons(), platform::vbYesNo);
  EXPECT_FALSE(scores.StalemateDeclared);
  EXPECT_FALSE(state.GameEnded);
  EXPECT_EQ(state.CurrentTurn, table::Turn::Local);
}

// Ends the game on the table while the question is open, as the peer's
// final move or its end of the game could.
class GameEndingUi : public platform::FakeUi {
 public:
  explicit GameEndingUi(play::PlayState& state) : state_(state) {}
  int MsgBox(const QString& text, int style, const QString& title) override {
    // Ends the game before returning the queued answer, as if a network event had arrived while
    // the box was open.
    state_.CurrentTurn = table::Turn::None;
    return FakeUi::MsgBox(text, style, title);
  }

 private:
  play::PlayState& state_;
};

TEST_F(GameOverTest, AGameThatEndedWhileTheQuestionWasOpenIsNotEndedAgain) {
  GameEndingUi endingUi(state);
  GameOverServices s = Services();
  // Rebuilt only to swap in endingUi; members left out (network, structures, now) take their
  // defaults.
  GameOverServices withUi{s.piles, s.state,  s.scores, s.store,   s.view,       s.sfx,     s.sound,
                          s.wait,  endingUi, s.guard,  s.SoundOn, s.PlayerName, s.AppPath, s.DataPath};
  DeclareStalemate(withUi);
  EXPECT_EQ(endingUi.boxes.size(), 1u);
  // DeclareStalemate checks the turn again after the box, so it ends nothing and writes no high
  // score.
  EXPECT_FALSE(scores.StalemateDeclared);
  EXPECT_FALSE(state.GameEnded);
  EXPECT_FALSE(QFile::exists(HighScorePath()));
}

TEST_F(GameOverTest, AnsweringYesEndsTheGameByTheCount) {
  // 1 against 3 × 2 = 6, so the local side wins by 5.
  SetSide(0, 0, 1, 0);
  SetSide(1, 3, 0, 0);
  ui.QueueAnswer(platform::vbYes);
  GameOverServices s = Services();
  DeclareStalemate(s);
  EXPECT_TRUE(state.GameEnded);
  EXPECT_EQ(scores.GamePoints, 5);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "You WON!\r\n- STALEMATE Declared -");
  EXPECT_FALSE(scores.StalemateDeclared);
}

TEST_F(GameOverTest, TheHostTellsThePeerBeforeEndingTheGame) {
  GoOnline();
  GameOverServices s = Services();
  DeclareStalemate(s);
  ASSERT_GE(network->calls.size(), 2u);
  // The host sends EG with the stalemate flag already set, then exchanges RS.
  EXPECT_EQ(network->calls[0], "EG");
  EXPECT_TRUE(network->stalemateWhenSent);
  EXPECT_EQ(network->calls[1], "RS");

  GoOnline();
  // A non-host sends no EG and starts straight with the RS exchange.
  network->host = false;
  state.CurrentTurn = table::Turn::Local;
  state.GameEnded = false;
  GameOverServices remote = Services();
  DeclareStalemate(remote);
  EXPECT_EQ(network->calls.front(), "RS");

  // The peer leaves while the host waits for its answer: the connection's
  // end has cleared the table, and no game is ended on it.
  GoOnline();
  state.CurrentTurn = table::Turn::Local;
  state.GameEnded = false;
  // The peer's departure happens inside SendEndGame: the connection drops and the table is cleared
  // before the host gets a reply.
  network->onSendEndGame = [this] {
    network->netConnIndex = 0;
    state.CurrentTurn = table::Turn::None;
  };
  // Set in advance so the test can show the quit message survives, meaning GameOver did not run.
  view.SetLabel(TableLabel::lblTurn, "Kestrel quit the game.");
  GameOverServices left = Services();
  DeclareStalemate(left);
  EXPECT_EQ(network->calls, std::vector<QString>{"EG"});
  EXPECT_FALSE(state.GameEnded);
  EXPECT_FALSE(scores.StalemateDeclared);
  EXPECT_EQ(view.Label(TableLabel::lblTurn), "Kestrel quit the game.");
}

}  // namespace
}  // namespace play
