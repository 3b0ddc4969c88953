/*
 * Tests how an online game starts and how a turn crosses between two sides, with both sides' real
 * connections in one process. Each test builds a Table of two Players, or Players and bare peers,
 * and sets When triggers that fire on the last message kind a side received. Those triggers answer
 * for the other side by hand, from inside the waits that the code under test runs. RunUntil then
 * drives the events, with its watchdog, and the checks compare piles, turns, labels, chat text and
 * boxes.
 */
#include "net/online_game.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "net/connection.h"
#include "net/game_lists.h"
#include "net/mirrored_piles.h"
#include "net/net_rig.h"
#include "play/move_rig.h"
#include "play/rules/table_search.h"
#include "support/temp_home.h"
#include "table/table_settings.h"

namespace net {
namespace {

using net_test::Mirrored;
using net_test::Peer;
using net_test::RunUntil;
using net_test::Side;
using net_test::When;

// A Side whose connection drives a real OnlineGame over this player's piles and rule. The move
// services are wired to recording play hooks and to their own NetState. Member order matters:
// side, piles and rule are built before game, which takes references to them, and playHooks and
// movesNet are built before moves.
struct Player {
  // callerLimit reaches the Side's connection as the time a caller to this host may take. One test
  // shortens it so that a slow caller is let go within the run.
  Player(const QString& name, const QString& root, std::chrono::milliseconds callerLimit = kCallerHandshakeLimit)
      : side(name, root, nullptr, callerLimit), game(*side.conn, side.Parts(side.hooks), piles, rule) {
    // The recording hooks are given this player's move services before any move runs.
    playHooks.AnswerFor(moves);
  }
  Side side;
  table::PileArrays piles;
  std::int16_t rule = table::kFirstPlayerCoinToss;
  OnlineGame game;
  testing_support::FakeSoundEffects sfx;
  testing_support::FakePlayHooks playHooks{side.state};
  play::NetState movesNet;  // what the moves read of the connection: offline unless a test says otherwise
  play::MoveServices moves{piles, side.state, side.view, sfx, side.wait, side.guard, playHooks, movesNet, 0.0f, {}};
};

using Table = net_test::TwoPlayers<Player>;

// Gives both reserves a fixed arrangement of the 52 codes. Because 5 and 11 share no factor with
// 52, each row is a permutation, for example pos 1 gives 6 and 12, and pos 52 gives 1 in both
// rows. The two rows differ, so a swapped or uncrossed deck shows up in the checks.
void Shuffle(table::PileArrays& p) {
  for (int pos = 1; pos <= 52; ++pos) {
    p.Reserve[0][pos] = static_cast<table::CardCode>((pos * 5) % 52 + 1);
    p.Reserve[1][pos] = static_cast<table::CardCode>((pos * 11) % 52 + 1);
  }
}

// The two sides' waits nest in one process, so each test runs one side's
// exchange and answers for the other by hand, as its program would.
TEST(OnlineGame, TheHostHandsItsDecksOverAndTellsWhoMovesFirst) {
  TempHome home;
  Table t(home.Path());
  Shuffle(t.host.piles);
  // The remote's chat log is later checked for this text with its "--: " prefix.
  t.host.side.net.WhoGoesFirstText = "Hal won the toss.";
  // The coin notice plays the remote's own coin sound.
  QDir().mkpath(t.remote.side.folders.UserPath + "Sounds");
  // An empty file is enough, since the sound channel is fake. The run ends only when this path is
  // the last one the remote played.
  QFile coin(t.remote.side.folders.UserPath + "Sounds/coin_flip.wav");
  ASSERT_TRUE(coin.open(QIODevice::WriteOnly));
  coin.close();
  Connection& remote = *t.remote.side.conn;
  std::optional<bool> started;
  bool told = false;
  QString decks;
  // Fires once both handshakes are done. HostGameStart then waits for the answers that the deal,
  // dk and tr triggers send from inside that wait.
  When start([&] { return t.Connected(); },
             [&] {
               started = t.host.game.HostGameStart();
               // The host takes the turn before WhoseTurn, so the remote should end up with
               // Turn::Opponent.
               t.host.side.state.CurrentTurn = table::Turn::Local;
               t.host.game.WhoseTurn();
               told = true;
             });
  When deal([&] { return t.remote.side.net.NetMsgKind == kMsgGS; },
            [&] {
              remote.EndConnectionWait();  // as the Deal button ends the remote's connection wait
              remote.SendNetMessage("GS", 0);
            });
  When dk([&] { return t.remote.side.net.NetMsgKind == kMsgDK; },
          [&] {
            // The deck list is kept so that it can be compared with the host's reserves after the
            // run.
            decks = remote.NetDataText();
            remote.SendNetMessage("DK", 0);
          });
  When tr([&] { return t.remote.side.net.NetMsgKind == kMsgTR; }, [&] { remote.SendNetMessage("TR", 0); });
  // Being told is not enough to end the run: the remote's chat window must exist and the coin
  // sound must have played.
  ASSERT_TRUE(RunUntil(
      [&] {
        const auto& played = t.remote.side.sound.played;
        return told && remote.frmChat() && !played.empty() && played.back().endsWith("Sounds/coin_flip.wav");
      },
      {&t.host.side, &t.remote.side}));
  EXPECT_TRUE(*started);
  EXPECT_EQ(t.host.side.BoxTexts(), QStringList());
  // The list carries the decks crossed over: its first deck is the host's Reserve[1] and its
  // second is Reserve[0].
  const auto read = ReadDeckList(decks, false);
  ASSERT_TRUE(read);
  for (int pos = 1; pos <= 52; ++pos) {
    ASSERT_EQ(read->decks[0][pos], t.host.piles.Reserve[1][pos]);
    ASSERT_EQ(read->decks[1][pos], t.host.piles.Reserve[0][pos]);
  }
  EXPECT_EQ(t.remote.side.state.CurrentTurn, table::Turn::Opponent);
  EXPECT_TRUE(remote.frmChat()->Log().contains("--: Hal won the toss."));
}

// Callers that connect and say nothing keep no fair caller out. Of more
// silent callers than one address may have greeted at once one is told the
// host is busy at once and the others are let go at the limit, told they
// were too slow. A fair caller among later silent
// ones is answered with the host's name at once and takes the seat, those
// are told the host is busy, and the game then starts. Nobody sees a box.
TEST(OnlineGame, SilentCallersKeepNoFairCallerOutAndTheGameThenPlays) {
  TempHome home;
  // A one-second caller limit keeps the slow callers' time-outs inside the run.
  constexpr std::chrono::milliseconds kLimit{1000};
  Player hal("Hal", home.Path(), kLimit);
  Player ann("Ann", home.Path());
  Side& host = hal.side;
  Side& remote = ann.side;
  Shuffle(hal.piles);
  host.Host();
  remote.Remote([&] { return host.Port(); });
  host.StartSetup();

  // Times each call and each close, for the checks on how long each caller lasted.
  QElapsedTimer clock;
  clock.start();
  struct Silent {
    std::unique_ptr<Peer> peer;
    qint64 calledAt = -1;
    qint64 closedAt = -1;
  };
  // One caller more than one address may keep in the handshake. Exactly one is expected to be
  // turned away at once, and the rest wait out the limit.
  std::vector<Silent> first(kMaxCallersPerAddress + 1);
  // Called once all the first callers are gone, so that they are still in their handshakes when
  // the fair caller arrives.
  std::vector<Silent> later(2);
  const auto call = [&](std::vector<Silent>& group) {
    for (Silent& s : group) {
      s.peer = std::make_unique<Peer>();
      s.calledAt = clock.elapsed();
      s.peer->Connect(host.Port());
    }
  };
  const auto all = [](const std::vector<Silent>& group, auto what) {
    return std::all_of(group.begin(), group.end(), what);
  };
  const auto gone = [&](const std::vector<Silent>& group) {
    return all(group, [](const Silent& s) { return s.closedAt >= 0; });
  };
  qint64 fairCalledAt = -1;
  qint64 connectedAt = -1;
  QTimer probe;
  // Polls every millisecond, so that close times and the moment both handshakes end are recorded
  // with fine resolution.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    for (auto* group : {&first, &later}) {
      for (Silent& s : *group) {
        if (s.peer && s.peer->closed && s.closedAt < 0) s.closedAt = clock.elapsed();
      }
    }
    if (connectedAt < 0 && host.conn->HandshakeDone() && remote.conn->HandshakeDone()) connectedAt = clock.elapsed();
  });
  probe.start(1);
  When callFirst([&] { return host.Listening(); }, [&] { call(first); });
  When callLater([&] { return gone(first); }, [&] { call(later); });
  // The fair remote starts only after each later peer has received bytes. By then they already
  // hold handshakes ahead of it.
  When callFair([&] { return all(later, [](const Silent& s) { return s.peer && !s.peer->got.isEmpty(); }); },
                [&] {
                  fairCalledAt = clock.elapsed();
                  remote.StartSetup();
                });
  std::optional<bool> started;
  QString decks;
  When start([&] { return connectedAt >= 0; }, [&] { started = hal.game.HostGameStart(); });
  When deal([&] { return remote.net.NetMsgKind == kMsgGS; },
            [&] {
              remote.conn->EndConnectionWait();  // as the Deal button ends the remote's connection wait
              remote.conn->SendNetMessage("GS", 0);
            });
  When dk([&] { return remote.net.NetMsgKind == kMsgDK; },
          [&] {
            decks = remote.conn->NetDataText();
            remote.conn->SendNetMessage("DK", 0);
          });
  // Ends once the host's game start has returned and both later callers have been closed.
  ASSERT_TRUE(RunUntil([&] { return started.has_value() && gone(later); }, {&host, &remote}));

  // The expected byte streams: each silent caller gets the greeting, then either the busy chat
  // line or the too-slow line, each followed by "GO".
  const QByteArray greeting = "IP  4. 0. 0^ 1\n";
  const QByteArray busy = "SY  1#MD: So you want to play with us? Sorry I'm busy!\nGO\n";
  const QByteArray tooSlow = QByteArray("SY  1#") + kTooSlowChatText + "\nGO\n";
  int crowdedOut = 0;
  // A caller turned away at once must close within half the limit. Any other must close no earlier
  // than the limit and less than a second after it.
  for (std::size_t i = 0; i < first.size(); ++i) {
    const qint64 lasted = first[i].closedAt - first[i].calledAt;
    if (first[i].peer->got == greeting + busy) {
      ++crowdedOut;
      EXPECT_LT(lasted, kLimit.count() / 2) << i;
      continue;
    }
    EXPECT_EQ(first[i].peer->got, greeting + tooSlow) << i;
    EXPECT_GE(lasted, kLimit.count()) << i;
    EXPECT_LT(lasted, kLimit.count() + 1000) << i;
  }
  EXPECT_EQ(crowdedOut, 1);
  // The fair caller's handshake ends within half the limit of its call, so the silent callers held
  // it up for no full limit.
  EXPECT_LT(connectedAt - fairCalledAt, kLimit.count() / 2);
  for (const Silent& s : later) {
    EXPECT_EQ(s.peer->got, greeting + busy);
    EXPECT_LT(s.closedAt, s.calledAt + kLimit.count());
  }
  EXPECT_EQ(host.net.OpponentName, "Ann");
  EXPECT_EQ(remote.net.OpponentName, "Hal");
  // No caller is left half-greeted once the game has started.
  EXPECT_EQ(host.conn->CallersInHandshake(), 0);
  ASSERT_TRUE(started.value());
  const auto read = ReadDeckList(decks, false);
  ASSERT_TRUE(read);
  for (int pos = 1; pos <= 52; ++pos) {
    ASSERT_EQ(read->decks[0][pos], hal.piles.Reserve[1][pos]);
    ASSERT_EQ(read->decks[1][pos], hal.piles.Reserve[0][pos]);
  }
  EXPECT_EQ(host.BoxTexts(), QStringList());
  EXPECT_EQ(remote.BoxTexts(), QStringList());
}

