#pragma once
// What play asks network play to do, and what network play is given of the
// program.

#include <QString>

#include "platform/built_later.h"
#include "play/faces/score_access.h"
#include "play/game/game_over.h"
#include "play/game/match_panel.h"
#include "play/game/new_game.h"
#include "play/records/score_records.h"
#include "play/rules/apply_move.h"
#include "play/state/net_state.h"
#include "play/state/play_state.h"

class QWidget;

namespace media {
struct Folders;
}
namespace platform {
class SoundChannel;
class UiService;
class WaitService;
}  // namespace platform
namespace table {
class BusyGuard;
class TableView;
}  // namespace table

namespace play {

struct MoveServices;
struct OnlineMove;

// What play calls of network play; network play implements it and the
// program's assembly joins the two. Leaving the table says good-bye through
// OnlineGoodbye.
class NetworkPlay {
 public:
  virtual ~NetworkPlay() = default;
  // The Internet menu's first row (F9): offline starts a connection, online
  // asks whether to end it.
  virtual void SetupInternet() = 0;
  // The opponents of the open opponents file into NetPlayerNames.
  virtual void LoadNetPlayerList() = 0;
  // The chat window follows the play window: hidden while it is minimised,
  // shown again with it.
  virtual void FollowMainWindow(bool minimised) = 0;
};

// The online good-bye as leaving the table says it; network play
// implements it.
class OnlineGoodbye {
 public:
  virtual ~OnlineGoodbye() = default;
  // Tells a connected peer that the player quit, flushes what was sent,
  // and ends the connection and the online state.
  virtual void SayGoodbye() = 0;
  // Closes the player's opponents file when it is open.
  virtual void CloseNetFile() = 0;
};

// The online game's exchanges with the peer; network play implements them.
// A game start answers whether its exchange completed.
class OnlineExchange {
 public:
  virtual ~OnlineExchange() = default;
  // Host, after the shuffle: both decks to the peer.
  virtual bool HostGameStart() = 0;
  // Remote, from the Deal button: the decks (or a handed-over table) taken.
  virtual bool RemoteGameStart() = 0;
  // Both sides after the deal: the host tells the remote who moves first.
  virtual void WhoseTurn() = 0;
  // Mover: the local move to the peer, until the peer has replayed it.
  // False when the peer left, ended the game or started a new one.
  virtual bool Move_Transmit_PlayCard(const OnlineMove& move) = 0;
  // Receiver: the peer's whole turn replayed through the move operations.
  virtual void Opponent(MoveServices& moves) = 0;
  // Host: "EG" (STALEMATE while a stalemate is declared, ENDMATCH for
  // endMatch) and the wait for the peer's "EG" or its loss.
  virtual void SendEndGame(bool endMatch) = 0;
  // After a stalemate or an ended match: the host sends "RS"; host and
  // remote then wait for the peer's "RS" or its loss.
  virtual void ExchangeReset() = 0;
  // Receiver: the peer's game-ending move is answered with "PC" alone.
  virtual void AcknowledgeFinalMove() = 0;
  // The game's result appended to the chat log, scrolled to its end; the
  // chat's Send button enabled.
  virtual void AppendResultToChat(const QString& text) = 0;
};

// What network play asks of the game in progress when the peer ends it.
class NetGameEnd {
 public:
  virtual ~NetGameEnd() = default;
  virtual void GameOver(int winner) = 0;
};

// What network play asks of the windows around the table.
class NetProgramHooks {
 public:
  virtual ~NetProgramHooks() = default;
  // The Game menu's Save command, saving the online game on the table.
  virtual void SaveGameFromMenu() = 0;
  // The manual at a keyword.
  virtual void ShowHelpKeyword(const QString& keyword) = 0;
};

// What network play is given of the program, for the whole run.
struct NetPlayParts {
  NetState& net;
  ScoreState& scores;
  ScoreStore& scoreStore;
  NetScoreFile& netScores;
  PlayState& state;
  table::TableView& view;
  QWidget* mainWindow;
  platform::UiService& ui;
  platform::WaitService& wait;
  platform::SoundChannel& sound;
  table::BusyGuard& guard;
  const media::Folders& folders;
  const QString& PlayerName;
  float& ThinkDelay;  // the computer's pause in force
  NetGameEnd& game;
  ScorePanels& panels;  // the match panels of a match the peer's program sets
  NetProgramHooks& hooks;
  platform::BuiltLater<ScoresWindow>
      scoresWindow;  // closed when open, so that it shows the player's own scores next time
};

// Game over's, the new game's and the moves' questions about the
// connection, answered from the state; the exchanges go to the online
// exchange while a peer is there (a move without one is reported as not
// delivered).
class OnlineStateAnswers : public GameOverNetwork, public NewGameNetwork, public MoveTransmitter {
 public:
  // moves: the move operations whose last move a final move sends, and
  // which replay the peer's turn.
  OnlineStateAnswers(NetState& net, platform::BuiltLater<OnlineExchange> exchange, MoveServices& moves)
      : net_(net), exchange_(std::move(exchange)), moves_(moves) {}
  std::int16_t NetConnIndex() const override { return net_.NetConnIndex; }
  bool IsHost() const override { return net_.NetIsHost == kNetHost; }
  QString OpponentName() const override { return net_.OpponentName; }
  table::DealOpening Opening() const override;
  bool TakeResyncBusy() override;
  void ExchangeStalemateReset() override {
    if (net_.PeerPresent()) exchange_->ExchangeReset();
  }
  // The move the local move code has just made, as the peer will read it.
  bool TransmitFinalMove() override;
  bool Move_Transmit_PlayCard(const OnlineMove& move) override;
  void AcknowledgeFinalMove() override {
    if (net_.PeerPresent()) exchange_->AcknowledgeFinalMove();
  }
  void AppendResultToChat(const QString& text) override {
    if (net_.PeerPresent()) exchange_->AppendResultToChat(text);
  }
  void SendEndGame(bool endMatch) override {
    if (net_.PeerPresent()) exchange_->SendEndGame(endMatch);
  }
  bool HostGameStart() override { return net_.PeerPresent() && exchange_->HostGameStart(); }
  bool RemoteGameStart() override { return net_.PeerPresent() && exchange_->RemoteGameStart(); }
  // The peer's whole turn, replayed through the move operations.
  void Opponent() override {
    if (net_.PeerPresent()) exchange_->Opponent(moves_);
  }

 private:
  NetState& net_;
  platform::BuiltLater<OnlineExchange> exchange_;
  MoveServices& moves_;
};

}  // namespace play
