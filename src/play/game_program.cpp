/*
 * Owns the game's shared data and every part that works on it, builds them in a fixed order and
 * hands out bundles of references to them. Piles, state, settings, player, scores, files and net
 * status live here as members and pass by reference into each part, so every part reads and writes
 * the same data. The table window is built first and takes Later handles to the parts still to
 * come. Start connects handlers and runs start-up, or cleans up when start-up stops. An event
 * filter on the table window sends the close box through Leaving.
 */
#include "play/game_program.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <utility>

#include "media/help_backend.h"
#include "media/mp3_playback.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "play/faces/score_access.h"
#include "play/leaving.h"
#include "play/player_in_play.h"
#include "play/score_board.h"
#include "play/start_up.h"
#include "play/table_look.h"
#include "play/table_windows.h"
#include "play/turn_cycle.h"
#include "play/window/frm_play.h"
#include "table/table_pictures.h"

namespace play {

using platform::Later;

// The Build steps must keep this order, since each one dereferences parts the earlier ones made.
// BuildGame needs frmPlay_. BuildWindowsAndStart needs turns_, look_ and playerInPlay_.
// BuildLeaving and BuildHumanTurn need windows_.
Program::Program(ProgramParts parts, const JoinedParts& joined)
    : folders_(std::move(parts.folders)),
      screen_(parts.screen),
      ui_(std::move(parts.ui)),
      sound_(std::move(parts.sound)),
      settingsStore_(std::move(parts.settingsStore)),
      writeFailures_(*ui_),
      random_(table::SeededRandom(parts.seed)),
      sfx_(*sound_, folders_.DataPath,
           [this] {
             // The lambda reads player_ on every call, so changes to the sound choice take effect
             // without rebuilding sfx_.
             return table::SoundSettings{player_.SoundOn, player_.CardSoundSet};
           }),
      joined_(joined) {
  // Screen measures go into tableSettings_ before the table window is built, because the window is
  // handed these settings.
  tableSettings_.LargeFonts = screen_.LargeFonts();
  tableSettings_.ScreenWidth = screen_.WidthTwips();
  BuildTableWindow(parts.desktopUi);
  BuildGame(parts.cardDeckRoot);
  BuildWindowsAndStart(parts);
  BuildLeaving();
  BuildHumanTurn();
  // Connected only after BuildGame, so turns_ exists by the time a click can reach it.
  QObject::connect(frmPlay_->cmdDeal, &QPushButton::clicked, this, [this] { turns_->cmdDeal_Click(); });
  // Installed last, because eventFilter dereferences leaving_ and reaches look_ through
  // cardWindows(), and both must exist before a close event can arrive.
  frmPlay_->installEventFilter(this);
}

// The table window, with the parts built after it handed over as they come.
void Program::BuildTableWindow(platform::QtUi* desktopUi) {
  // At this point scoreBoard_, look_, humanTurn_, windows_ and playerInPlay_ are still empty. The
  // Later handles name those members, and the Build steps after this one fill them.
  frmPlay_ =
      std::make_unique<FrmPlay>(table::CardTableServices{.piles = piles_,
                                                         .state = state_,
                                                         .settings = tableSettings_,
                                                         .wait = wait_,
                                                         .ui = *ui_,
                                                         .sounds = &sfx_,
                                                         .picturesFolder = table::PicturesFolder(folders_.AppPath)},
                                state_, net_, screen_,
                                FrmPlayNeighbours{
                                    .counts = Later<table::TableNeighbours>(scoreBoard_),
                                    .tableauCards = Later<table::TableauCards>(look_, &TableLook::cardWindows),
                                    .pictures = Later<table::BackgroundPainting>(look_, &TableLook::backgrounds),
                                    .dropRules = Later<table::DropRules>(humanTurn_),
                                    .match = Later<FrmPlayMatch>(scoreBoard_),
                                    .music = Later<media::MusicPanel>(windows_, &TableWindows::music),
                                    .menus = Later<FrmPlayMenus>(windows_, &TableWindows::menus),
                                    .frame = Later<FrmPlayFrame>(windows_),
                                    .splash = joined_.splash,
                                    .popupOptions = Later<table::PopupOptions>(playerInPlay_),
                                });
  // desktopUi may be null, in which case no desktop service is given the table.
  if (desktopUi) desktopUi->ServeTable(*frmPlay_, wait_);
}

// The look of the table, the scoreboard, the turns and the player in play.
void Program::BuildGame(const QString& cardDeckRoot) {
  FrmPlay& view = *frmPlay_;
  // Built first in this step because backgrounds() and cardWindows(), passed to playerInPlay_
  // below, go through look_.
  look_ = std::make_unique<TableLook>(view, state_, tableSettings_, *ui_, folders_, player_.CurrentStructure, screen_,
                                      joined_.tutorial, joined_.chat);
  scoreBoard_ = std::make_unique<ScoreBoard>(piles_, view, scores_, scoreStore_);
  // Takes both *look_ and *scoreBoard_, so it must follow them.
  turns_ = std::make_unique<TurnCycle>(TurnCycleParts{.piles = piles_,
                                                      .state = state_,
                                                      .view = view,
                                                      .sfx = sfx_,
                                                      .sound = *sound_,
                                                      .wait = wait_,
                                                      .ui = *ui_,
                                                      .guard = guard_,
                                                      .settings = *settingsStore_,
                                                      .random = random_,
                                                      .folders = folders_,
                                                      .player = player_,
                                                      .scores = scores_,
                                                      .scoreStore = scoreStore_,
                                                      .saved = saved_,
                                                      .sample = sample_,
                                                      .net = net_,
                                                      .writeFailures = writeFailures_,
                                                      .look = *look_,
                                                      .scoreBoard = *scoreBoard_,
                                                      .tutorial = joined_.tutorial,
                                                      .exchange = joined_.exchange});
  // Takes turns_->moves(), so it comes after turns_. It also takes the Backgrounds and card
  // windows owned by look_.
  playerInPlay_ = std::make_unique<PlayerInPlay>(PlayerInPlayParts{.player = player_,
                                                                   .tableSettings = tableSettings_,
                                                                   .state = state_,
                                                                   .view = view,
                                                                   .backgrounds = backgrounds(),
                                                                   .cardWindows = cardWindows(),
                                                                   .moves = turns_->moves(),
                                                                   .playersFile = playersFile_,
                                                                   .netFile = netFile_,
                                                                   .scores = scores_,
                                                                   .scoreStore = scoreStore_,
                                                                   .net = net_,
                                                                   .folders = folders_,
                                                                   .screen = screen_,
                                                                   .ui = *ui_,
                                                                   .wait = wait_,
                                                                   .network = joined_.network,
                                                                   .cardDeckRoot = cardDeckRoot});
}

// The windows over the table, and the start that opens them.
void Program::BuildWindowsAndStart(ProgramParts& parts) {
  FrmPlay& view = *frmPlay_;
  // Moves musicPlayer and helpBackend out of parts, which is why parts is taken by non-const
  // reference. After this, those fields in parts are moved-from and must not be used again.
  windows_ = std::make_unique<TableWindows>(TableWindowsParts{.view = view,
                                                              .state = state_,
                                                              .wait = wait_,
                                                              .ui = *ui_,
                                                              .writeFailures = writeFailures_,
                                                              .sound = *sound_,
                                                              .settingsStore = *settingsStore_,
                                                              .folders = folders_,
                                                              .screen = screen_,
                                                              .tableSettings = tableSettings_,
                                                              .player = player_,
                                                              .scores = scores_,
                                                              .scoreStore = scoreStore_,
                                                              .sample = sample_,
                                                              .net = net_,
                                                              .online = turns_->online(),
                                                              .look = *look_,
                                                              .turns = *turns_,
                                                              .playerInPlay = *playerInPlay_,
                                                              .joined = joined_,
                                                              .musicPlayer = std::move(parts.musicPlayer),
                                                              .helpBackend = std::move(parts.helpBackend)});
  // Built here but not run. Start runs it once the handlers are connected. It takes
  // windows_->music(), so it must follow windows_.
  startUp_ = std::make_unique<StartUp>(StartUpServices{.folders = folders_,
                                                       .screen = screen_,
                                                       .ui = *ui_,
                                                       .writeFailures = writeFailures_,
                                                       .wait = wait_,
                                                       .settingsStore = *settingsStore_,
                                                       .state = state_,
                                                       .player = player_,
                                                       .playersFile = playersFile_,
                                                       .saved = saved_,
                                                       .sample = sample_,
                                                       .scores = scores_,
                                                       .playerServices = playerInPlay_->services(),
                                                       .frmPlay = view,
                                                       .backgrounds = backgrounds(),
                                                       .commandLine = parts.commandLine,
                                                       .splash = joined_.splash,
                                                       .music = windows_->music(),
                                                       .firstStart = joined_.firstStart,
                                                       .chatFiles = parts.chatFiles});
}

void Program::BuildLeaving() {
  // Takes windows_ and its music, so it must follow BuildWindowsAndStart.
  leaving_ = std::make_unique<Leaving>(LeavingServices{.folders = folders_,
                                                       .wait = wait_,
                                                       .ui = *ui_,
                                                       .sound = *sound_,
                                                       .state = state_,
                                                       .player = player_,
                                                       .backgrounds = backgrounds(),
                                                       .playersFile = playersFile_,
                                                       .saved = saved_,
                                                       .frmPlay = *frmPlay_,
                                                       .SoundOn = player_.SoundOn,
                                                       .net = net_,
                                                       .online = joined_.goodbye,
                                                       .music = windows_->music(),
                                                       .windows = *windows_});
  // The session's end runs the same exit work as the close box, once.
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { leaving_->ExitLeft(); });
}

