/*
 * Tests starting a new game: NewGame, the Deal button's cmdDeal_Click, the sample game counter and
 * the online opening answers. The fixture opens a real saved-games file and a settings store in a
 * temporary home, and records the deal's and game's calls through FakeGame, FakeTutorial and a
 * fake table view and sound. It then wires all of these into NewGameServices s. Each test calls
 * NewGame(s) or cmdDeal_Click(s) and checks the shared PlayState, the piles, the view's labels and
 * images, the stored Tip Number and the records written. Online starts swap in a BrokenExchange as
 * s.network and must set it back to null before it goes out of scope.
 */
#include "play/game/new_game.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/wait.h"
#include "play/faces/network_play.h"
#include "play/move_rig.h"
#include "play/program_on_fakes.h"
#include "play/state/net_state.h"
#include "play/state/utilities.h"
#include "support/fake_ui.h"
#include "support/temp_home.h"
#include "table/busy_guard.h"
#include "table/fake_sound_effects.h"
#include "table/fake_table_view.h"

namespace play {
namespace {

using table::TableImage;
using table::TableLabel;

// The deal's, the records' and the new game's calls into the rest of the
// game, recorded.
class FakeGame : public table::DealHooks, public SavedGameHooks, public NewGameHooks {
 public:
  // Keeps the fixture's PlayState by reference, so ComputerTurn and ShowTutorialNext can read and
  // change the same state NewGame works on.
  explicit FakeGame(play::PlayState& state) : state_(state) {}
  // Ignores its argument and returns firstPlayer, so each test picks who moves first.
  table::Turn WhoGoesFirst(int) override { return firstPlayer; }
  void WhoseTurn() override {}
  void SaveGameRecord() override { ++gameRecords; }
  void ClearTable() override {}
  void RedrawTable() override { ++redraws; }
  void ShowPileCounts() override {}
  void CheckMatchComplete() override {}
  void ShowMatchPoints(bool) override {}
  void SaveScoreRec() override {}
  // Setting TutorialContinue here lets the tutorial deal go on without a real Next click.
  void ShowTutorialNext() override { state_.TutorialContinue = true; }
  // Snapshots ComputerThinking and AbortComputerTurn as they stand when the deal hands over to the
  // computer. It then runs the test's hook, which tests use to hand the turn back, to request
  // exit, or to start a nested deal.
  void ComputerTurn() override {
    ++computerTurns;
    thinkingDuringTurn = state_.ComputerThinking;
    abortSeenByTurn = state_.AbortComputerTurn;
    if (onComputerTurn) onComputerTurn();
  }
  // Counted so tests can tell whether the Deal button finished its top-level command itself.
  void FinishTopLevelCommand() override { ++finishes; }

  table::Turn firstPlayer = table::Turn::Local;
  int gameRecords = 0, computerTurns = 0, finishes = 0, redraws = 0;
  // abortSeenByTurn starts true, so reading false proves a computer turn ran and saw the flag
  // already cleared.
  bool thinkingDuringTurn = false, abortSeenByTurn = true;
  std::function<void()> onComputerTurn;

 private:
  play::PlayState& state_;
};

// tipText starts as "Click Deal.", so the tutorial test can check that appended text follows it.
class FakeTutorial : public NewGameTutorial {
 public:
  void AppendTipText(const QString& text) override { tipText += text; }
  void HidePointingHand() override { handHidden = true; }
  QString tipText = "Click Deal.";
  bool handHidden = false;
};

class NewGameTest : public ::testing::Test {
 protected:
  // Each test gets an open saved-games file with no temporary moves left in it. The ASSERT stops
  // the test at once if the file cannot be opened.
  void SetUp() override {
    ASSERT_TRUE(OpenSavedGamesFile(saved, home.Path() + "/"));
    ClearTempMoves(saved, true, home.Path() + "/", ui);
    wait.SetTimeScale(0);
  }

  // The sample game counter lives in settings under "Tip Number". TipNumber answers "(none)" when
  // nothing was stored, which tests use to show that a deal left the counter alone.
  void StoreTipNumber(const QString& text) { settings.SaveSetting("Brackwell", "Marrowdale4", "Tip Number", text); }
  QString TipNumber() const { return settings.GetSetting("Brackwell", "Marrowdale4", "Tip Number", "(none)"); }