TEST(OnlineGame, TheRemoteTakesTheDecksMirroredAndAnswersTheTurnThatCameDuringItsDeal) {
  TempHome home;
  Table t(home.Path());
  Shuffle(t.host.piles);
  Connection& host = *t.host.side.conn;
  std::optional<bool> started;
  bool answered = false;
  // The host side is scripted here: it sends "GS 0" by hand, and the remote runs the real
  // RemoteGameStart.
  When gs([&] { return t.Connected(); }, [&] { host.SendNetMessage("GS 0", play::kNetPeerSocket); });
  When deal([&] { return t.remote.side.net.NetMsgKind == kMsgGS; },
            [&] {
              started = t.remote.game.RemoteGameStart();
              // The "TR" may arrive while the remote is still dealing, and the remote answers it
              // only after its start has returned.
              t.remote.side.wait.WaitUntil([&] { return t.remote.side.net.NetMsgKind == kMsgTR; });
              t.remote.game.WhoseTurn();
              answered = true;
            });
  // When the remote answers "GS", the host sends the deck list built from its shuffled piles.
  When dk([&] { return t.host.side.net.NetMsgKind == kMsgGS; },
          [&] { host.SendNetMessage(DkLine(BuildDeckList(t.host.piles, std::nullopt)), play::kNetPeerSocket); });
  // When the remote answers "DK", the host says that it moves first.
  When tr([&] { return t.host.side.net.NetMsgKind == kMsgDK; },
          [&] { host.SendNetMessage(TrLine(kHostFirst), play::kNetPeerSocket); });
  ASSERT_TRUE(
      RunUntil([&] { return answered && t.host.side.net.NetMsgKind == kMsgTR; }, {&t.host.side, &t.remote.side}));
  EXPECT_TRUE(*started);
  // The remote holds the host's decks crossed: its Reserve[0] is the host's Reserve[1], and the
  // other way round.
  for (int pos = 1; pos <= 52; ++pos) {
    ASSERT_EQ(t.remote.piles.Reserve[0][pos], t.host.piles.Reserve[1][pos]);
    ASSERT_EQ(t.remote.piles.Reserve[1][pos], t.host.piles.Reserve[0][pos]);
  }
  EXPECT_EQ(t.remote.side.state.CurrentTurn, table::Turn::Opponent);
}