void Program::BuildHumanTurn() {
  // Takes menus() from windows_ and cardWindows() from look_, so it is built after both.
  humanTurn_ = std::make_unique<HumanTurn>(HumanTurnServices{.moves = turns_->moves(),
                                                             .table = *frmPlay_,
                                                             .computer = turns_->computer(),
                                                             .ui = *ui_,
                                                             .channel = *sound_,
                                                             .settings = tableSettings_,
                                                             .DataPath = folders_.DataPath,
                                                             .panel = menus(),
                                                             .viewers = cardWindows(),
                                                             .tutorial = joined_.tutorial,
                                                             .opponent = turns_->online()});
}

// The filter is removed before the members are destroyed, so the table window no longer calls back
// into this Program while its parts are being torn down.
Program::~Program() {
  if (frmPlay_) frmPlay_->removeEventFilter(this);
}

// The owners, as the joined parts and the tests reach them.
TurnCycle& Program::turns() { return *turns_; }
// These accessors dereference members that the constructor always fills, so they hold for the life
// of the Program.
TableWindows& Program::windows() { return *windows_; }
Leaving& Program::leaving() { return *leaving_; }
PreferencesTable& Program::Preferences() { return *playerInPlay_; }
FrmPlay& Program::frmPlay() { return *frmPlay_; }
// Backgrounds and card windows are owned by look_, not by Program.
table::Backgrounds& Program::backgrounds() { return look_->backgrounds(); }
table::SmallCardWindows& Program::cardWindows() { return look_->cardWindows(); }
MoveServices& Program::moveServices() { return turns_->moves(); }
SavedGameServices& Program::savedServices() { return turns_->savedServices(); }
HumanTurn& Program::humanTurn() { return *humanTurn_; }
MenuCommands& Program::menus() { return windows_->menus(); }
media::Music& Program::music() { return windows_->music(); }

