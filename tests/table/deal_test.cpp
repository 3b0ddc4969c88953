/*
 * Tests the deal module. ShuffleDecks fills positions 1..52 of both Reserve arrays from a random
 * source, and LoadSampleGame and ReadSampleGame take the two decks from 212-byte records in
 * Data/reserve.ran. DealNewGame lays out the opening position from those decks and drives the
 * view, sounds and hooks. RecycleWaste turns a Waste over into its Stock. A Table bundles pile
 * arrays, game state, fake view, fake sounds, a wait service, fake UI and recording hooks into
 * DealServices, so tests check both the piles and the calls made. Decks come from a seeded shuffle
 * or from PutKnownDecks, whose ordered codes make every position traceable.
 */
#include "table/deal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "platform/wait.h"
#include "support/fake_ui.h"
#include "support/temp_home.h"
#include "table/fake_sound_effects.h"
#include "table/fake_table_view.h"

using namespace table;
using testing_support::FakeSoundEffects;
using testing_support::FakeTableView;

namespace {

using Deck = std::array<CardCode, kDeckSize + 1>;

// Each hook call is recorded by name, in order. WhoGoesFirst also records its rule and writes a
// message, WhoseTurn sets a turn chosen remotely, and SaveGameRecord copies the piles and turn
// count at that moment.
class FakeDealHooks : public DealHooks {
 public:
  Turn WhoGoesFirst(int rule) override {
    calls.push_back("WhoGoesFirst");
    rules.push_back(rule);
    // The message lets tests see DealNewGame copy state->Message into lblMessage.
    if (state) state->Message = "I go first.";
    return first;
  }
  void WhoseTurn() override {
    calls.push_back("WhoseTurn");
    // Turn::None leaves the turn as DealNewGame set it.
    if (state && remoteTurn != Turn::None) state->CurrentTurn = remoteTurn;
  }
  void SaveGameRecord() override {
    calls.push_back("SaveGameRecord");
    // Copying at the call shows exactly what was stored. The turn count at save shows it came
    // before TurnCount became 1.
    if (piles) saved = *piles;
    if (state) turnCountAtSave = state->TurnCount;
  }

