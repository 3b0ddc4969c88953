/*
 * Sets up, runs and tears down the network link, sends lines and waits for answers, and handles
 * socket errors. The constructor wires the timers and the kSocketCount sockets. SetupInternet
 * either ends a live connection or runs the connect dialog. After the dialog it prepares the table
 * and chat, starts listening or connecting, and blocks in WaitForConnection. NetCleanUp is the
 * shared reset: it closes sockets, clears buffers and flags, restores the think delay and scores,
 * clears the table, releases the chat and wakes any wait. Message boxes and waits run the event
 * loop, so code after them checks again that the connection is still online.
 */
#include "net/connection.h"

#include <QPushButton>
#include <QTimer>

#include "net/frm_connect.h"
#include "net/opponents_file.h"
#include "platform/recordfile.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/version.h"
#include "platform/wait.h"
#include "platform/winsock.h"
#include "play/game/match_panel.h"
#include "play/state/top_level_command.h"
#include "table/busy_guard.h"
#include "table/game_state.h"
#include "table/table_view.h"

namespace net {

namespace {

using table::TableLabel;

}  // namespace

// handshakeLimit becomes the handshake timer's interval here, while callerLimit is only stored in
// callerLimit_. callerDraw_ is seeded from std::random_device.
Connection::Connection(play::NetPlayParts parts, QObject* parent, std::chrono::milliseconds handshakeLimit,
                       std::chrono::milliseconds callerLimit, Joins joins)
    : QObject(parent),
      parts_(parts),
      NetVersionText_(NetVersionText(kVersionMajor, kVersionMinor, kVersionRevision)),
      callerLimit_(callerLimit),
      callerDraw_(std::random_device{}()) {
  chatLook_ = std::move(joins.chatLook);
  restore_ = joins.restore;
  handshakeTimer_.setSingleShot(true);
  handshakeTimer_.setInterval(handshakeLimit);
  connect(&handshakeTimer_, &QTimer::timeout, this, &Connection::HandshakeTimedOut);
  callerTimer_.setSingleShot(true);
  connect(&callerTimer_, &QTimer::timeout, this, &Connection::CallersTimedOut);
  refusedNoteTimer_.setSingleShot(true);
  refusedNoteTimer_.setInterval(kRefusedNoteGapMs);
  connect(&refusedNoteTimer_, &QTimer::timeout, this, &Connection::NoteRefusedCallers);
  // Started once, so the times that ChatDispatch passes to EffectBudget::Take all come from this
  // one clock.
  effectClock_.start();
  // Each socket reports to the same slots, with its own index as the first argument.
  for (int i = 0; i < kSocketCount; ++i) {
    Winsock1_[i] = std::make_unique<platform::Winsock>(i, this);
    platform::Winsock* socket = Winsock1_[i].get();
    connect(socket, &platform::Winsock::ConnectionRequest, this, &Connection::Winsock1_ConnectionRequest);
    connect(socket, &platform::Winsock::DataArrival, this, &Connection::Winsock1_DataArrival);
    // Closes and errors are handled from the event loop, never inside the
    // socket's own call.
    connect(socket, &platform::Winsock::PeerClosed, this, &Connection::Winsock1_PeerClosed, Qt::QueuedConnection);
    connect(socket, &platform::Winsock::Error, this, &Connection::Winsock1_Error, Qt::QueuedConnection);
  }
  // Runs the connect dialog modally; exec() blocks until the player closes it, and the answer is
  // read afterwards.
  connectDialog_ = [this] {
    FrmConnect dialog(
        parts_.PlayerName, parts_.ui, [this] { parts_.hooks.ShowHelpKeyword(QStringLiteral("Online")); },
        parts_.mainWindow);
    dialog.exec();
    return dialog.Choice();
  };
}

// ReleaseChat nulls frmChat_, so data() then yields null and this delete does nothing.
Connection::~Connection() {
  for (auto& socket : Winsock1_) socket->Close();
  delete frmChat_.data();
}

// ---- Set-up and tear-down ----

void Connection::SetupInternet() {
  play::NetState& net = parts_.net;
  // The same command toggles: while online it offers to end the connection instead of making a new
  // one.
  if (play::IsOnline(net.NetConnIndex)) {
    const int answer =
        parts_.ui.MsgBox(kEndConnectionText, platform::vbYesNo | platform::vbDefaultButton2, kEndConnectionTitle);
    // The connection may have ended while the question was open.
    if (answer != platform::vbYes || !play::IsOnline(net.NetConnIndex)) return;
    // SendGoodbye sends only if the peer socket is still connected.
    SendGoodbye();
    // The peer leaves in answer: that is the end asked for here, not a quit
    // to report, and its save question is the one below.
    peerGone_ = true;
    quitHandled_ = true;
    // With quitSaveAsked_ set, the peer's answering quit line no longer queues a second save
    // question in ChatDispatch.
    quitSaveAsked_ = true;
    if (parts_.state.CurrentTurn != table::Turn::None) AskSaveAtEnd();
    NetCleanUp();
    // kNetRemote is the resting value after an end; ConnectionFailed and the error paths use it
    // too.
    net.NetIsHost = play::kNetRemote;
    parts_.view.SetLabel(TableLabel::lblTurn, kYouEndedText);
    return;
  }

  // Going online replaces the table.
  if (!parts_.guard.MayReplaceTable()) return;
  // The sequence starts at 0 for each attempt; a sender increments it before sending, so the first
  // chat line carries 1.
  net.ChatSeq = 0;
  quitSaveAsked_ = false;
  parts_.view.SetLabelVisible(TableLabel::StatusMsg, false);
  const ConnectChoice choice = connectDialog_();
  // A cancelled dialog or an exiting program leaves without touching the table. Any chat window
  // left over is released.
  if (!choice.confirmed || parts_.wait.Exiting()) {
    ReleaseChat();
    return;
  }

  // Marked as setting up before anything else. NetCleanUp and KeepAvatar skip their score saves
  // while this mark stands.
  net.NetConnIndex = play::kNetConnSettingUp;
  play::SaveScoreRec(parts_.scores, parts_.scoreStore);
  parts_.view.ClearTable();
  parts_.view.ShowLogo(false);
  parts_.state.CurrentTurn = table::Turn::None;
  net.NetMsgKind = kMsgNone;
  NetLastKind_.fill(0);
  NetLastSocket_ = 0;
  NetPort_ = choice.port;
  net.NetIsHost = choice.host ? play::kNetHost : play::kNetRemote;
  // The handshake starts again from its first step, waiting for the peer's IP line.
  handshakeStep_ = HandshakeStep::AwaitIP;
  peerGone_ = false;
  quitHandled_ = false;

  FrmChat& chat = Chat();
  if (choice.host) {
    QStringList addresses = platform::LocalIPv4Addresses();
    // If no local IPv4 address is listed, the log falls back to the listening socket's own
    // address.
    if (addresses.isEmpty()) addresses << Winsock1(kListenSocket).LocalIP();
    chat.SetLog(HostAddressLog(addresses));
  }
  // Saved only when nothing is saved yet. After a failed attempt, a second try then does not take
  // the online delay for the player's own.
  if (!SavedThinkDelay_) SavedThinkDelay_ = parts_.ThinkDelay;
  parts_.ThinkDelay = kOnlineThinkDelay;
  NetSessionUp_ = false;
  parts_.view.SetImageVisible(table::TableImage::cmdDeal, false);
  chat.show();
  if (choice.host) chat.FocusLogEnd();

  if (choice.host) {
    net.NetConnCount = 0;
    StartHostListening();
    // A failed listen has already cleaned up and left NetIsHost at kNetRemote. ConnectionFailed
    // adds its box and cleans up again, which NetCleanUp allows.
    if (net.NetIsHost != play::kNetHost) return ConnectionFailed();
  } else {
    ConnectToHost(choice.hostIP);
    if (net.NetIsHost == play::kNetAttemptFailed) return ConnectionFailed();
  }
  // Blocks until the handshake marks NetWaitDone_, the connection drops, or an error marks the
  // attempt failed.
  WaitForConnection();
  if (net.NetIsHost == play::kNetAttemptFailed) return ConnectionFailed();
  // The session counts as up only if the connection survived the wait. Otherwise just the chat
  // window is released.
  if (play::IsOnline(net.NetConnIndex)) {
    NetSessionUp_ = true;
  } else {
    ReleaseChat();
  }
}

void Connection::ConnectionFailed() {
  parts_.ui.MsgBox(kConnectionFailedText, platform::vbExclamation, platform::kProgramTitle);
  // Only the socket in use is closed here; NetCleanUp closes the rest.
  Winsock1(NetSockIndex_).Close();
  parts_.net.NetIsHost = play::kNetRemote;
  NetCleanUp();
}

void Connection::StartHostListening() {
  NetSockIndex_ = kListenSocket;
  platform::Winsock& listener = Winsock1(kListenSocket);
  // The listener is closed first, so its port can be set again on a repeated attempt.
  listener.Close();
  listener.SetLocalPort(NetPort_);
  listener.ListenAddress = listenAddress_;
  QString description;
  const int number = listener.Listen(description);
  // Listen returns 0 on success. Otherwise the number picks the boxes: every failure shows
  // ProblemText, and kWsaAddressInUse or kWsaAccessDenied add a second, specific box.
  if (number == 0) {
    SetStatus(TableLabel::StatusMsg,
              QStringLiteral("Give your IP address to the player waiting to connect to your game."), true);
    parts_.ui.Beep();
    return;
  }
  parts_.ui.MsgBox(platform::ProblemText(number, description), platform::vbInformation, platform::kProgramTitle);
  parts_.net.NetIsHost = play::kNetRemote;
  if (number == platform::kWsaAddressInUse)
    parts_.ui.MsgBox(kPortInUseText, platform::vbInformation, platform::kProgramTitle);
  if (number == platform::kWsaAccessDenied)
    parts_.ui.MsgBox(kPortPrivilegeText, platform::vbInformation, platform::kProgramTitle);
  parts_.view.SetLabel(TableLabel::lblMessage, QString());
  NetCleanUp();
}

void Connection::ConnectToHost(const QString& hostIP) {
  // The remote side always uses socket 0.
  NetSockIndex_ = 0;
  platform::Winsock& socket = Winsock1(NetSockIndex_);
  socket.Close();
  socket.RemoteHost = hostIP;
  socket.RemotePort = NetPort_;
  socket.SetLocalPort(0);
  socket.Connect();
  // If the handshake does not finish within handshakeLimit, HandshakeTimedOut fires once.
  handshakeTimer_.start();
  SetStatus(TableLabel::StatusMsg, QStringLiteral("Waiting for Host confirmation..."), true);
}

// The quit chat line and "GO", when the peer is still there to read them.
void Connection::SendGoodbye() {
  play::NetState& net = parts_.net;
  platform::Winsock& socket = Winsock1(NetSockIndex_);
  if (socket.State() != platform::sckConnected) return;
  ++net.ChatSeq;
  // No colon follows the name, so the peer's ReadChatLine finds no speaker and reads the trailing
  // "Quit!^" as the program's quit notice.
  SendNetMessage(ChatLine(net.ChatSeq, parts_.PlayerName + " Quit!^"), play::kNetPeerSocket);
  SendNetMessage(QString::fromLatin1(kTagGO), play::kNetPeerSocket);
  // Flushed so that both lines leave before the caller closes the socket.
  socket.Flush();
}

void Connection::SayGoodbye() {
  if (!play::IsOnline(parts_.net.NetConnIndex)) return;
  SendGoodbye();
  // A host may hold several sockets and closes them all; a remote closes only its own.
  if (Host()) {
    Server_Cleanup();
  } else {
    Client_Cleanup();
  }
  NetCleanUp();
}

void Connection::CloseNetFile() {
  if (parts_.netScores.File) parts_.netScores.File->Close();
  parts_.net.NetFileOpen = false;
}

void Connection::Client_Cleanup() {
  platform::Winsock& socket = Winsock1(NetSockIndex_);
  const int state = socket.State();
  // Only a connected or open socket is closed; other states are left as they are.
  if (state == platform::sckConnected || state == platform::sckOpen) socket.Close();
}

// Every socket of the host is closed, connected ones included, so that no
// accepted caller is left open at exit.
void Connection::Server_Cleanup() {
  for (auto& socket : Winsock1_) {
    if (socket->State() != platform::sckClosed) socket->Close();
  }
}

void Connection::NetCleanUp() {
  play::NetState& net = parts_.net;
  // Waiting callers are let go before the sockets close under them.
  LetCallersGo(Farewell::Quiet);
  for (int i = 0; i < kSocketCount; ++i) {
    if (Winsock1(i).State() != platform::sckClosed) Winsock1(i).Close();
    // Per-socket input buffers and close flags are emptied, so the next connection starts with
    // nothing pending.
    received_[i].Clear();
    peerClosed_[i] = false;
  }
  // Reactions still queued for the old connection are dropped.
  reactions_.Drop();
  callersRefused_ = 0;
  refusedNoteTimer_.stop();
  handshakeTimer_.stop();
  NetSockIndex_ = 0;
  net.NetConnCount = 0;
  // Scores are saved only for a session that got past set-up and opened the net score file.
  if (!net.SettingUp() && net.NetFileOpen) play::SaveScoreRec(parts_.scores, parts_.scoreStore);

  // Whatever the game had on the table goes with it, a deal under way
  // included.
  table::TableView& view = parts_.view;
  view.ClearTable();
  view.SetLabelVisible(TableLabel::StatusMsg, false);
  view.SetImageVisible(table::TableImage::imgIcon, false);
  view.SetLabelVisible(TableLabel::lblWAIT, false);
  view.SetLabel(TableLabel::lblTurn, QString());
  view.SetImageVisible(table::TableImage::cmdDeal, false);
  if (frmChat_) frmChat_->cmdSend->setEnabled(false);

  parts_.netScores.NetScoreRecNo = 0;
  // A hand-over the connection ended in the middle of is over: the next
  // game is dealt, not resumed.
  net.NetResyncBusy = false;
  net.NetRestartNoticed = false;
  NetDataText_.clear();
  // Offline from here on, so every wait condition that tests IsOnline becomes true.
  net.NetConnIndex = play::kNetOffline;
  OpponentAvatar_.clear();
  // A second clean-up after a failed attempt must not lose the pause kept
  // from before the connection.
  if (SavedThinkDelay_) parts_.ThinkDelay = *SavedThinkDelay_;
  SavedThinkDelay_.reset();
  handshakeStep_ = HandshakeStep::AwaitIP;
  peerGone_ = false;
  quitHandled_ = false;
  // The scores window is unloaded and the host name reset, so nothing of the ended session shows.
  parts_.scoresWindow->UnloadScoresWindow();
  net.HostName = play::kDefaultHostName;

  parts_.state.CurrentTurn = table::Turn::None;
  parts_.state.TurnCount = 0;
  // No turn, no turn count and an ended game: the table is ready for an offline deal.
  parts_.state.GameEnded = true;
  net.NetPeerInfo = {};
  view.EnablePiles(false);
  view.SetStatusPanel(1, parts_.PlayerName);
  // The player's offline record is reloaded and its match is shown again.
  play::LoadScoreRec(parts_.scores, parts_.scoreStore);
  play::ResumeMatch(parts_.scores, view);
  view.SetLabel(TableLabel::lblMessage, kNewGameText);
  view.ShowLogo(true);
  ReleaseChat();
  // Woken last, so that any WaitUntil in progress re-checks its condition against the fully reset
  // state.
  parts_.wait.Wake();
}

void Connection::SetStatus(TableLabel label, const QString& text, bool visible) {
  parts_.view.SetLabel(label, text);
  parts_.view.SetLabelVisible(label, visible);
}

// ---- Sending and waiting ----

void Connection::SendNetMessage(const QString& Msg, std::int16_t SocketIndex) {
  // A negative index means the peer socket. A remote always sends on socket 0, and an index past
  // the sockets is dropped.
  if (SocketIndex < 0) SocketIndex = play::kNetPeerSocket;
  if (!Host()) SocketIndex = 0;
  if (SocketIndex >= kSocketCount) return;
  platform::Winsock& socket = Winsock1(SocketIndex);
  const int state = socket.State();
  // A closing socket means the peer left. NetMsgKind becomes GO, so pending waits end, and
  // PeerQuit runs unless the program is exiting.
  if (state == platform::sckClosing) {
    SetStatus(TableLabel::lblWAIT, QStringLiteral("Opponent quit!"), true);
    parts_.net.NetMsgKind = kMsgGO;
    if (!parts_.wait.Exiting()) PeerQuit(SocketIndex);
    return;
  }
  if (state == platform::sckClosed) return;
  // The tap sees each line just before it goes out; true marks it as outgoing.
  if (lineTap_) lineTap_(true, Msg);
  socket.SendData(Line(Msg));
}

bool Connection::WaitForKinds(std::initializer_list<std::int16_t> kinds) {
  play::NetState& net = parts_.net;
  // The Awaited records form a stack through outer. A wait started while another is running gets
  // its own record, and the outer one is put back afterwards.
  Awaited awaited{kinds, false, awaited_};
  awaited_ = &awaited;
  parts_.wait.WaitUntil(
      [&] { return awaited.arrived || !play::IsOnline(net.NetConnIndex) || net.NetMsgKind == kMsgGO; });
  awaited_ = awaited.outer;
  // A lost connection reads as GO, so callers treat it as the game's end.
  if (!play::IsOnline(net.NetConnIndex)) net.NetMsgKind = kMsgGO;
  return awaited.arrived && play::IsOnline(net.NetConnIndex) && !parts_.wait.Exiting();
}

bool Connection::SendAndWait(const QString& line, std::initializer_list<std::int16_t> kinds) {
  // Nothing is sent when offline or exiting, and the result is false at once.
  if (!play::IsOnline(parts_.net.NetConnIndex) || parts_.wait.Exiting()) return false;
  SendNetMessage(line, play::kNetPeerSocket);
  return WaitForKinds(kinds);
}

void Connection::WaitForConnection() {
  play::NetState& net = parts_.net;
  // Reset first, so a flag left from an earlier wait cannot end this one.
  NetWaitDone_ = false;
  parts_.wait.WaitUntil(
      [&] { return NetWaitDone_ || !play::IsOnline(net.NetConnIndex) || net.NetIsHost == play::kNetAttemptFailed; });
  if (NetWaitDone_ && !parts_.wait.Exiting()) parts_.view.SetLabelVisible(TableLabel::lblWAIT, false);
}

// ---- Socket events ----

bool Connection::PeerSocket(int index) const {
  // Only events from the current peer socket count, and only while online and before the peer is
  // known to be gone.
  return play::IsOnline(parts_.net.NetConnIndex) && !peerGone_ && index == NetSockIndex_ && index >= 0 &&
         index < kSocketCount;
}

void Connection::Winsock1_Error(int index, int number, const QString& description) {
  play::TopLevelCommand command(parts_.wait, parts_.state, parts_.mainWindow);
  play::NetState& net = parts_.net;
  if (!PeerSocket(index)) return;
  // Whatever the error, the game in play ends before any box is shown.
  GameEndsNow();
  platform::UiService& ui = parts_.ui;
  // This branch applies only to a remote during set-up. Marking the attempt failed and waking ends
  // WaitForConnection, and SetupInternet then reports the failure through ConnectionFailed.
  if (number == platform::kWsaHostNotFound && !Host() && net.SettingUp()) {
    // The typed address names no computer: the connect itself failed.
    ui.MsgBox(kNotInServiceText, platform::vbExclamation, platform::kProgramTitle);
    net.NetIsHost = play::kNetAttemptFailed;
    parts_.wait.Wake();
    return;
  }
  if (number == platform::kWsaConnectionRefused) {
    if (!Host()) {
      ui.MsgBox(QStringLiteral("The HOST is not listening!\r\nHOST must obtain IP ADDRESS first and have started their "
                               "Connection.\r\nCheck that you have the correct IP ADDRESS from the HOST.\r\n"),
                platform::vbCritical, platform::kProgramTitle);
    } else {
      ui.MsgBox(QStringLiteral("If you are acting as the HOST, your Firewall may be blocking the game.\r\nChange your "
                               "Firewall settings to allow Marrowdale to act as a server.\r\n"),
                platform::vbCritical, platform::kProgramTitle);
    }
    ui.MsgBox("Restart Marrowdale to connect correctly.\r\nError " + vb::Str(number) + vb::kCrLf + description,
              platform::vbInformation, platform::kProgramTitle);
    // The two boxes have told why the attempt failed: it ends here, and the
    // set-up adds no box of its own.
    parts_.view.SetLabelVisible(TableLabel::StatusMsg, false);
    net.NetIsHost = play::kNetRemote;
    // The boxes waited, so clean-up runs only if nothing has ended the connection meanwhile.
    if (play::IsOnline(net.NetConnIndex)) NetCleanUp();
    parts_.wait.Wake();
    return;
  } else if (number == platform::kWsaAddressInUse) {
    ui.MsgBox("Resetting the Local Port!\r\nError " + vb::Str(number) + vb::kCrLf + description +
                  "\r\n(No problem, just do the Marrowdale connection again.)",
              platform::vbCritical, platform::kProgramTitle);
    // The socket's local port is reset to 0, and the error then ends the connection like the
    // others below.
    if (index >= 0 && index < kSocketCount) Winsock1(index).SetLocalPort(0);
  } else if (number == platform::kWsaConnectionReset) {
    ui.MsgBox(platform::ProblemText(number, description), platform::vbInformation, platform::kProgramTitle);
    ui.MsgBox(
        QStringLiteral("That means somebody got bumped off line.\r\nAnd GRELL had absolutely nothing to do with it!"),
        platform::vbCritical, platform::kProgramTitle);
  } else {
    ui.MsgBox(platform::ProblemText(number, description), platform::vbInformation, platform::kProgramTitle);
  }
  // The boxes waited: the connection may have ended meanwhile.
  parts_.view.SetLabelVisible(TableLabel::StatusMsg, false);
  if (!play::IsOnline(net.NetConnIndex)) return;
  // The save offer is made only while a game is on the table.
  if (parts_.state.CurrentTurn != table::Turn::None &&
      ui.MsgBox(kSaveOnErrorText, platform::vbYesNo | platform::vbDefaultButton2, kSaveGameTitle) == platform::vbYes) {
    parts_.hooks.SaveGameFromMenu();
  }
  // After a failed attempt, SetupInternet's ConnectionFailed does the clean-up, so it is not done
  // here.
  if (net.NetIsHost != play::kNetAttemptFailed && play::IsOnline(net.NetConnIndex)) NetCleanUp();
  parts_.wait.Wake();
}

// ---- The opponents list, the start prompt, the end of a game ----

void Connection::LoadNetPlayerList() {
  OpponentsFile file{parts_.net, parts_.netScores, parts_.scores, parts_.scoreStore, parts_.folders, parts_.PlayerName};
  net::LoadNetPlayerList(file);
}

void Connection::ShowStartPrompt() { SetStatus(TableLabel::StatusMsg, kStartPromptText, true); }

void Connection::AskSaveAtEnd() {
  // The game ends before the question. The table is cleared whatever the answer.
  GameEndsNow();
  if (parts_.state.CurrentTurn != table::Turn::None &&
      parts_.ui.MsgBox(kSaveAtEndText, platform::vbYesNo | platform::vbDefaultButton2, kSaveGameTitle) ==
          platform::vbYes) {
    parts_.hooks.SaveGameFromMenu();
  }
  parts_.view.ClearTable();
}

void Connection::EndOnlineMatch() {
  play::ScoreState& scores = parts_.scores;
  scores.MatchOn = false;
  // A match without games is reset outright. Otherwise only its in-progress mark is cleared, and
  // its counts are kept and saved.
  if (scores.CurrentScores.MatchGames == 0) {
    play::ResetScores(scores.CurrentScores, play::ScoreCategory::CurrentMatch, false, scores.MatchOn);
  } else {
    scores.CurrentScores.MatchInProgress = 0;
  }
  play::SaveScoreRec(scores, parts_.scoreStore);
}

}  // namespace net