  TempHome home;
  platform::SettingsStore settings{home.ConfigHome()};
  table::PileArrays piles;
  play::PlayState state;
  testing_support::FakeTableView view;
  testing_support::FakeSoundEffects sfx;
  platform::WaitService wait;
  platform::FakeUi ui;
  table::BusyGuard guard;
  SavedGames saved;
  ScoreRec scores;
  bool matchOn = false;
  std::int16_t matchPoints = 100;
  SampleGames sample;
  FakeGame game{state};
  FakeTutorial tutorial;
  // A fixed seed makes every shuffle the same on each run, so dealt tables can be compared.
  table::RandomSource random = table::SeededRandom(11);
  QString playerName = "Ann";
  std::int16_t firstPlayerRule = 0;
  bool stalemateDeclared = false;
  NetState net;
  // Declared after every member it refers to, so those members are already built when the
  // references bind.
  SavedGameServices savedServices{
      piles, state, saved, {scores, matchOn, matchPoints}, sample.SampleGameNumber, view, guard, ui, wait, game};
  // network is null, so the game starts offline. The tutorial and stalemate flag are passed by
  // pointer, so NewGame can reset the flag the test set.
  NewGameServices s{table::DealServices{piles, state, view, sfx, wait, ui, game},
                    savedServices,
                    guard,
                    settings,
                    sample,
                    random,
                    QString(MARROWDALE_SOURCE_DIR) + "/",
                    playerName,
                    firstPlayerRule,
                    game,
                    net,
                    nullptr,
                    &tutorial,
                    &stalemateDeclared};
};

TEST_F(NewGameTest, HumanFirstDealsAndWritesTheFirstMoveRecord) {
  // Both flags are set beforehand to show that NewGame clears what a previous game left behind.
  state.AbortComputerTurn = true;  // left over from the game before
  stalemateDeclared = true;
  const NewGameResult result = NewGame(s);

  EXPECT_EQ(result, NewGameResult::Started);
  EXPECT_EQ(state.CurrentTurn, table::Turn::Local);
  EXPECT_FALSE(state.GameEnded);
  EXPECT_FALSE(state.ComputerThinking);
  EXPECT_FALSE(state.AbortComputerTurn);
  EXPECT_FALSE(stalemateDeclared);
  EXPECT_EQ(state.TempMoveNumber, 1);
  EXPECT_TRUE(view.images[TableImage::imgTurnPlayer]);
  EXPECT_FALSE(view.images[TableImage::cmdDeal]);
  EXPECT_EQ(game.computerTurns, 0);
  // Move record 1 holds the dealt table.
  const SavedGameRecord first = SavedGameRecord::Decode(saved.MoveFile.Read(1));
  EXPECT_EQ(first.CurrentTurn, table::Turn::Local);
  // Zero because this was not a sample deal.
  EXPECT_EQ(sample.SampleGameNumber, 0);
}

TEST_F(NewGameTest, ComputerFirstPlaysItsTurnAndEmptiesAnUntouchedFirstPlayerMessage) {
  game.firstPlayer = table::Turn::Opponent;
  state.AbortComputerTurn = true;
  // Stands in for a finished computer turn by handing the turn back to the player.
  game.onComputerTurn = [&] { state.CurrentTurn = table::Turn::Local; };
  // The preset message is untouched by this turn, so NewGame empties it. The second deal below
  // writes one during the turn, and that message stays.
  view.SetLabel(TableLabel::lblMessage, "I go first.");
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(game.computerTurns, 1);
  EXPECT_TRUE(game.thinkingDuringTurn);
  EXPECT_FALSE(game.abortSeenByTurn);
  EXPECT_FALSE(state.ComputerThinking);
  EXPECT_TRUE(view.images[TableImage::imgTurnPlayer]);
  EXPECT_EQ(view.Label(TableLabel::lblMessage), "");

  // A message written during the turn stays.
  game.onComputerTurn = [&] {
    state.CurrentTurn = table::Turn::Local;
    view.SetLabel(TableLabel::lblMessage, "Game over soon.");
  };
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(view.Label(TableLabel::lblMessage), "Game over soon.");
}

TEST_F(NewGameTest, ACloseDuringTheComputersFirstTurnStopsAndTheDealButtonCompletesIt) {
  game.firstPlayer = table::Turn::Opponent;
  // Requesting exit inside the computer's first turn stands in for closing the window during it.
  // cmdDeal_Click must then stop and finish its command exactly once.
  game.onComputerTurn = [&] { wait.SetExiting(true); };
  cmdDeal_Click(s, RestoreContext{});
  EXPECT_EQ(game.computerTurns, 1);
  EXPECT_FALSE(state.ComputerThinking);
  EXPECT_EQ(game.finishes, 1);

  // Called from elsewhere, NewGame itself leaves the menus free again.
  wait.SetExiting(false);
  game.onComputerTurn = [&] { wait.SetExiting(true); };
  // Called directly, NewGame reports Exiting instead, and still clears ComputerThinking.
  EXPECT_EQ(NewGame(s), NewGameResult::Exiting);
  EXPECT_FALSE(state.ComputerThinking);
}

// An online start whose exchange never completes.
class BrokenExchange : public NewGameNetwork {
 public:
  bool IsHost() const override { return host; }
  table::DealOpening Opening() const override {
    return {host ? table::FirstMoveDecider::HereTold : table::FirstMoveDecider::There, false, "Hal", {}};
  }
  // A handed-over table both marks the resync as busy and lets RemoteGameStart succeed without an
  // exchange.
  bool TakeResyncBusy() override { return handedOver; }
  bool HostGameStart() override { return Fail(); }
  bool RemoteGameStart() override { return handedOver || Fail(); }
  void Opponent() override {}
  bool host = true;
  bool handedOver = false;       // the host's whole table arrived instead of decks
  std::function<void()> onFail;  // what the connection does before the start fails