  GameState* state = nullptr;
  const PileArrays* piles = nullptr;
  Turn first = Turn::Local;
  Turn remoteTurn = Turn::None;
  std::vector<std::string> calls;
  std::vector<int> rules;
  PileArrays saved;
  // A value of -1 means SaveGameRecord was never called.
  int turnCountAtSave = -1;
};

// services is declared last, so the references it holds point at members already constructed.
struct Table {
  Table() {
    // With a time scale of 0, waits during the deal do not delay the tests.
    wait.SetTimeScale(0);
    hooks.state = &state;
    hooks.piles = &piles;
  }
  PileArrays piles;
  GameState state;
  FakeTableView view;
  FakeSoundEffects sfx;
  platform::WaitService wait;
  platform::FakeUi ui;
  FakeDealHooks hooks;
  DealServices services{piles, state, view, sfx, wait, ui, hooks};
};

// Two different decks in the Reserve arrays: side 0 the codes ascending,
// side 1 descending, so every deck card k can be traced.
void PutKnownDecks(PileArrays& p) {
  // Index 0 stays unused; deck positions run 1..52 as in the pile arrays.
  for (int i = 1; i <= 52; ++i) {
    p.Reserve[0][i] = static_cast<CardCode>(i);
    p.Reserve[1][i] = static_cast<CardCode>(53 - i);
  }
}

// A fresh set of arrays is shuffled with the seed, and side 0's entries 0..52 are returned so
// decks can be compared or written into records.
Deck Shuffled(std::uint32_t seed) {
  PileArrays p;
  ShuffleDecks(p, SeededRandom(seed));
  Deck d{};
  std::copy_n(p.Reserve[0].begin(), 53, d.begin());
  return d;
}

// The value is written as a little-endian 16-bit number, low byte first.
void PutI16(QByteArray& b, int offset, int v) {
  b[offset] = static_cast<char>(v & 0xFF);
  b[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A record is two 106-byte halves, with deck position i at byte 2*i of each half. The first two
// bytes of each half stay zero; for example, second-deck position 52 lands at bytes 210..211.
QByteArray SampleRecord(const Deck& first, const Deck& second) {
  QByteArray b(212, '\0');
  for (int i = 1; i <= 52; ++i) {
    PutI16(b, 2 * i, first[i]);
    PutI16(b, 106 + 2 * i, second[i]);
  }
  return b;
}

// A program folder whose "Data/reserve.ran" holds the given bytes.
struct AppFolder {
  // The file is closed when f leaves scope, before any test reads it.
  explicit AppFolder(const QByteArray& bytes) {
    QDir(dir.path()).mkpath("Data");
    QFile f(dir.path() + "/Data/reserve.ran");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Paths handed to the loader end in a slash, here and for the folder without data below.
  QString AppPath() const { return dir.path() + "/"; }
  QTemporaryDir dir;
};

}  // namespace

// Side 0 position 53 and side 1 position 104 lie past the 52 shuffled positions and must keep
// their values.
TEST(ShuffleDecks, GivesTwoFullDecksAndLeavesHigherPositionsAlone) {
  PileArrays p;
  p.Reserve[0][53] = 7;
  p.Reserve[1][104] = 9;
  ShuffleDecks(p, SeededRandom(2024));
  EXPECT_TRUE(IsFullDeck(p, 0));
  EXPECT_TRUE(IsFullDeck(p, 1));
  EXPECT_NE(p.Reserve[0], p.Reserve[1]);
  EXPECT_EQ(p.Reserve[0][53], 7);
  EXPECT_EQ(p.Reserve[1][104], 9);
}

TEST(ShuffleDecks, DrawsTenPassesForSideZeroThenSideOne) {
  // Side 0 always draws 0 (swap with position 1): each pass turns the deck
  // one place to the right, so ten passes leave 43..52 then 1..42. Side 1
  // draws its own position every time and stays in order.
  int draws = 0;
  // The first 520 draws, ten passes of 52 for side 0, return 0. After that, draw i gives (i + 0.5)
  // / 52, the middle of slot i among 52, which picks position i + 1 itself.
  auto random = [&draws]() {
    const int n = draws++;
    if (n < 520) return 0.0;
    const int i = (n - 520) % 52;  // position i + 1 is being swapped
    return (i + 0.5) / 52.0;
  };
  PileArrays p;
  ShuffleDecks(p, random);
  // 1040 draws equal 2 sides times 10 passes times 52 positions.
  EXPECT_EQ(draws, 1040);
  for (int i = 1; i <= 52; ++i) {
    EXPECT_EQ(p.Reserve[0][i], (i + 41) % 52 + 1) << i;
    EXPECT_EQ(p.Reserve[1][i], i) << i;
  }
}

TEST(ShuffleDecks, IsReproducibleForASeedAndSafeWithAStrayGenerator) {
  EXPECT_EQ(Shuffled(77), Shuffled(77));
  EXPECT_NE(Shuffled(77), Shuffled(78));
  PileArrays p;
  ShuffleDecks(p, [] { return 1.0; });  // outside [0, 1): must stay inside the deck
  EXPECT_TRUE(IsFullDeck(p, 0));
  EXPECT_TRUE(IsFullDeck(p, 1));
}

// With known decks, cards 1..13 stay as the Reserve and 14..17 go one per Tableau pile on each
// side. Cards 18..52 become the Stock, with 52 on top.
TEST(DealNewGame, DealsTheOpeningPosition) {
  Table t;
  PutKnownDecks(t.piles);
  ASSERT_EQ(DealNewGame(t.services, 0, {}), DealResult::Dealt);
  const PileArrays& p = t.piles;

  for (int s = 0; s < 2; ++s) {
    // deck(k) gives the code at deck position k for side s under PutKnownDecks.
    auto deck = [s](int k) { return static_cast<CardCode>(s == 0 ? k : 53 - k); };
    EXPECT_EQ(p.ReserveCount[s], 13);
    EXPECT_EQ(p.StockCount[s], 35);
    EXPECT_EQ(p.WasteCount[s], 0);
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(p.Reserve[s][k], deck(k));
    for (int k = 14; k <= 104; ++k) EXPECT_EQ(p.Reserve[s][k], 0) << "side " << s << " position " << k;
    // Stock position k holds deck card 17 + k, so position 1 holds card 18.
    for (int k = 1; k <= 35; ++k) EXPECT_EQ(p.Stock[s][k], deck(17 + k));
    EXPECT_EQ(p.Stock[s][35], deck(52)) << "the Stock top is deck card 52";
  }
  // Deck cards 14..17: side 0 onto piles 8, 7, 6, 5; side 1 onto 1, 2, 3, 4.
  const int side0Piles[] = {8, 7, 6, 5};
  const int side1Piles[] = {1, 2, 3, 4};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(p.Tableau[side0Piles[n]][1], 14 + n);
    EXPECT_EQ(p.Tableau[side1Piles[n]][1], 53 - (14 + n));
  }
  for (int pile = 1; pile <= 8; ++pile) {
    EXPECT_EQ(p.TableauCount[pile], 1);
    EXPECT_EQ(p.CenterCount[pile], 0);
  }

  // Every code lies on the table exactly twice, once from each deck.
  std::array<int, 53> seen{};
  for (int s = 0; s < 2; ++s) {
    for (int k = 1; k <= p.ReserveCount[s]; ++k) ++seen[p.Reserve[s][k]];
    for (int k = 1; k <= p.StockCount[s]; ++k) ++seen[p.Stock[s][k]];
  }
  for (int pile = 1; pile <= 8; ++pile) ++seen[p.Tableau[pile][1]];
  for (int c = 1; c <= 52; ++c) EXPECT_EQ(seen[c], 2) << "code " << c;
}

// Rule 1 reaches WhoGoesFirst unchanged. Offline no WhoseTurn call follows, and the table is
// stored before TurnCount goes from 0 to 1.
TEST(DealNewGame, LaysOutDecidesStoresAndStartsTheClockOffline) {
  Table t;
  ShuffleDecks(t.piles, SeededRandom(5));
  t.hooks.first = Turn::Opponent;
  ASSERT_EQ(DealNewGame(t.services, 1, {}), DealResult::Dealt);

  EXPECT_EQ(t.view.layouts, 1);
  EXPECT_EQ(t.hooks.calls, (std::vector<std::string>{"WhoGoesFirst", "SaveGameRecord"}));
  EXPECT_EQ(t.hooks.rules, std::vector<int>{1});
  EXPECT_EQ(t.hooks.saved, t.piles) << "the dealt table is stored";
  EXPECT_EQ(t.hooks.turnCountAtSave, 0);
  EXPECT_EQ(t.state.CurrentTurn, table::Turn::Opponent);
  EXPECT_EQ(t.state.TurnCount, 1);
  EXPECT_EQ(t.view.Label(TableLabel::lblMessage), "I go first.");
  EXPECT_TRUE(t.sfx.effects.empty()) << "no coin toss by the lowest or highest card";
  EXPECT_TRUE(t.view.cardFrames.empty()) << "offline the marker stays for the computer's turn";
  EXPECT_EQ(t.view.clockStarts, 1);
  // Both status panels show the same count text.
  EXPECT_EQ(t.view.panels[2], " 48");
  EXPECT_EQ(t.view.panels[3], " 48");
}

// With rule 2, effect 11 is recorded once both when deciding alone and when deciding here as host.
// The host also calls WhoseTurn between deciding and saving.
TEST(DealNewGame, CoinTossPlaysItsSoundOfflineAndAsHost) {
  for (std::int16_t host : {0, 1}) {
    Table t;
    ShuffleDecks(t.piles, SeededRandom(6));
    DealOpening opening;
    opening.decider = host ? FirstMoveDecider::HereTold : FirstMoveDecider::Alone;
    ASSERT_EQ(DealNewGame(t.services, 2, opening), DealResult::Dealt);
    EXPECT_EQ(t.sfx.effects, std::vector<int>{11}) << "host " << host;
    if (host) {
      EXPECT_EQ(t.hooks.calls, (std::vector<std::string>{"WhoGoesFirst", "WhoseTurn", "SaveGameRecord"}));
    }
  }
}

TEST(DealNewGame, ShowsTheCoinTossDecidedThereOnlyWhenAskedTo) {
  {
    Table t;
    ShuffleDecks(t.piles, SeededRandom(7));
    t.hooks.remoteTurn = Turn::Local;
    // The fields are the decider, whether to show the toss, the peer's name, and a last field left
    // empty.
    const DealOpening opening{FirstMoveDecider::There, true, "Ann", {}};
    ASSERT_EQ(DealNewGame(t.services, 2, opening), DealResult::Dealt);
    EXPECT_EQ(t.hooks.calls, (std::vector<std::string>{"WhoseTurn", "SaveGameRecord"}))
        << "only the host decides who goes first";
    EXPECT_EQ(t.sfx.effects, std::vector<int>{11});
    EXPECT_EQ(t.view.Label(TableLabel::lblTurn), "You won the coin toss.\r\nYou go first.");
    EXPECT_EQ(t.view.Label(TableLabel::lblMessage), "");
  }
  {
    Table t;
    ShuffleDecks(t.piles, SeededRandom(8));
    t.hooks.remoteTurn = Turn::Opponent;
    const DealOpening opening{FirstMoveDecider::There, true, "Ann", {}};
    ASSERT_EQ(DealNewGame(t.services, 0, opening), DealResult::Dealt);
    const QString text = "Ann won the coin toss.\r\nAnn goes first.";
    EXPECT_EQ(t.view.Label(TableLabel::lblTurn), text);
    // When the peer goes first, the toss text also becomes the message. When the local player goes
    // first, the message stays empty.
    EXPECT_EQ(t.view.Label(TableLabel::lblMessage), text);
    EXPECT_EQ(t.view.cardFrames[0], false) << "online the marker goes while the peer plays";
  }
  {
    Table t;
    ShuffleDecks(t.piles, SeededRandom(9));
    t.hooks.remoteTurn = Turn::Local;
    // With showing turned off there is no sound and no label, yet TurnCount still starts at 1.
    const DealOpening opening{FirstMoveDecider::There, false, "Ann", {}};
    ASSERT_EQ(DealNewGame(t.services, 2, opening), DealResult::Dealt);
    EXPECT_TRUE(t.sfx.effects.empty());
    EXPECT_TRUE(t.view.labels.empty());
    EXPECT_EQ(t.state.TurnCount, 1);
  }
}

// A duplicated card must leave the piles untouched and trigger no layout or hook call. Only
// offline does DealNewGame show the critical box itself.
TEST(DealNewGame, RefusesDecksThatAreNotTwoFullDecks) {
  for (std::int16_t online : {0, 1}) {
    Table t;
    PutKnownDecks(t.piles);
    t.piles.Reserve[1][30] = t.piles.Reserve[1][31];  // one card twice, one missing
    const PileArrays before = t.piles;
    DealOpening opening;
    if (online) opening.decider = FirstMoveDecider::There;
    EXPECT_EQ(DealNewGame(t.services, 0, opening), DealResult::BadDecks);
    EXPECT_EQ(t.piles, before);
    EXPECT_EQ(t.view.layouts, 0);
    EXPECT_TRUE(t.hooks.calls.empty());
    EXPECT_EQ(t.state.TurnCount, 0);
    if (online) {
      EXPECT_TRUE(t.ui.boxes.empty()) << "online the caller ends the game";
    } else {
      ASSERT_EQ(t.ui.boxes.size(), 1u);
      EXPECT_EQ(t.ui.boxes[0].icon(), platform::vbCritical);
      EXPECT_EQ(t.ui.boxes[0].text, kBadDecksText);
    }
  }
  Table t;
  PutKnownDecks(t.piles);
  // A 0 in place of a code also counts as not a full deck.
  t.piles.Reserve[0][52] = 0;
  EXPECT_EQ(DealNewGame(t.services, 0, {}), DealResult::BadDecks);
}

// The file holds two records, and number 2 takes the second (c, d). Reversed swaps which deck goes
// to which side, and the deal then follows the traced positions.
TEST(SampleGames, AreDealtExactlyAsStoredAndMirroredWhenReversed) {
  const Deck a = Shuffled(11), b = Shuffled(12), c = Shuffled(13), d = Shuffled(14);
  AppFolder app(SampleRecord(a, b) + SampleRecord(c, d));
  for (bool reversed : {false, true}) {
    Table t;
    EXPECT_EQ(LoadSampleGame(2, reversed, app.AppPath(), t.piles, t.ui, SeededRandom(1)), SampleLoad::Loaded);
    EXPECT_TRUE(t.ui.boxes.empty());
    const Deck& side0 = reversed ? d : c;
    const Deck& side1 = reversed ? c : d;
    for (int i = 1; i <= 52; ++i) {
      ASSERT_EQ(t.piles.Reserve[0][i], side0[i]);
      ASSERT_EQ(t.piles.Reserve[1][i], side1[i]);
    }
    ASSERT_EQ(DealNewGame(t.services, 0, {}), DealResult::Dealt);
    EXPECT_EQ(t.piles.Stock[0][35], side0[52]);
    EXPECT_EQ(t.piles.Stock[1][35], side1[52]);
    EXPECT_EQ(t.piles.Tableau[8][1], side0[14]);
    EXPECT_EQ(t.piles.Tableau[1][1], side1[14]);
    EXPECT_EQ(t.piles.Reserve[1][13], side1[13]);
  }
}

// Each broken input makes LoadSampleGame show one information box and shuffle with the given
// source. The piles therefore equal a fresh shuffle with the same seed.
TEST(SampleGames, ABrokenFileFallsBackToAShuffleWithABox) {
  const Deck a = Shuffled(21), b = Shuffled(22);
  Deck twice = a;
  twice[5] = twice[6];
  Deck outOfRange = b;
  outOfRange[52] = 53;
  struct Case {
    const char* name;
    QByteArray bytes;
    std::int16_t n;
  };
  const QByteArray good = SampleRecord(a, b);
  // The cases cover numbers outside 1..record count, a second record cut to 150 of 212 bytes, an
  // empty file, a repeated card and an out-of-range code 53.
  const Case cases[] = {
      {"number past the last record", good, 2},
      {"number zero", good, 0},
      {"negative number", good, -3},
      {"short file", good + good.left(150), 2},
      {"empty file", QByteArray(), 1},
      {"card twice in the first deck", SampleRecord(twice, b), 1},
      {"code 53 in the second deck", good + SampleRecord(a, outOfRange), 2},
  };
  for (const Case& c : cases) {
    AppFolder app(c.bytes);
    Table t;
    EXPECT_EQ(LoadSampleGame(c.n, false, app.AppPath(), t.piles, t.ui, SeededRandom(3)), SampleLoad::Shuffled)
        << c.name;
    ASSERT_EQ(t.ui.boxes.size(), 1u) << c.name;
    EXPECT_TRUE(t.ui.boxes[0].text.startsWith(QString("Sample game %1 is not available.").arg(c.n))) << c.name;
    EXPECT_EQ(t.ui.boxes[0].icon(), platform::vbInformation);
    EXPECT_TRUE(IsFullDeck(t.piles, 0) && IsFullDeck(t.piles, 1)) << c.name;
    PileArrays shuffled;
    ShuffleDecks(shuffled, SeededRandom(3));
    EXPECT_EQ(t.piles.Reserve, shuffled.Reserve) << c.name;
  }

  // A folder with no Data/reserve.ran also falls back to a shuffle.
  QTemporaryDir noData;
  Table t;
  EXPECT_EQ(LoadSampleGame(4, false, noData.path() + "/", t.piles, t.ui, SeededRandom(3)), SampleLoad::Shuffled);
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_TRUE(t.ui.boxes[0].text.startsWith("Sample game 4 is not available."));
}

TEST(SampleGames, TheShippedFileHoldsTenFullGames) {
  const QString app = SourceFile("");
  QFile f(app + "Data/reserve.ran");
  ASSERT_TRUE(f.exists());
  // The shipped file is exactly ten records of 212 bytes, and number 11 reads as absent.
  EXPECT_EQ(f.size(), 10 * 212);
  for (int n = 1; n <= 10; ++n) {
    const auto decks = ReadSampleGame(app, n);
    ASSERT_TRUE(decks.has_value()) << n;
    // Within each game, the two decks differ.
    EXPECT_NE(decks->FirstDeck, decks->SecondDeck);
  }
  EXPECT_FALSE(ReadSampleGame(app, 11).has_value());
}

// Waste w1..w5, with w5 on top, becomes the Stock in reverse: Stock k = w(6 - k). For example,
// Stock 1 is 5 and Stock 5 is 11.
TEST(RecycleWaste, TurnsTheWasteOverIntoTheStock) {
  Table t;
  t.state.CurrentTurn = table::Turn::Local;
  t.state.StockTurned = true;
  const CardCode w[] = {0, 11, 22, 33, 44, 5};  // w1..w5, w5 on top
  for (int i = 1; i <= 5; ++i) t.piles.Waste[0][i] = w[i];
  t.piles.WasteCount[0] = 5;
  ASSERT_TRUE(RecycleWaste(t.piles, t.state, t.view, t.sfx));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(t.piles.Stock[0][k], w[6 - k]);
  EXPECT_EQ(t.piles.StockCount[0], 5);
  EXPECT_EQ(t.piles.Stock[0][5], 11) << "the bottom Waste card is the Stock top";
  EXPECT_EQ(t.piles.WasteCount[0], 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(t.piles.Waste[0][i], 0);
  EXPECT_EQ(t.sfx.effects, std::vector<int>{6});
  EXPECT_EQ(t.view.Label(TableLabel::lblPHandCnt), "5");
  EXPECT_EQ(t.view.Label(TableLabel::lblPWasteCnt), "0");
  EXPECT_FALSE(t.state.StockTurned);
  using P = FakeTableView::Paint;
  // The view gets one paint of the Stock with card 0 and sound 0, one emptied Waste pile
  // (picPlayer 3), and the Stock brought to the front.
  EXPECT_EQ(t.view.paints, (std::vector<P>{P{PileControl::picPlayer, 1, 0, 0}}));
  EXPECT_EQ(t.view.empties, (std::vector<std::pair<PileControl, int>>{{PileControl::picPlayer, 3}}));
  EXPECT_EQ(t.view.fronts, (std::vector<std::pair<PileControl, int>>{{PileControl::picPlayer, 1}}));
}

// An empty opponent Waste still recycles: effect 6, both counts at 0, one paint on picOpponent and
// one emptied pile.
TEST(RecycleWaste, EmptyWasteOnTheOpponentsTurnStillSoundsAndRepaints) {
  Table t;
  t.state.CurrentTurn = table::Turn::Opponent;
  ASSERT_TRUE(RecycleWaste(t.piles, t.state, t.view, t.sfx));
  EXPECT_EQ(t.piles.StockCount[1], 0);
  EXPECT_EQ(t.sfx.effects, std::vector<int>{6});
  EXPECT_EQ(t.view.Label(TableLabel::lblOHandCnt), "0");
  EXPECT_EQ(t.view.Label(TableLabel::lblOWasteCnt), "0");
  EXPECT_EQ(t.view.paints.size(), 1u);
  EXPECT_EQ(t.view.paints[0].pile, PileControl::picOpponent);
  EXPECT_EQ(t.view.empties.size(), 1u);
}

// With a card left in the Stock, RecycleWaste returns false, changes no pile and plays nothing.
TEST(RecycleWaste, RefusesWhileTheStockStillHoldsCards) {
  Table t;
  t.state.CurrentTurn = table::Turn::Local;
  t.piles.Stock[0][1] = 9;
  t.piles.StockCount[0] = 1;
  t.piles.Waste[0][1] = 4;
  t.piles.WasteCount[0] = 1;
  const PileArrays before = t.piles;
  EXPECT_FALSE(RecycleWaste(t.piles, t.state, t.view, t.sfx));
  EXPECT_EQ(t.piles, before);
  EXPECT_TRUE(t.sfx.effects.empty());
}

TEST(SampleGames, TheShippedFileIsTheShuffleOfItsFixedSeed) {
  // The generator of the file draws every game from one generator seeded
  // with 19990401; a change in the shuffle or the generator shows here.
  RandomSource random = SeededRandom(19990401);
  // One generator feeds all ten shuffles in turn, so game n depends on the n - 1 shuffles before
  // it.
  for (int n = 1; n <= 10; ++n) {
    PileArrays p;
    ShuffleDecks(p, random);
    const auto decks = ReadSampleGame(SourceFile(""), n);
    ASSERT_TRUE(decks.has_value());
    for (int i = 1; i <= 52; ++i) {
      ASSERT_EQ(decks->FirstDeck[i], p.Reserve[0][i]) << "game " << n << " position " << i;
      ASSERT_EQ(decks->SecondDeck[i], p.Reserve[1][i]) << "game " << n << " position " << i;
    }
    // The first four codes of game 1's first deck are pinned, so a change shows even if the file
    // and the shuffle changed together.
    if (n == 1) {
      EXPECT_EQ(std::vector<CardCode>(p.Reserve[0].begin() + 1, p.Reserve[0].begin() + 5),
                (std::vector<CardCode>{40, 4, 14, 39}));
    }
  }
}
