/*
 * Runs a test script against the program. Each script line is either a command, which a trailing "
 * &" sends to the background, or a wait for a named condition of the table or the connection. A 20
 * ms timer takes the steps in order and starts each command from a queued event, so ticks, and
 * with them waits, go on while a command sits in the program's own waits. ScriptedUi answers
 * message and input boxes with no one present, using the answers the script sets. Boxes, commands,
 * conditions met and protocol lines can be written to a trace file, and the local side's moves
 * come from the table search, made through the same mouse handlers a player uses.
 */
#include "net/script_driver.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "media/help_window.h"
#include "net/connection.h"
#include "net/frm_chat.h"
#include "net/frm_connect.h"
#include "net/online_game.h"
#include "net/search_for_local_side.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "platform/winsock.h"
#include "play/game/human_turn.h"
#include "play/rules/rule_checks.h"
#include "play/rules/table_search.h"
#include "play/state/top_level_command.h"
#include "play/turn_cycle.h"
#include "play/window/frm_play.h"
#include "play/window/menu_commands.h"
#include "table/busy_guard.h"
#include "table/picture_box.h"

namespace net {

namespace {

using table::PileControl;

// This is the interval of the timer that drives Tick, and so how often a wait's condition is
// checked.
constexpr int kTickMs = 20;

// CR LF is replaced first, so "a\r\nb" gives "a | b" and leaves no stray CR behind.
QString OneLine(QString text) {
  text.replace(vb::kCrLf, QLatin1String(" | "));
  text.replace('\n', QLatin1String(" | "));
  return text;
}

// A move is written as "<source> <index> -> <target> <index> card <code>" for the notes.
QString MoveText(const SearchMove& m) {
  return play::PileControlName(m.source) + " " + QString::number(m.sourceIndex) + " -> " +
         play::PileControlName(m.target) + " " + QString::number(m.targetIndex) + " card " + QString::number(m.card);
}

// Piles are 1-based: entries 1 to count are listed, never past the array's end. A pile of 3
// holding cards 5, 12 and 40 reads "3 : 5 12 40", and an empty pile reads "0 :".
QString PileText(const auto& pile, int count) {
  QStringList cards;
  for (int i = 1; i <= count && i < static_cast<int>(pile.size()); ++i) cards << QString::number(pile[i]);
  return QString::number(count) + " :" + (cards.isEmpty() ? QString() : " " + cards.join(' '));
}

}  // namespace

// The result is empty when the variable is not set.
QString TestScriptPath() { return qEnvironmentVariable(kTestScriptVariable); }

// Gives the button a box answers with when no rule matches: the style's button bits pick a row,
// and the default-button flags pick a place in that row.
int DefaultButton(int style) {
  using namespace platform;
  static const std::vector<std::vector<int>> buttons = {
      {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
      {vbYes, vbNo}, {vbRetry, vbCancel}};
  const int kind = style & kButtonsMask;
  // Button bits of 4 pick {vbYes, vbNo}, and adding vbDefaultButton2 then answers vbNo. Bits
  // beyond the table fall back to the OK row.
  const std::vector<int>& row = kind < static_cast<int>(buttons.size()) ? buttons[kind] : buttons[0];
  const int chosen = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
  // The place is clamped to the row, so vbDefaultButton3 on the OK-only row still answers vbOK.
  return row[std::min<std::size_t>(chosen, row.size() - 1)];
}

int ScriptedUi::MsgBox(const QString& text, int style, const QString& title) {
  int answer = DefaultButton(style);
  // The first rule, in the order the rules were added, whose fragment occurs anywhere in the text
  // wins; later matching rules are ignored.
  for (const Rule& rule : rules_) {
    if (text.contains(rule.fragment)) {
      answer = rule.button;
      break;
    }
  }
  if (note_) note_("box \"" + OneLine(title) + "\": " + OneLine(text) + " -> " + QString::number(answer));
  return answer;
}

// The suggested text is always accepted, so the result is never an empty optional.
std::optional<QString> ScriptedUi::InputBox(const QString& prompt, const QString&, const QString& defaultText) {
  if (note_) note_("input box: " + OneLine(prompt) + " -> " + defaultText);
  return defaultText;
}

ScriptDriver::ScriptDriver(const QString& scriptPath, const ScriptedParts& parts, Connection& connection,
                           ScriptedUi& ui)
    : p_(parts), connection_(connection), ui_(ui) {
  // An unreadable script ends the run through Fail before any step is kept.
  QFile file(scriptPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail("the script cannot be read: " + scriptPath);
  QTextStream in(&file);
  // lineNo counts every line, blank and comment lines included, so a failure names the line as
  // numbered in the file.
  for (int lineNo = 1; !in.atEnd(); ++lineNo) {
    QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    Step step;
    step.lineNo = lineNo;
    // "deal &" becomes the command "deal", run without holding back the next step.
    if (line.endsWith(QLatin1String(" &"))) {
      step.background = true;
      line.chop(2);
      line = line.trimmed();
    }
    // The command is the first word, and the rest holds the trimmed arguments; "wait turns-ended
    // 2" gives the command "wait" and the rest "turns-ended 2".
    const qsizetype blank = line.indexOf(' ');
    step.command = blank < 0 ? line : line.left(blank);
    step.rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    steps_.push_back(step);
  }
  // Every box that ScriptedUi notes carries the clock's state and the number of cards on the
  // table.
  ui_.SetNote([this](const QString& text) { Note(text + TableState()); });
  connection_.SetLineTap([this](bool sent, const QString& line) {
    QString text = line;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    // Turn ends are counted even when no trace is open, because the "turns-ended" waits rely on
    // these counts.
    CountTurnEnds(sent, text);
    if (!trace_.isOpen()) return;
    // Sent lines are traced with "> " and received ones with "< ".
    trace_.write((sent ? "> " : "< ") + text.toUtf8() + "\n");
    trace_.flush();
  });
  connect(&timer_, &QTimer::timeout, this, &ScriptDriver::Tick);
}

// A turn has ended on both tables once the discard that ends it has been
// answered and its "WT"s exchanged.
void ScriptDriver::CountTurnEnds(bool sent, const QString& line) {
  // A "PC" line ending in "#picOpponent#3" is taken as the discard that ends a turn; whether it
  // was sent or received decides whose turn it ends.
  const bool discard = line.startsWith(QLatin1String("PC ")) && line.endsWith(QLatin1String("#picOpponent#3"));
  if (discard) {
    (sent ? ownEndPending_ : peerEndPending_) = true;
  } else if (line == QLatin1String("WT")) {
    // A received "WT" after this side's discard ends its own turn, and a sent "WT" after the
    // peer's discard ends the peer's. A "WT" with no discard pending counts nothing.
    if (!sent && ownEndPending_) {
      ownEndPending_ = false;
      ++turnsEndedHere_;
      lastEndOwn_ = true;
    } else if (sent && peerEndPending_) {
      peerEndPending_ = false;
      ++turnsEndedThere_;
      lastEndOwn_ = false;
    }
  }
}

void ScriptDriver::Run() {
  // clock_ supplies the milliseconds written after each note.
  clock_.start();
  timer_.start(kTickMs);
}

void ScriptDriver::Note(const QString& text) {
  // Notes made before a "trace" step has opened the file are lost.
  if (!trace_.isOpen()) return;
  trace_.write("# " + text.toUtf8() + " (" + QByteArray::number(clock_.elapsed()) + " ms)\n");
  trace_.flush();
}

void ScriptDriver::Fail(const QString& why) {
  Note("FAILED: " + why);
  // The reason also goes to stderr, which is flushed here because std::_Exit flushes no stdio
  // buffers.
  std::fprintf(stderr, "script failed: %s\n", qPrintable(why));
  std::fflush(stderr);
  // The run is over: nothing the program would still do on its way out
  // may hide the failure or hang the test.
  std::_Exit(kScriptFailedExitCode);
}

// A command waits until the one before it has returned, unless that one was
// sent to the background.
void ScriptDriver::Tick() {
  // starting_ covers the gap between queuing a command and its start, so a tick cannot start two
  // commands. foreground_ counts the foreground commands that have not yet returned.
  if (foreground_ > 0 || starting_ || next_ >= steps_.size()) return;
  const Step step = steps_[next_];
  if (step.command == QLatin1String("wait")) {
    // The timeout is measured from the first tick that reached this wait step, and waiting_ is
    // restarted for each wait.
    if (!waitStarted_) {
      waitStarted_ = true;
      waiting_.start();
    }
    // A condition that never holds, an unknown name included, fails the run after
    // kScriptWaitSeconds.
    if (!Holds(step.rest)) {
      if (waiting_.elapsed() > kScriptWaitSeconds * 1000)
        Fail("line " + QString::number(step.lineNo) + ": wait " + step.rest);
      return;
    }
    waitStarted_ = false;
    ++next_;
    Note("waited for " + step.rest);
    return;
  }
  // next_ moves on before the command runs, so a tick during the command does not take the same
  // step again.
  ++next_;
  if (!step.background) ++foreground_;
  starting_ = true;
  // Run from an event of its own: a timer is not run again inside its own
  // handler, so the ticks go on while the command waits.
  QMetaObject::invokeMethod(
      this,
      [this, step] {
        // As the menu bar's commands do, a close asked for while the
        // command runs is completed when it returns.
        play::TopLevelCommand command(p_.wait, p_.state, &p_.table);
        // Once a background command has begun, a tick may start the next step while it is still
        // running.
        starting_ = false;
        Note(step.command + (step.rest.isEmpty() ? QString() : " " + step.rest) + (step.background ? " &" : ""));
        Execute(step);
        if (!step.background) --foreground_;
        Note("done: " + step.command);
      },
      Qt::QueuedConnection);
}

bool ScriptDriver::Holds(const QString& condition) const {
  const play::NetState& net = p_.net;
  const play::PlayState& st = p_.state;
  // An unknown condition is false.
  if (condition == QLatin1String("listening")) return connection_.Winsock1(0).State() == platform::sckListening;
  if (condition == QLatin1String("connected")) return connection_.HandshakeDone() && net.PeerPresent();
  // The Deal button counts only while the peer is still present.
  if (condition == QLatin1String("deal-button")) return net.PeerPresent() && !p_.table.cmdDeal->isHidden();
  // dealRuns is true while the guard still has a Deal activity running; a local turn counts as
  // begun only after that activity has ended.
  const bool dealRuns = p_.guard.IsRunning(table::Activity::Deal);
  if (condition == QLatin1String("dealing")) return p_.table.Dealing;
  // Laid out and the first turn settled: the side that begins moves, or the
  // other waits for it.
  if (condition == QLatin1String("dealt"))
    return st.TurnCount >= 1 && !p_.table.Dealing && !st.GameEnded &&
           (st.CurrentTurn == table::Turn::Opponent || (st.CurrentTurn == table::Turn::Local && !dealRuns));
  if (condition == QLatin1String("my-turn")) return st.CurrentTurn == table::Turn::Local && !st.GameEnded && !dealRuns;
  // The peer's turn, as the table names it.
  if (condition == QLatin1String("peer-turn"))
    return st.CurrentTurn == table::Turn::Opponent && !st.GameEnded && net.PeerPresent() &&
           p_.table.Label(table::TableLabel::lblTurn) == kOpponentTurnBefore + net.OpponentName + kOpponentTurnAfter;
  // "idle" means the guard would let the table be replaced and the computer is not thinking.
  if (condition == QLatin1String("idle")) return p_.guard.MayReplaceTable() && !st.ComputerThinking;
  if (condition.startsWith(QLatin1String("file "))) return QFileInfo::exists(condition.mid(5));
  if (condition.startsWith(QLatin1String("turns-ended "))) {
    // The number follows "turns-ended "; text that is not a number reads as 0.
    const int n = condition.mid(12).toInt();
    // ... and the turn has passed: the peer's turn replayed here, or this
    // side's own begun.
    return turnsEndedHere_ >= n && turnsEndedThere_ >= n &&
           st.CurrentTurn == (lastEndOwn_ ? table::Turn::Opponent : table::Turn::Local);
  }
  if (condition == QLatin1String("offline")) return !play::IsOnline(net.NetConnIndex);
  if (condition.startsWith(QLatin1String("chat "))) {
    const FrmChat* chat = connection_.frmChat();
    // The wait holds once the chat log contains the text after "chat " anywhere.
    return chat && chat->Log().contains(condition.mid(5));
  }
  return false;
}

void ScriptDriver::Execute(const Step& step) {
  const QString& c = step.command;
  // Commands given too few words fall to the last branch and fail.
  const QStringList words = step.rest.split(' ', Qt::SkipEmptyParts);
  play::MenuCommands& menus = p_.menus;
  if (c == QLatin1String("trace")) {
    trace_.setFileName(step.rest);
    if (!trace_.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("the trace cannot be written: " + step.rest);
  } else if (c == QLatin1String("host") && !words.isEmpty()) {
    // The form is "host <port> [address]"; words.value(1) yields an empty QString when no address
    // follows, and the dialog is answered as host on that port.
    const int port = words[0].toInt();
    connection_.SetListenAddress(words.value(1));
    connection_.SetConnectDialog([port] { return ConnectChoice{true, true, QString(), port}; });
    menus.InternetMenu(play::kNetConnect);
  } else if (c == QLatin1String("connect") && words.size() == 2) {
    const QString address = words[0];
    const int port = words[1].toInt();
    // The connect dialog is answered as a caller of that address and port.
    connection_.SetConnectDialog([address, port] { return ConnectChoice{true, false, address, port}; });
    menus.InternetMenu(play::kNetConnect);
  } else if (c == QLatin1String("newgame")) {
    menus.InternetMenu(play::kNetNewGame);
  } else if (c == QLatin1String("deal")) {
    p_.turns.cmdDeal_Click();
  } else if (c == QLatin1String("play")) {
    // Without a number, play goes on for up to kMaxScriptedMoves moves; a number is clamped to
    // 0..kMaxScriptedMoves, and a non-number reads as 0, which moves nothing.
    PlayBySearch(words.isEmpty() ? kMaxScriptedMoves : std::clamp(words[0].toInt(), 0, kMaxScriptedMoves));
  } else if (c == QLatin1String("end")) {
    EndTurn();
  } else if (c == QLatin1String("pass")) {
    // pass ends the turn only when it is the local side's and the game goes on; end fails in the
    // other cases.
    if (p_.state.CurrentTurn == table::Turn::Local && !p_.state.GameEnded) EndTurn();
  } else if (c == QLatin1String("chat")) {
    FrmChat* chat = connection_.frmChat();
    if (!chat) Fail("no chat window to send from");
    // The text goes into the input box and is sent the way the Send button sends it.
    chat->txtInput->setText(step.rest);
    connection_.cmdSend_Click();
  } else if (c == QLatin1String("dump")) {
    Dump(step.rest);
  } else if (c == QLatin1String("answer") && words.size() >= 2) {
    static const QStringList names = {"ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    const qsizetype button = names.indexOf(words.last().toLower());
    if (button < 0) Fail("line " + QString::number(step.lineNo) + ": no such button " + words.last());
    // The fragment is the rest before its last word. The names follow the button constants counted
    // up from vbOK, so "yes" gives vbOK + 5.
    ui_.Answer(step.rest.left(step.rest.lastIndexOf(' ')).trimmed(), static_cast<int>(button) + platform::vbOK);
  } else if (c == QLatin1String("quit")) {
    if (!play::IsOnline(p_.net.NetConnIndex)) Fail("quit while offline");
    // Quitting is the same Connect command, issued while online.
    menus.InternetMenu(play::kNetConnect);
  } else if (c == QLatin1String("help")) {
    OpenManual(step.rest);
  } else if (c == QLatin1String("exit")) {
    menus.GameMenu(play::kCmdExit);
  } else {
    Fail("line " + QString::number(step.lineNo) + ": cannot read \"" + step.command + " " + step.rest + "\"");
  }
}

// The manual's window as the Help menu opens it, read from the collection
// beside the program; with words, its full-text search must find a page.
void ScriptDriver::OpenManual(const QString& words) {
  // Of the visible help windows among the top-level widgets, the last one found is used.
  p_.menus.HelpMenu(play::kHelpManual, 0);
  media::HelpWindow* manual = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* help = qobject_cast<media::HelpWindow*>(window); help && help->isVisible()) manual = help;
  if (!manual || !manual->Ready()) Fail("the manual could not be opened");
  Note("the manual opened from " + manual->Engine().collectionFile());
  if (words.isEmpty()) return;
  QHelpSearchEngine* search = manual->Engine().searchEngine();
  int hits = -1;
  // hits stays -1 until the search reports, and the handler is disconnected before return because
  // it writes to this local.
  const QMetaObject::Connection finished =
      connect(search, &QHelpSearchEngine::searchingFinished, this, [&hits](int count) { hits = count; });
  manual->ShowSearch(words);
  // A search that has not reported by the timeout leaves hits at -1 and fails the same way as one
  // that found nothing.
  p_.wait.WaitUntil([&hits] { return hits >= 0; }, kScriptWaitSeconds);
  disconnect(finished);
  if (hits <= 0) Fail("the manual's search found nothing for " + words);
  Note("the manual's search found " + QString::number(hits) + " pages for " + words);
}

// ---- The local side's turn ----

// Moves until the search has none left for the local side. A card the
// search moves from one Tableau pile to another twice in a turn would go
// back and forth: the turn stops there.
void ScriptDriver::PlayBySearch(int maxMoves) {
  const play::PlayState& st = p_.state;
  const table::PileArrays& p = p_.piles;
  std::vector<table::CardCode> movedOnTableau;
  for (int moves = 0; moves < maxMoves; ++moves) {
    // Each pass counts against maxMoves, obliged moves included.
    if (st.CurrentTurn != table::Turn::Local || st.GameEnded || !p_.net.PeerPresent()) return;
    std::optional<SearchMove> m = NextSearchMove(p, st);
    const auto tableauToTableau = [](const SearchMove& x) {
      return x.source == PileControl::picTableau && x.target == PileControl::picTableau;
    };
    // A repeated Tableau-to-Tableau move is treated as no move, which leads to the obliged moves
    // below.
    if (m && tableauToTableau(*m) &&
        std::find(movedOnTableau.begin(), movedOnTableau.end(), m->card) != movedOnTableau.end())
      m.reset();
    // handHidden means the move takes the card from the own Stock, and that card is not the one
    // turned up on top.
    const bool handHidden = m && m->source == PileControl::picPlayer && m->sourceIndex == play::kStockPile &&
                            !(st.StockTurned && play::StockTop(p, play::kLocalSide) == m->card);
    // The computer is not held to the rules that oblige a player to make
    // some moves first; when the search is stuck on them, they are made.
    if (!m || (handHidden && !st.StockTurned && !play::CanTurnStock(p, table::Turn::Local).Legal())) {
      // After an obliged move the search is asked again; when no obliged move is accepted, play
      // ends.
      if (MakeObligedMove()) continue;
      return;
    }
    const QString what = MoveText(*m);
    if (tableauToTableau(*m)) movedOnTableau.push_back(m->card);
    if (m->source == PileControl::picPlayer && m->sourceIndex == play::kStockPile) {
      // The Hand card is turned up first, as a press on the Stock does; an
      // empty Stock takes the Waste back before.
      for (int press = 0; press < 2 && !(st.StockTurned && play::StockTop(p, play::kLocalSide) == m->card); ++press)
        PressStock();
      // There are at most two presses: one may take the Waste back into an empty Stock, and the
      // next turns the card up. If the top is still another card, play stops.
      if (!(st.StockTurned && play::StockTop(p, play::kLocalSide) == m->card)) {
        Note("the Hand card the search would play is not turned up: " + what);
        return;
      }
    }
    Note("search: " + what);
    // Drag compares the piles before and after, so a move the rules refuse leaves them equal and
    // ends play.
    if (!Drag(m->source, m->sourceIndex, m->target, m->targetIndex)) {
      Note("refused by the rules: " + what);
      return;
    }
  }
}

// The Hand card onto the own Waste, or the Done button when the Hand is
// empty; the peer's turn is then replayed before this returns.
void ScriptDriver::EndTurn() {
  const play::PlayState& st = p_.state;
  const table::PileArrays& p = p_.piles;
  // Calling end outside the local side's turn fails the run.
  if (st.CurrentTurn != table::Turn::Local || st.GameEnded) Fail("end of a turn that is not the local player's");
  // Each try turns the Stock, plays the Hand card or makes an obliged move; if the turn has not
  // passed after kMaxScriptedMoves tries, the run fails.
  for (int tries = 0; tries < kMaxScriptedMoves; ++tries) {
    // A move the rules asked for first may have ended the game.
    if (st.CurrentTurn != table::Turn::Local || st.GameEnded) return;
    // An empty Stock with no card turned up leaves only the Done button to end the turn.
    if (p.StockCount[play::kLocalSide] == 0 && !st.StockTurned) {
      p_.human.cmdDone_Click();
      return;
    }
    if (!st.StockTurned) {
      PressStock();
      // A Stock that will not turn needs an obliged move first; if none is accepted, the table's
      // rule message goes into the failure.
      if (!st.StockTurned && !MakeObligedMove()) Fail("the Stock could not be turned: " + RuleMessage());
      continue;
    }
    // Playing the turned Hand card onto the own Waste ends the turn; if that is refused, an
    // obliged move is made and the loop tries again.
    if (Drag(PileControl::picPlayer, play::kStockPile, PileControl::picPlayer, play::kWastePile)) return;
    if (!MakeObligedMove()) Fail("the Hand card was refused on the Waste: " + RuleMessage());
  }
  Fail("the turn could not be ended");
}

// The first of the moves the rules oblige the player to make that they
// accept.
bool ScriptDriver::MakeObligedMove() {
  const table::PileArrays& p = p_.piles;
  // A move the handlers refuse is skipped, and the next obliged move is tried.
  for (const SearchMove& m : ObligedMoves(p, p_.state.StockTurned)) {
    Note("obliged: " + MoveText(m));
    if (Drag(m.source, m.sourceIndex, m.target, m.targetIndex)) return true;
  }
  return false;
}

QString ScriptDriver::RuleMessage() { return OneLine(p_.table.Label(table::TableLabel::lblMessage)); }

QString ScriptDriver::TableState() const {
  const table::PileArrays& p = p_.piles;
  int cards = 0;
  // Cards are counted over both sides' Reserve, Stock and Waste piles and over the shared Tableau
  // and Center piles 1 to kSharedPiles.
  for (int side = 0; side < table::kSides; ++side)
    cards += p.ReserveCount[side] + p.StockCount[side] + p.WasteCount[side];
  for (int i = 1; i <= table::kSharedPiles; ++i) cards += p.TableauCount[i] + p.CenterCount[i];
  return QStringLiteral(" [clock %1, %2 cards on the table]")
      .arg(p_.table.clock.Running() ? QStringLiteral("runs") : QStringLiteral("stands"))
      .arg(cards);
}

void ScriptDriver::PressStock() {
  play::HumanTurn& human = p_.human;
  const table::PictureBox* stock = p_.table.Pile(PileControl::picPlayer, play::kStockPile);
  // Without a pile control, the press is skipped and the run does not fail.
  if (!stock) return;
  // A press and release at the pile's centre, with no move in between, acts as a click on the
  // Stock.
  human.picPlayer_MouseDown(play::kStockPile, Qt::LeftButton, stock->width() / 2, stock->height() / 2);
  human.picPlayer_MouseUp(play::kStockPile);
}

// Pressed on the source pile, moved over the target and let go there, as
// the mouse does; true when the table changed.
bool ScriptDriver::Drag(PileControl source, int index, PileControl target, int targetIndex) {
  play::FrmPlay& table = p_.table;
  const table::PictureBox* from = table.Pile(source, index);
  const table::PictureBox* to = table.Pile(target, targetIndex);
  if (!from || !to) return false;
  // The piles are copied first, so the result tells whether the handlers changed anything, not
  // merely whether the drag was tried.
  const table::PileArrays before = p_.piles;
  const QPoint grab(from->width() / 2, from->height() / 2);
  // The release point is in the source pile's coordinates: the grab point shifted by the offset
  // between the piles, which is the same spot of the target and its centre when both piles are the
  // same size.
  const QPoint over = grab + (to->pos() - from->pos());
  play::HumanTurn& human = p_.human;
  if (source == PileControl::picPlayer) {
    human.picPlayer_MouseDown(index, Qt::LeftButton, grab.x(), grab.y());
    human.picPlayer_MouseMove(index, over.x(), over.y());
    human.picPlayer_MouseUp(index);
  } else if (source == PileControl::picTableau) {
    human.picTableau_MouseDown(index, Qt::LeftButton, grab.x(), grab.y());
    human.picTableau_MouseMove(index, over.x(), over.y());
    human.picTableau_MouseUp(index);
  } else {
    // Only the own piles and the Tableau can be dragged from; any other source changes nothing.
    return false;
  }
  return p_.piles != before;
}

// ---- The table as text ----

void ScriptDriver::Dump(const QString& path) {
  const table::PileArrays& p = p_.piles;
  const play::PlayState& st = p_.state;
  QString text =
      "turn " + QString::number(table::TurnCode(st.CurrentTurn)) + " " + QString::number(st.TurnCount) + "\n";
  for (int side = 0; side < table::kSides; ++side) {
    const QString s = "side " + QString::number(side);
    // A Reserve line gives ReserveFaceDown before the pile's cards.
    text += s + " reserve " + QString::number(p.ReserveFaceDown[side]) + " " +
            PileText(p.Reserve[side], p.ReserveCount[side]) + "\n";
    text += s + " stock " + PileText(p.Stock[side], p.StockCount[side]) + "\n";
    text += s + " waste " + PileText(p.Waste[side], p.WasteCount[side]) + "\n";
  }
  for (int i = 1; i <= table::kSharedPiles; ++i)
    text += "tableau " + QString::number(i) + " " + PileText(p.Tableau[i], p.TableauCount[i]) + "\n";
  for (int i = 1; i <= table::kSharedPiles; ++i)
    text += "center " + QString::number(i) + " " + PileText(p.Center[i], p.CenterCount[i]) + "\n";
  // ReplaceWholeFile returns an empty reason on success; any other reason fails the run.
  if (const QString reason = platform::ReplaceWholeFile(path, text.toUtf8()); !reason.isEmpty())
    Fail("the table cannot be written to " + path + ": " + reason);
}

}  // namespace net