TEST(OnlineGame, AQuitDuringEitherSidesDeckWaitOrABadDeckDealsNothing) {
  // With quit, the host leaves during the remote's wait for the decks. Otherwise it sends a deck
  // list that is no permutation.
  for (const bool quit : {true, false}) {
    TempHome home;
    Table t(home.Path());
    std::optional<bool> remoteStarted;
    When gs([&] { return t.Connected(); }, [&] { t.host.side.conn->SendNetMessage("GS 0", play::kNetPeerSocket); });
    When deal([&] { return t.remote.side.net.NetMsgKind == kMsgGS; },
              [&] { remoteStarted = t.remote.game.RemoteGameStart(); });
    When end([&] { return t.host.side.net.NetMsgKind == kMsgGS; },
             [&] {
               if (quit) {
                 t.host.side.conn->SayGoodbye();
               } else {
                 table::PileArrays twice;
                 for (int pos = 1; pos <= 52; ++pos)
                   twice.Reserve[0][pos] = twice.Reserve[1][pos] = 1;  // no permutation
                 t.host.side.conn->SendNetMessage(DkLine(BuildDeckList(twice, std::nullopt)), play::kNetPeerSocket);
               }
             });
    // Ends once the remote's start has returned and its connection index has dropped to 0.
    ASSERT_TRUE(RunUntil([&] { return remoteStarted.has_value() && t.remote.side.net.NetConnIndex == 0; },
                         {&t.host.side, &t.remote.side}));
    EXPECT_FALSE(*remoteStarted) << quit;
    // Nothing was dealt onto the remote's table.
    EXPECT_TRUE(t.remote.piles == table::PileArrays{}) << quit;
    // Only the bad deck shows the violation box; a quit shows none.
    EXPECT_EQ(t.remote.side.BoxTexts().contains(kViolationText), !quit);
  }
  // The host's wait for the remote's "DK": the remote leaves instead.
  TempHome home;
  Table t(home.Path());
  Shuffle(t.host.piles);
  std::optional<bool> hostStarted;
  // The host's own start, where the remote answers "GS" and then leaves when the "DK" arrives.
  When start([&] { return t.Connected(); }, [&] { hostStarted = t.host.game.HostGameStart(); });
  When gs([&] { return t.remote.side.net.NetMsgKind == kMsgGS; }, [&] { t.remote.side.conn->SendNetMessage("GS", 0); });
  When leave([&] { return t.remote.side.net.NetMsgKind == kMsgDK; }, [&] { t.remote.side.conn->SayGoodbye(); });
  ASSERT_TRUE(RunUntil([&] { return hostStarted.has_value(); }, {&t.host.side, &t.remote.side}));
  EXPECT_FALSE(*hostStarted);
  EXPECT_EQ(t.host.side.net.NetConnIndex, play::kNetOffline);
}