 private:
  // Runs the test's hook first, so the connection can change the state before the start is
  // reported as failed.
  bool Fail() {
    if (onFail) onFail();
    return false;
  }
};

TEST_F(NewGameTest, AnOnlineStartThatDidNotCompleteDealsNothing) {
  BrokenExchange network;
  s.network = &network;
  net.NetConnIndex = kNetPeerSocket;
  // Both roles are tried, with the piles emptied before each pass, so any card dealt would show.
  for (const bool host : {true, false}) {
    network.host = host;
    piles = table::PileArrays{};
    sample.SampleGameMode = true;  // asked for before going online: not dealt
    EXPECT_EQ(NewGame(s), NewGameResult::Stopped) << host;
    EXPECT_FALSE(sample.SampleGameMode);
    EXPECT_EQ(TipNumber(), "(none)");
    EXPECT_EQ(state.CurrentTurn, table::Turn::None);
    EXPECT_TRUE(state.GameEnded);
    // All-zero counts mean no card reached a Tableau or Stock pile.
    EXPECT_EQ(piles.TableauCount, (std::array<std::int16_t, 9>{}));
    EXPECT_EQ(piles.StockCount, (std::array<std::int16_t, 2>{}));
    EXPECT_EQ(game.gameRecords, 0);
  }
  // The peer left during the host's exchange: its end has laid out the
  // table and the next step, which stay; the shuffled decks go.
  network.host = true;
  // Stands in for the peer leaving mid-exchange: the connection goes offline and writes its own
  // next-step message.
  network.onFail = [&] {
    net.NetConnIndex = kNetOffline;
    view.SetLabel(TableLabel::lblMessage, "Select NEW from the Game Menu to start a new game.");
  };
  const int clears = view.tableClears;
  EXPECT_EQ(NewGame(s), NewGameResult::Stopped);
  EXPECT_EQ(view.tableClears, clears + 1);  // the clear before the shuffle
  EXPECT_EQ(view.Label(TableLabel::lblMessage), "Select NEW from the Game Menu to start a new game.");
  EXPECT_TRUE(piles == table::PileArrays{});
  // network lives on this test's stack, while s belongs to the fixture.
  s.network = nullptr;  // the fixture outlives this exchange
}

TEST_F(NewGameTest, TheRemotesDealResumesAHandedOverTableAsItStands) {
  // An offline game is dealt first, so there is a table for the remote to take over. The second
  // deal must keep those piles exactly, redraw once and play only the hand-over effect.
  ASSERT_EQ(NewGame(s), NewGameResult::Started);
  BrokenExchange network;
  network.host = false;
  network.handedOver = true;
  s.network = &network;
  net.NetConnIndex = kNetPeerSocket;
  const table::PileArrays before = piles;
  sfx.effects.clear();
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(piles, before);
  EXPECT_EQ(game.redraws, 1);
  EXPECT_EQ(sfx.effects, std::vector<int>{kHandOverEffect});
  EXPECT_EQ(view.Label(TableLabel::lblTurn), kYourTurnText);
  EXPECT_TRUE(view.images[TableImage::imgTurnPlayer]);
  s.network = nullptr;
}

// Only the host decides who moves first; a remote shows the coin toss itself
// only when the host's program is older than the one that shows it for both.
TEST(OnlineStateAnswers, TheOpeningOfTheDealFollowsTheConnection) {
  NetState net;
  testing_support::JoinedFakes noPeer;  // never asked: only the state answers
  testing_support::MoveRig moves;
  OnlineStateAnswers answers{net, noPeer, moves.services};
  EXPECT_EQ(answers.Opening().decider, table::FirstMoveDecider::Alone);
  EXPECT_FALSE(answers.Opening().AnnounceCoinTossHere);

  net.NetConnIndex = kNetPeerSocket;
  net.OpponentName = "Ann";
  // NetPeerInfo[1].Version is the peer's program version that the remote compares: with "39" it
  // announces the coin toss itself, with "40" it does not.
  net.NetPeerInfo[1].Version = "39";
  net.NetIsHost = kNetHost;
  EXPECT_EQ(answers.Opening().decider, table::FirstMoveDecider::HereTold);
  EXPECT_FALSE(answers.Opening().AnnounceCoinTossHere);

  net.NetIsHost = kNetRemote;
  const table::DealOpening older = answers.Opening();
  EXPECT_EQ(older.decider, table::FirstMoveDecider::There);
  EXPECT_TRUE(older.AnnounceCoinTossHere);
  EXPECT_EQ(older.OpponentName, "Ann");
  net.NetPeerInfo[1].Version = "40";
  EXPECT_FALSE(answers.Opening().AnnounceCoinTossHere);
}

TEST_F(NewGameTest, RefusedWhileAnotherActionChangesTheTable) {
  for (table::Activity busy : {table::Activity::Deal, table::Activity::ComputerTurn, table::Activity::GameOver,
                               table::Activity::Move, table::Activity::Restore}) {
    // The scope holds the activity for one pass of the loop. While it is held, NewGame answers
    // Busy and the Deal button neither clears nor changes the table.
    auto scope = guard.Enter(busy);
    view.images[TableImage::cmdDeal] = true;
    state.CurrentTurn = table::Turn::Local;
    const table::PileArrays before = piles;
    EXPECT_EQ(NewGame(s), NewGameResult::Busy);
    cmdDeal_Click(s, RestoreContext{});
    EXPECT_TRUE(view.images[TableImage::cmdDeal]) << "the Deal button stays for a later click";
    EXPECT_EQ(state.CurrentTurn, table::Turn::Local);
    EXPECT_EQ(piles, before);
    EXPECT_EQ(view.tableClears, 0);
  }
  // The deal itself holds the guard: a second deal from inside it is refused.
  NewGameResult nested = NewGameResult::Started;
  game.firstPlayer = table::Turn::Opponent;
  // A deal started from inside the computer's first turn meets the guard held by the outer deal.
  game.onComputerTurn = [&] { nested = NewGame(s); };
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(nested, NewGameResult::Busy);
}

TEST_F(NewGameTest, SampleGamesAreDealtInTurnAndRemembered) {
  // A stored 4 makes the next sample game number 5, which is dealt, shown on the panel and stored
  // back.
  StoreTipNumber("4");
  sample.SampleGameMode = true;
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(sample.SampleGameNumber, 5);
  EXPECT_EQ(TipNumber(), "5");
  EXPECT_EQ(view.panels[1], "Ann   Sample Game Number 5");
  EXPECT_FALSE(sample.SampleGameMode);
  // The same numbered game deals the same table again.
  const table::PileArrays dealt = piles;
  // Resetting the stored counter to 4 deals game 5 again. Equal piles show that a sample number
  // fixes the deal.
  StoreTipNumber("4");
  sample.SampleGameMode = true;
  NewGame(s);
  EXPECT_EQ(piles, dealt);

  // The sample mode lasts one deal.
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(sample.SampleGameNumber, 0);
  EXPECT_EQ(TipNumber(), "5");

  // Reversed decks are named on the panel.
  sample.SampleGameMode = true;
  sample.SampleDealReversed = true;
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(view.panels[1], "Ann   Sample Game Number 6 REVERSED");
}

TEST_F(NewGameTest, AfterTheTenthSampleGameTheFirstComesAgainWithANote) {
  // After a stored 10 the counter wraps to 1, and one information box tells the player.
  StoreTipNumber("10");
  sample.SampleGameMode = true;
  NewGame(s);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Sample Games");
  EXPECT_EQ(ui.boxes[0].icon(), platform::vbInformation);
  EXPECT_TRUE(ui.boxes[0].text.startsWith("How are you doing so far? You've played 10 different games.\r\n\r\n"));
  EXPECT_EQ(sample.SampleGameNumber, 1);
  EXPECT_EQ(TipNumber(), "1");
}

TEST_F(NewGameTest, AStoredCounterThatIsNoSampleGameStartsFromTheFirst) {
  // Empty, non-numeric, negative and zero values all restart at game 1 with no box. A stored 32767
  // also gives 1, but through the wrap, so one box is shown.
  for (const QString stored : {"", "junk", "-7", "0"}) {
    StoreTipNumber(stored);
    ui.boxes.clear();
    EXPECT_EQ(NextSampleGameNumber(settings, ui, false), 1) << stored.toStdString();
    EXPECT_TRUE(ui.boxes.empty());
  }
  StoreTipNumber("32767");
  EXPECT_EQ(NextSampleGameNumber(settings, ui, false), 1);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(NewGameTest, TheDeveloperChoosesTheSampleGameOrKeepsTheProposedOne) {
  // With 2 stored, the prompt proposes 3. Cancel, "seven" and "0" each keep 3, " 7 " is trimmed to
  // 7, and "12" gives 1 with a box, as after the tenth game. That makes five prompts in all.
  StoreTipNumber("2");
  ui.QueueInput(std::nullopt);  // Cancel
  ui.QueueInput(QString("seven"));
  ui.QueueInput(QString("0"));
  ui.QueueInput(QString(" 7 "));
  ui.QueueInput(QString("12"));
  EXPECT_EQ(NextSampleGameNumber(settings, ui, true), 3);
  EXPECT_EQ(NextSampleGameNumber(settings, ui, true), 3);
  EXPECT_EQ(NextSampleGameNumber(settings, ui, true), 3);
  EXPECT_EQ(NextSampleGameNumber(settings, ui, true), 7);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(NextSampleGameNumber(settings, ui, true), 1);
  EXPECT_EQ(ui.boxes.size(), 1u);
  ASSERT_EQ(ui.prompts.size(), 5u);
  EXPECT_EQ(ui.prompts[0].prompt, "Choose Sample Game");
  EXPECT_EQ(ui.prompts[0].title, "Sample Game");
  EXPECT_EQ(ui.prompts[0].defaultText, "3");
}

TEST_F(NewGameTest, AMissingSampleGameIsShuffledInsteadAndNotRemembered) {
  // A sample file with no such game: the user is told and the decks are
  // shuffled, so the game is still dealt.
  s.AppPath = home.Path() + "/nowhere/";
  sample.SampleGameMode = true;
  EXPECT_EQ(NewGame(s), NewGameResult::Started);
  EXPECT_EQ(sample.SampleGameNumber, 0);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(TipNumber(), "(none)");
}

TEST_F(NewGameTest, TheTutorialsDealLaysOutItsPreparedGame) {
  // The tutorial's game as record 15.
  table::PileArrays prepared;
  // A separate deal, seeded with 3, builds the prepared game and writes it as the tutorial record,
  // which the tutorial's Deal click must lay out unchanged.
  table::ShuffleDecks(prepared, table::SeededRandom(3));
  play::PlayState dealtState;
  {
    table::DealServices d{prepared, dealtState, view, sfx, wait, ui, game};
    ASSERT_EQ(table::DealNewGame(d, 0, {}), table::DealResult::Dealt);
  }
  SavedGameRecord rec;
  FillGameRecord(prepared, dealtState, rec, ScoreRec{}, false, 100, 0);
  ASSERT_TRUE(saved.SavedGamesFile.Write(kTutorialRecord, rec.Encode()));

  state.TutorialMode = true;
  state.TutorialContinue = true;
  cmdDeal_Click(s, RestoreContext{});
  // The tutorial's text is appended after the existing tip, not put in its place.
  EXPECT_EQ(tutorial.tipText,
            "Click Deal.\r\n\r\n\r\n\r\nAfter the deal is complete, click the Next button below to continue.");
  EXPECT_TRUE(tutorial.handHidden);
  EXPECT_EQ(piles.Reserve, prepared.Reserve);
  EXPECT_EQ(piles.Stock, prepared.Stock);
  EXPECT_FALSE(view.images[TableImage::cmdDeal]);
  // Unlike the computer-first close, the tutorial deal ends without calling FinishTopLevelCommand.
  EXPECT_EQ(game.finishes, 0);
}

}  // namespace
}  // namespace play