bool Program::Start() {
  FrmPlay& view = *frmPlay_;
  // The window's sizes are fixed before the handlers are connected and start-up runs.
  view.SetFixedSizes();
  humanTurn_->Connect();
  menus().Connect();
  // Start-up running to the end means the game goes on. A false result means it stopped, and the
  // game closes down.
  if (startUp_->Run()) {
    // A close asked for during start-up's pauses is completed now.
    turns_->FinishTopLevelCommand();
    return true;
  }
  // Start-up stopped: nothing is stored, the temporary files go.
  leaving_->SetExitHandled();
  // Closing the saved-games file comes before the temporary moves are cleared in the data folder.
  saved_.SavedGamesFile.Close();
  ClearTempMoves(saved_, false, folders_.DataPath, *ui_);
  playersFile_.Close();
  leaving_->CleanUpStuff();
  return false;
}

// A close asked for while a wait runs (a deal, the computer's turn, a
// pause) only sets Exiting: the running work stops, and the command that
// started it completes the close when it returns (FinishTopLevelCommand).
bool Program::eventFilter(QObject* watched, QEvent* event) {
  // Only a close of the table window is handled here. All other events go on to the base filter
  // unchanged.
  if (watched == frmPlay_.get() && event->type() == QEvent::Close) {
    // When Leaving refuses the close, ignore() keeps the window open and returning true stops the
    // event here.
    if (!leaving_->CloseRequested()) {
      event->ignore();
      return true;
    }
    // When the close goes ahead, the small card windows are unloaded before the event reaches the
    // table window.
    cardWindows().UnloadAll();
  }
  return QObject::eventFilter(watched, event);
}