// Appends the cards on top of a 1-based pile. For example, count 0 and {10, 11, 12} fill slots 1
// to 3 and leave count at 3.
void Put(table::PileArrays::SidePile& pile, std::int16_t& count, std::initializer_list<table::CardCode> cards) {
  for (table::CardCode c : cards) pile[++count] = c;
}

// The host's turn as its move code sends it, card by card, each move
// answered by the remote's "PC" and the "WT"s; the remote replays it.
TEST(OnlineGame, ARemoteReplaysTheHostsTurnAndBothTablesAgree) {
  using table::PileControl;
  TempHome home;
  Table t(home.Path());
  table::PileArrays& hp = t.host.piles;
  Put(hp.Stock[0], hp.StockCount[0], {10, 11, 12});
  Put(hp.Reserve[0], hp.ReserveCount[0], {20, 21});
  Put(hp.Stock[1], hp.StockCount[1], {30, 31});
  Put(hp.Waste[1], hp.WasteCount[1], {13});  // the Queen of suit 1 from the Stock goes onto its King
  hp.Tableau[2][++hp.TableauCount[2]] = 40;
  hp.Tableau[5][++hp.TableauCount[5]] = 41;
  // The remote starts from the mirror of the host's table, so a correct replay keeps the two
  // tables mirrored.
  t.remote.piles = Mirrored(hp);
  // With the peer socket set here, the host's moves are passed to its play hooks, which record
  // each move for play() to return.
  t.host.movesNet.NetConnIndex = play::kNetPeerSocket;
  play::MoveServices& hm = t.host.moves;
  play::PlayState& hs = t.host.side.state;
  Connection& host = *t.host.side.conn;

  // Picks the source card, either the tableau's top or the host's own Stock top, then places it
  // and removes it from its source. Both steps must apply, and play() returns the move the hooks
  // recorded.
  const auto play = [&](PileControl source, int index, auto place) {
    hs.MoveSource = source;
    hs.MoveSourceIndex = static_cast<std::int16_t>(index);
    hs.MoveCard =
        source == PileControl::picTableau ? hp.Tableau[index][hp.TableauCount[index]] : hp.Stock[0][hp.StockCount[0]];
    EXPECT_EQ(place(), play::MoveResult::Applied);
    EXPECT_EQ(play::RemoveFromSourcePile(hm, source, index), play::MoveResult::Applied);
    return t.host.playHooks.transmitted.back();
  };
  const std::vector<std::function<play::OnlineMove()>> turn = {
      [] {
        return play::OnlineMove{"picPlayer", 1, "picPlayer", 1};
      },  // the Stock turn
      [&] {
        return play(PileControl::picPlayer, 1, [&] { return play::PlaceOnSidePile(hm, 3, play::kOpponentOwner); });
      },
      [&] { return play(PileControl::picTableau, 2, [&] { return play::PlaceOnCenter(hm, 5); }); },
      [&] { return play(PileControl::picPlayer, 1, [&] { return play::PlaceOnSidePile(hm, 3, play::kLocalOwner); }); },
  };
  QStringList sent;
  std::size_t next = 0;
  // Starts at "WT" so that the first move goes out without waiting for an echo, because next is 0.
  std::int16_t awaited = kMsgWT;
  bool replayed = false;
  When start([&] { return t.Connected(); },
             [&] {
               // The connection's start cleared the turn.
               t.host.side.state.CurrentTurn = table::Turn::Local;
               t.remote.side.state.CurrentTurn = table::Turn::Opponent;
               // The replay must raise this to 5 when the turn passes to the remote.
               t.remote.side.state.TurnCount = 4;
               t.remote.game.Opponent(t.remote.moves);
               replayed = true;
             });
  QTimer mover;
  // Paces the host's turn. It sends a move and waits for the remote's "PC". It then sends "WT" and
  // waits for the echoed "WT" before the next move. After the last move's "WT" it sends nothing
  // more.
  QObject::connect(&mover, &QTimer::timeout, [&] {
    if (!start.Done() || (t.host.side.net.NetMsgKind != awaited && next > 0)) return;
    if (awaited == kMsgPC) {
      host.SendNetMessage("WT", play::kNetPeerSocket);
      awaited = kMsgWT;
    } else if (next < turn.size()) {
      // The line names the tableau by the host's tab order rather than by its index: tableau 2
      // goes out as "picTableau#7".
      sent << MoveLine(turn[next++](), host.TabOrders());
      host.SendNetMessage(sent.back(), play::kNetPeerSocket);
      awaited = kMsgPC;
    }
  });
  mover.start(5);
  ASSERT_TRUE(RunUntil([&] { return replayed; }, {&t.host.side, &t.remote.side}));
  EXPECT_EQ(sent, QStringList({"PC picPlayer#1#picPlayer#1", "PC picPlayer#1#picPlayer#3",
                               "PC picTableau#7#picCenter#5", "PC picPlayer#1#picOpponent#3"}));
  // Center pile 5 received the tableau card.
  EXPECT_EQ(hp.CenterCount[5], 1);
  EXPECT_TRUE(t.remote.piles == Mirrored(hp));
  EXPECT_EQ(t.remote.side.state.CurrentTurn, table::Turn::Local);
  EXPECT_EQ(t.remote.side.state.TurnCount, 5);
  EXPECT_EQ(t.remote.side.view.Label(table::TableLabel::lblTurn), kOwnTurnText);
  EXPECT_EQ(t.remote.side.BoxTexts(), QStringList());
  // The card loaded onto the remote's Waste lost its rim after the pause.
  EXPECT_EQ(t.remote.side.view.cardFrameStyles[play::kWastePile], play::kFrameTransparent);
}