// Each call builds a fresh bundle over the same members. The bundle's references stay valid only
// as long as this Program does.
NetPlayParts Program::NetParts() {
  return NetPlayParts{.net = net_,
                      .scores = scores_,
                      .scoreStore = scoreStore_,
                      .netScores = netScores_,
                      .state = state_,
                      .view = *frmPlay_,
                      .mainWindow = frmPlay_.get(),
                      .ui = *ui_,
                      .wait = wait_,
                      .sound = *sound_,
                      .guard = guard_,
                      .folders = folders_,
                      .PlayerName = player_.PlayerName,
                      .ThinkDelay = moveServices().ThinkDelay,
                      .game = *turns_,
                      .panels = *scoreBoard_,
                      .hooks = *windows_,
                      .scoresWindow = joined_.scoresWindow};
}

TutorialServices Program::TutorialParts() {
  return TutorialServices{.state = state_,
                          .wait = wait_,
                          .guard = guard_,
                          .ui = *ui_,
                          .frmPlay = *frmPlay_,
                          .AppPath = folders_.AppPath,
                          .ScreenWidth = tableSettings_.ScreenWidth,
                          .TwipsPerPixel = screen_.TwipsPerPixel(),
                          .LargeFonts = tableSettings_.LargeFonts};
}

// The net file access is given as playerInPlay_ itself.
ScoreAccess Program::ScoresAccess() {
  return ScoreAccess{.players = playersFile_,
                     .player = player_,
                     .scores = scores_,
                     .store = scoreStore_,
                     .net = netScores_,
                     .NetConnIndex = net_.NetConnIndex,
                     .NetPlayerNames = net_.NetPlayerNames,
                     .netFile = *playerInPlay_,
                     .view = *frmPlay_,
                     .ui = *ui_,
                     .wait = wait_,
                     .folders = folders_};
}

// menus() and music() both come from windows_, so this bundle is only available after the
// constructor has run.
MenuWindowParts Program::MenuWindowsParts() {
  return MenuWindowParts{.table = *frmPlay_,
                         .ui = *ui_,
                         .wait = wait_,
                         .sound = *sound_,
                         .folders = folders_,
                         .player = player_,
                         .playerChanges = *playerInPlay_,
                         .playersFile = playersFile_,
                         .scores = scores_,
                         .saved = saved_,
                         .sample = sample_,
                         .net = net_,
                         .state = state_,
                         .menus = menus(),
                         .music = music()};
}

}  // namespace play