// A move no legitimate program sends ends the game before anything moves.
TEST(OnlineGame, AHostileMoveIsAViolationWithTheTableUnchanged) {
  // The last two break the pile rules: a Four onto an empty center pile, a
  // card onto the receiver's empty Waste.
  for (const char* line : {"PC picTableau#3#picCenter#1", "PC picTableau#2#picCenter#9", "PC picCenter#1#picTableau#1",
                           "PC picPlayer#1#picCenter#1", "PC picPlayer#1#picPlayer#3"}) {
    TempHome home;
    Table t(home.Path());
    table::PileArrays& rp = t.remote.piles;
    // The remote holds one tableau card and one card on the other side's Stock. The table is
    // copied so that it can be compared after the hostile move.
    rp.Tableau[2][++rp.TableauCount[2]] = 40;
    Put(rp.Stock[1], rp.StockCount[1], {30});
    const table::PileArrays before = rp;
    bool returned = false;
    When start([&] { return t.Connected(); },
               [&] {
                 t.remote.side.state.CurrentTurn = table::Turn::Opponent;  // the connection's start cleared the turn
                 t.remote.game.Opponent(t.remote.moves);
                 returned = true;
               });
    // A When's done flag is set before its action runs, so this fires while the remote is still
    // waiting inside Opponent.
    When move([&] { return start.Done(); }, [&] { t.host.side.conn->SendNetMessage(line, play::kNetPeerSocket); });
    // Ends once Opponent has returned and the remote's connection index has dropped to 0.
    ASSERT_TRUE(
        RunUntil([&] { return returned && t.remote.side.net.NetConnIndex == 0; }, {&t.host.side, &t.remote.side}))
        << line;
    // The hostile line left every pile as it was.
    EXPECT_TRUE(rp == before) << line;
    EXPECT_TRUE(t.remote.side.BoxTexts().contains(kViolationText)) << line;
  }
}

}  // namespace
}  // namespace net
