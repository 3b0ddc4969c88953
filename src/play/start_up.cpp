#include "play/start_up.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "media/embedded_files.h"
#include "media/music.h"
#include "media/music_list_file.h"
#include "media/png_painting.h"
#include "platform/recordfile.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/version.h"
#include "platform/wait.h"
#include "platform/write_failures.h"
#include "play/game/game_over.h"
#include "play/game/new_game.h"
#include "play/game/saved_games.h"
#include "play/game/saved_games_file.h"
#include "play/game/tutorial_game.h"
#include "play/records/high_score_record.h"
#include "play/records/player.h"
#include "play/records/players.h"
#include "play/records/saved_game_record.h"
#include "play/records/score_records.h"
#include "play/state/pause.h"
#include "play/state/processor_speed.h"
#include "play/window/frm_play.h"
#include "table/backgrounds.h"
#include "table/card_deck.h"
#include "table/game_state.h"
#include "table/table_settings.h"

namespace play {

namespace {

constexpr char kSeedPlayersFile[] = "Data/seed/players4.sav";

QString PlayersPath(const media::Folders& f) { return f.DataPath + QString::fromLatin1(kPlayersFileName); }

// How every message about the players file names it.
QString PlayersFileText(const QString& path) { return "The players file " + path + " "; }

bool InRange(std::int16_t v, std::int16_t low, std::int16_t high) { return v >= low && v <= high; }
bool IsBoolean(std::int16_t v) { return v == 0 || v == -1; }

// Why a record read from the players file cannot be a player's, the
// settings record's or the template's: a name with control characters, or
// settings none of which lies in its range (noise, not a player). Empty
// when the record is sound; values merely out of range are mended on load.
QString GarbledRecord(const PlayerRecord& r, int n) {
  for (const QChar ch : vb::TrimRecord(r.Name))
    if (!ch.isPrint()) return "record " + QString::number(n) + " holds a name with control characters";
  if (n == kSettingsRecord) return {};
  const bool anyInRange =
      r.TextFontSize == 0 || InRange(r.TextFontSize, kMinTextFontSize, kMaxTextFontSize) ||
      InRange(r.CurrentStructure, kFirstStructure, kLastStructure) ||
      InRange(r.ThinkLevel, kMinThinkLevel, kMaxThinkLevel) || InRange(r.AnimSpeed, kMinAnimSpeed, kMaxAnimSpeed) ||
      IsBoolean(r.SoundOn) || IsBoolean(r.NoIntroMusic) || IsBoolean(r.WoodPlaceHolders) ||
      InRange(r.CardSoundSet, kCardSoundWood, table::kNoCardSounds) || r.CardDeck >= table::kBuiltInDeck ||
      r.CardBack >= table::kOwnBack || InRange(r.FirstPlayerRule, kFirstPlayerLowestCard, kFirstPlayerCoinToss);
  return anyInRange ? QString() : "record " + QString::number(n) + " holds no setting in its range";
}

// The players file's name for a player, as far as it can be read.
QString ReadableName(const PlayerRecord& r) {
  QString name;
  for (const QChar ch : vb::TrimRecord(r.Name))
    if (ch.isPrint()) name += ch;
  name = name.trimmed();
  return name.isEmpty() ? QString() : "\"" + name + "\"";
}

// What the records of the players file's first bytes are worth: the first
// damaged record's reason (a record cut short or missing is damaged too),
// and which players are kept and which lost.
struct RecordsJudged {
  QString reason;       // of the first damaged or cut record; empty when all are sound
  QList<int> damaged;   // the records that give way to the seed's
  QStringList lost;     // the damaged player records' names, as far as they can be shown
  int keptPlayers = 0;  // player records holding a player that are kept, the one cut short among them
  // A player whose record the file's end cut short after the whole name:
  // kept, the fields cut off taken from a new player's record.
  int cutRecord = 0;  // its number; 0: none
  int cutLength = 0;  // the bytes of it that are kept, whole fields only
  QString cutName;
  int endsBefore = 0;  // the first record the file holds no byte of; 0: it holds all
};

// Record n of the seed's players file; all zero when the seed cannot be read.
QByteArray SeedRecord(const std::optional<QByteArray>& seed, int n) {
  QByteArray record = seed ? seed->mid(qint64(n - 1) * kPlayerRecordLength, kPlayerRecordLength) : QByteArray();
  record.resize(kPlayerRecordLength, '\0');
  return record;
}

// The record a player cut short is kept as: the first `length` bytes of
// record n, whole fields only, and the rest a new player's.
QByteArray CutRecordKept(const QByteArray& bytes, int n, int length, const QByteArray& newPlayer) {
  QByteArray record = newPlayer;
  record.replace(0, length, bytes.mid(qint64(n - 1) * kPlayerRecordLength, length));
  return record;
}

// newPlayer: the record a new player starts from, for a player cut short.
RecordsJudged JudgeRecords(const QByteArray& bytes, const QByteArray& newPlayer) {
  RecordsJudged judged;
  for (int n = 1; n <= kPlayersFileRecords; ++n) {
    const qint64 start = qint64(n - 1) * kPlayerRecordLength;
    const bool player = IsPlayerRecordNumber(n);
    PlayerRecord r = PlayerRecord::Decode(bytes.mid(start, kPlayerRecordLength));
    QString why;
    if (bytes.size() <= start) {
      why = "the file ends before record " + QString::number(n);
      if (judged.endsBefore == 0) judged.endsBefore = n;
    } else if (bytes.size() < start + kPlayerRecordLength) {
      why = "record " + QString::number(n) + " is cut short";
      const int length = PlayerRecord::WholeFieldsLength(int(bytes.size() - start));
      r = PlayerRecord::Decode(CutRecordKept(bytes, n, length, newPlayer));
      // A name read whole keeps its player; what was cut off is a new
      // player's, and the user is told so.
      if (player && length >= PlayerRecord::kNameOffset + kNameWidth && GarbledRecord(r, n).isEmpty() &&
          !vb::TrimRecord(r.Name).isEmpty()) {
        judged.cutRecord = n;
        judged.cutLength = length;
        judged.cutName = ReadableName(r);
        ++judged.keptPlayers;
        if (judged.reason.isEmpty()) judged.reason = why;
        continue;
      }
      // A name cut within is named as far as it can be read.
      r = PlayerRecord::Decode(bytes.mid(start).leftJustified(kPlayerRecordLength, '\0'));
    } else {
      why = GarbledRecord(r, n);
    }
    const QString name = ReadableName(r);
    if (why.isEmpty()) {
      if (player && !name.isEmpty()) ++judged.keptPlayers;
      continue;
    }
    if (judged.reason.isEmpty()) judged.reason = why;
    judged.damaged << n;
    if (player && !name.isEmpty()) judged.lost << name;
  }
  return judged;
}

// The names joined as a sentence says them: "A", "A and B", "A, B and C".
QString Names(const QStringList& names) {
  if (names.size() < 2) return names.join(QString());
  return names.mid(0, names.size() - 1).join(", ") + " and " + names.last();
}

// "The player "A" could not be kept", "The players "A" and "B" could not be kept".
QString NotKept(const QStringList& lost) {
  return (lost.size() == 1 ? "The player " : "The players ") + Names(lost) + " could not be kept";
}

// What became of the players in a file that was mended: who was kept, who
// was lost, and what the file's end took with it.
QString PlayersKeptText(const RecordsJudged& judged) {
  QString text;
  if (!judged.lost.isEmpty())
    text = NotKept(judged.lost) + (judged.keptPlayers > 0 ? "; the others are kept." : ".");
  else if (judged.keptPlayers > 0)
    text = "The players in it are kept.";
  else
    text = "It held no player.";
  if (judged.cutRecord != 0)
    text += " " + judged.cutName + ", whose record was cut short, is kept" +
            (judged.cutLength < PlayerRecord::kScoresOffset
                 ? QString(" with a new player's settings in place of those cut off, and the statistics start anew.")
                 : QString(", and the statistics start anew."));
  const int lastRead = judged.cutRecord != 0 ? judged.cutRecord : judged.endsBefore - 1;
  if (judged.endsBefore != 0 && judged.endsBefore <= kLastPlayerRecord)
    text += " Any players after record " + QString::number(lastRead) + " were lost with the end of the file.";
  if (judged.damaged.contains(kSettingsRecord)) text += " Who played last is forgotten.";
  return text;
}

// Some records are damaged, or bytes that make no record follow the last
// one (a copy or a write cut short), but players are sound: they are kept,
// with their settings and scores; a damaged record gives way to the
// seed's (no player, the shipped settings or template). The file as it was
// is kept aside for the user first, and the file then holds its records
// only, so that the next start finds a whole file.
PlayersFileCheck MendPlayersFile(const QString& path, const QByteArray& bytes, const std::optional<QByteArray>& seed,
                                 const RecordsJudged& judged, qint64 size) {
  PlayersFileCheck check;
  const qint64 whole = qint64(kPlayerRecordLength) * kPlayersFileRecords;
  QByteArray mended = bytes.left(whole);
  mended.resize(whole, '\0');
  for (const int n : judged.damaged)
    mended.replace(qint64(n - 1) * kPlayerRecordLength, kPlayerRecordLength, SeedRecord(seed, n));
  if (judged.cutRecord != 0)
    mended.replace(qint64(judged.cutRecord - 1) * kPlayerRecordLength, kPlayerRecordLength,
                   CutRecordKept(bytes, judged.cutRecord, judged.cutLength, SeedRecord(seed, kTemplateRecord)));
  const qint64 extra = size - whole;
  const bool extraOnly = judged.reason.isEmpty();
  const QString damaged =
      PlayersFileText(path) +
      platform::WasDamagedText(extraOnly ? platform::BytesText(extra) + " after its last record" : judged.reason) + ".";
  QString problem;
  if (const QString aside = platform::MendKeepingCopyAside(path, mended, &problem); !aside.isEmpty()) {
    check.keptAside = aside;
    check.message = damaged + vb::kParagraphBreak + PlayersKeptText(judged) + " " + platform::CopyKeptAsText(aside) +
                    (extraOnly ? ", and the extra bytes were taken off." : ".");
    return check;
  }
  // Extra bytes may stay; a damaged or cut player record is never played on.
  check.ok = extraOnly;
  check.message = (check.ok ? QString() : QString(kUnableToStartText) + vb::kParagraphBreak) + damaged +
                  (check.ok ? vb::kParagraphBreak + PlayersKeptText(judged) : QString()) +
                  " It could not be mended, so it stays as it is: " + problem;
  return check;
}

}  // namespace

bool DeveloperViewSwitch(const QString& commandLine) {
  return commandLine.left(6).toUpper() == QLatin1String(kDeveloperViewSwitch);
}

QString ScreenWarning(int ScreenWidthTwips, bool LargeFonts) {
  if (ScreenWidthTwips >= kMinimumScreenWidthTwips) return {};
  QString text = kSmallScreenText;
  if (LargeFonts) text += kLargeFontsText;
  return text;
}

namespace {
// How long a start waits for a copy that is ending: 2 s.
constexpr int kEndingCopyChecks = 40;
constexpr std::chrono::milliseconds kEndingCopyPause{50};
}  // namespace

Preflight PrepareStart(const QString& programFolder) {
  Preflight p;
  p.folders = media::SetUpFolders(programFolder);
  if (!p.folders) {
    p.result = Preflight::Result::NoFolders;
    return p;
  }
  // The lock comes first: a second copy must not write a single file.
  p.lock = std::make_unique<platform::InstanceLock>(p.folders->DataPath);
  bool locked = p.lock->TryLock();
  // A copy that is closing holds the lock a little longer (leaving gives
  // its sounds a moment to end): a start right after its close waits for it.
  for (int i = 0; !locked && p.lock->HeldByLiveCopy() && i < kEndingCopyChecks; ++i) {
    std::this_thread::sleep_for(kEndingCopyPause);
    locked = p.lock->TryLock();
  }
  if (!locked) {
    if (p.lock->HeldByLiveCopy()) {
      p.result = Preflight::Result::AlreadyRunning;
      p.folder = p.lock->Folder();
      p.holderPid = p.lock->HolderPid();
      p.holderHost = p.lock->HolderHost();
    } else {
      p.result = Preflight::Result::LockFailed;
      p.folder = p.lock->ProblemFolder();
      (p.lock->FolderProblem() ? p.reason : p.problem) = p.lock->Problem();
    }
    p.lock.reset();
    return p;
  }
  // Only the copy that holds the lock may take away what a write left.
  media::RemoveStaleTemporaries(*p.folders,
                                {QString::fromLatin1(kPlayersFileName), QString::fromLatin1(kSavedGamesFileName),
                                 QString::fromLatin1(kHighScoreFileName)});
  const media::SeedCopy seed = media::CopySeedFiles(*p.folders);
  if (!seed.ok()) {
    p.result = Preflight::Result::SeedFailed;
    p.problem = seed.failed.join(", ");
    p.folder = seed.folder;
    p.reason = seed.reason;
    return p;
  }
  if (!seed.chatFailed.isEmpty()) p.chatFiles = media::FileProblem{seed.chatPath, seed.chatReason};
  return p;
}

QString PreflightText(const Preflight& p) {
  switch (p.result) {
    case Preflight::Result::Ok: return {};
    case Preflight::Result::AlreadyRunning:
      // A copy on another machine that shares the folder holds the lock.
      if (!p.holderHost.isEmpty() && p.holderHost != platform::ThisHostName())
        return QString(kAlreadyRunningText) + " It runs on the computer \"" + p.holderHost +
               "\", which shares the game's folder " + p.folder + ". Leave the game there first.";
      return QString(kAlreadyRunningText) +
             " Look for its window on the desktop or in the task bar; a system monitor lists it as marrowdale" +
             (p.holderPid > 0 ? ", process " + QString::number(p.holderPid) : QString()) + ".";
    case Preflight::Result::LockFailed:
      if (!p.problem.isEmpty()) return QString(kUnableToStartText) + vb::kParagraphBreak + p.problem;
      return QString(kUnableToStartText) + "\r\n\r\nNothing can be written in the folder " + p.folder + ": " + p.reason;
    case Preflight::Result::NoFolders:
      return QString(kUnableToStartText) + "\r\n\r\nThere is no folder for the game's files (HOME is not set).";
    case Preflight::Result::SeedFailed:
      return QString(kUnableToStartText) + "\r\n\r\nThese files could not be put in place: " + p.problem +
             (p.reason.isEmpty() ? QString() : vb::kParagraphBreak + p.folder + ": " + p.reason);
  }
  return {};
}

QString WritableProblem(const QString& path) {
  // Looked for without creating anything: an open that may create would
  // make the file that a link left pointing nowhere names.
  QString reason;
  const int fd = platform::OpenPlainFile(path, O_RDWR, &reason);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return OpenProblem(path, reason);
}

QString OpenProblem(const QString& path, const QString& reason) {
  if (const QFileInfo info(path); info.isSymLink() && !info.exists())
    return "Cannot open " + path + " for writing: it is a link to " + info.symLinkTarget() + ", which does not exist.";
  return "Cannot open " + path + " for writing: " + platform::SystemReason(reason);
}

PlayersFileCheck CheckPlayersFile(const media::Folders& folders) {
  PlayersFileCheck check;
  const QString path = PlayersPath(folders);
  const qint64 whole = qint64(kPlayerRecordLength) * kPlayersFileRecords;
  const QFileInfo info(path);
  QString found;     // what is wrong with it
  QStringList lost;  // the players in it whose names can be read
  if (info.exists() && !info.isFile()) {
    found = info.isDir() ? "is a folder" : "is not a plain file";
  } else {
    QString problem;
    const int fd = platform::OpenPlainFile(path, O_RDONLY, &problem);
    // A file that cannot be read is reported when it is opened.
    if (fd < 0) return check;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      return check;
    }
    const qint64 size = file.size();
    const QByteArray bytes = file.read(whole);
    file.close();
    QString seedProblem;
    const std::optional<QByteArray> seed = platform::ReadPlainFile(folders.AppPath + kSeedPlayersFile, &seedProblem);
    const RecordsJudged judged = JudgeRecords(bytes, SeedRecord(seed, kTemplateRecord));
    if (judged.reason.isEmpty() && size == whole) return check;
    if (judged.keptPlayers > 0 || (judged.reason.isEmpty() && size > whole))
      return MendPlayersFile(path, bytes, seed, judged, size);
    found = platform::WasDamagedText(size == 0 ? QString("it is empty") : judged.reason);
    lost = judged.lost;
  }

  // A file that cannot hold its records, or holds noise, is never played
  // on: it is kept aside for the user and a fresh one is made from the seed.
  QString moveProblem;
  check.keptAside = platform::KeepAside(path, &moveProblem);
  if (check.keptAside.isEmpty()) {
    check.ok = false;
    check.message = QString(kUnableToStartText) + vb::kParagraphBreak + PlayersFileText(path) + found +
                    " and could not be moved aside: " + moveProblem;
    return check;
  }
  const QString copyProblem = platform::CopyWholeFile(folders.AppPath + kSeedPlayersFile, path);
  const bool copied = copyProblem.isEmpty();
  if (copied) QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  check.ok = copied;
  check.message = PlayersFileText(path) + found + "." + vb::kParagraphBreak +
                  (lost.isEmpty() ? QString() : NotKept(lost) + ". ") + platform::KeptAsText(check.keptAside) +
                  (copied ? QString(", and a new players file was made.")
                          : ", and no new players file could be made: " + copyProblem);
  return check;
}

void StartUp::Tell(const QString& text, int style, const QString& title) {
  if (!s_.wait.Exiting()) s_.ui.MsgBox(text, style, title);
}

void StartUp::TellFailure(const QString& text) { Tell(text, platform::vbCritical, platform::kProgramTitle); }

bool StartUp::OpenPlayersFile() {
  const QString path = PlayersPath(s_.folders);
  if (!QFileInfo::exists(path)) {
    TellFailure(kFilesMissingText);
    return false;
  }
  const PlayersFileCheck check = CheckPlayersFile(s_.folders);
  if (!check.message.isEmpty())
    Tell(check.message, check.ok ? platform::vbExclamation : platform::vbCritical, platform::kProgramTitle);
  if (!check.ok) return false;
  if (const QString problem = WritableProblem(path); !problem.isEmpty()) {
    TellFailure(QString(kUnableToStartText) + vb::kParagraphBreak + problem);
    return false;
  }
  if (!s_.playersFile.Open(path, kPlayerRecordLength)) {
    TellFailure(QString(kUnableToStartText) + vb::kParagraphBreak + OpenProblem(path, s_.playersFile.LastError()));
    return false;
  }
  return true;
}

bool StartUp::Run() {
  const platform::WriteFailures::OneBoxPerCause oneBox(s_.writeFailures);
  s_.state.IsDeveloperView = DeveloperViewSwitch(s_.commandLine);
  if (!OpenFiles()) return false;
  ReadLastPlayer();
  PutPicturesInPlace();
  ShowSplashAndIntro();

  st_.LargeFonts = s_.screen.LargeFonts();
  if (const QString warning = ScreenWarning(s_.screen.WidthTwips(), st_.LargeFonts); !warning.isEmpty())
    Tell(warning, platform::vbCritical, platform::kProgramTitle);

  s_.frmPlay.FitMainWindow();
  // A termination signal heard in the pauses or a box ends start-up before
  // the table is shown; nothing is stored.
  const bool doorOpen = !s_.wait.Exiting() && OpenDoor();
  if (!doorOpen || s_.wait.Exiting()) {
    s_.splash->Unload();
    return false;
  }
  ShowTable();
  if (s_.wait.Exiting()) return true;

  if (st_.FirstStart) {
    s_.music.CreateDefaultMusicList();
    s_.music.LoadMusicList();
    s_.firstStart->ShowPlayerWindow();
    if (!s_.wait.Exiting()) s_.firstStart->ShowTutorial();
  }
  if (s_.state.TutorialMode) s_.frmPlay.SetImageVisible(table::TableImage::cmdDeal, false);
  return true;
}

// The files the game cannot start without, then those it tells of and
// mends: false where the start ends, told why.
bool StartUp::OpenFiles() {
  if (const QFileInfo players(PlayersPath(s_.folders)); !players.exists()) {
    // A link left pointing nowhere is named with what it points to.
    if (players.isSymLink())
      TellFailure(QString(kUnableToStartText) + vb::kParagraphBreak + PlayersFileText(players.filePath()) +
                  "is a link to " + players.symLinkTarget() +
                  ", which does not exist. Remove the link or put the file back.");
    else
      TellFailure(kFilesMissingText);
    return false;
  }
  if (!QFileInfo::exists(s_.folders.AppPath + kWinSoundFile)) {
    TellFailure(kFilesMissingOrCorruptText);
    return false;
  }
  if (!OpenPlayersFile()) return false;
  const SavedGamesFileCheck savedGames =
      CheckSavedGamesFile(s_.folders.DataPath + QString::fromLatin1(kSavedGamesFileName));
  if (!savedGames.message.isEmpty()) Tell(savedGames.message, platform::vbExclamation, platform::kProgramTitle);
  // A saved-games file made before the tutorial came gets its game; one
  // still cut short is not written past its cut.
  if (savedGames.whole) EnsureTutorialGame(s_.folders);
  // A settings file the game cannot use is told before the splash, not in
  // the middle of the start.
  if (!s_.wait.Exiting()) s_.settingsStore.CheckFile(platform::kSettingsApp);
  return true;
}

void StartUp::ReadLastPlayer() {
  const std::optional<PlayerRecord> settingsRecord = ReadSettingsRecord(s_.playersFile);
  s_.player.CurrentPlayer = settingsRecord ? LastPlayerOf(*settingsRecord) : std::int16_t{0};
  st_.NoIntroMusic = false;
  if (s_.player.CurrentPlayer != 0) {
    const QByteArray bytes = s_.playersFile.Read(s_.player.CurrentPlayer);
    if (bytes.size() >= kPlayerRecordLength) st_.NoIntroMusic = PlayerRecord::Decode(bytes).NoIntroMusic != 0;
  }
}

// The pictures the game keeps as files are written out, and what could not
// be put in place told once.
void StartUp::PutPicturesInPlace() {
  QStringList unwritten;
  if (const media::FileProblem problem = media::ExtractPngResources(s_.folders.DataPath, &unwritten);
      !problem.ok() && !s_.wait.Exiting())
    s_.writeFailures.WriteFailed(problem.path, problem.reason);
  // A picture that could not be written is told of once, here, not again
  // as missing where it is shown.
  for (const QString& file : unwritten) s_.backgrounds.PictureReports().AlreadyTold(file);
  // The chat goes without what could not be put in place of its files.
  if (!s_.chatFiles.ok() && !s_.wait.Exiting()) s_.writeFailures.WriteFailed(s_.chatFiles.path, s_.chatFiles.reason);
}

void StartUp::ShowSplashAndIntro() {
  s_.state.StartingUp = true;
  s_.splash->Show();
  s_.wait.Pause(kSplashPauseSeconds);
  if (!st_.NoIntroMusic && !s_.wait.Exiting()) {
    // Without a media backend at all the music stays off for the run; a
    // file that cannot play is the music's to report.
    if (s_.music.MusicUnavailable()) {
      st_.NoIntroMusic = true;
      st_.MusicUnavailable = true;
    } else {
      s_.music.PlayMP3(s_.folders.AppPath + media::kIntroFile);
    }
  }
  s_.wait.Pause(kIntroPauseSeconds);
}

void StartUp::ShowTable() {
  s_.frmPlay.RedrawTable();
  s_.frmPlay.ClearTable();
  s_.backgrounds.ShowStartLogo = true;
  s_.state.StartingUp = false;
  s_.frmPlay.ArrangeControls();
  s_.frmPlay.LayoutTable();
  if (st_.WindowMaximized)
    s_.frmPlay.showMaximized();
  else
    s_.frmPlay.show();
  s_.frmPlay.RefitWhenFramed([this] {
    // A first start keeps the placement the fit gave, frame included.
    if (st_.FirstStart) FirstStartPlacement();
  });
  s_.splash->Unload();
}

void StartUp::FirstStartPlacement() {
  if (!s_.playersFile.IsOpen() || s_.frmPlay.isMaximized()) return;
  const table::WindowTwips w = s_.frmPlay.WindowPlacementTwips();
  SaveSettingsRecord(
      s_.playersFile, s_.player.CurrentPlayer, WindowShown::Normal,
      WindowPlacement{std::int32_t(w.Height), std::int32_t(w.Width), std::int32_t(w.Top), std::int32_t(w.Left)});
}

void StartUp::PlaceWindow() {
  const std::optional<PlayerRecord> record = ReadSettingsRecord(s_.playersFile);
  if (!record) return;
  table::StoredPlacement stored{record->WindowState(), record->WindowHeight(), record->WindowWidth(),
                                record->WindowTop(), record->WindowLeft()};
  // A placement that no longer fits the screen is replaced by the fit and
  // stored at once.
  if (!s_.frmPlay.RestoreWindowPlacement(stored))
    SaveSettingsRecord(s_.playersFile, s_.player.CurrentPlayer, WindowShown::Normal,
                       WindowPlacement{stored.WindowHeight, stored.WindowWidth, stored.WindowTop, stored.WindowLeft});
  st_.WindowMaximized = s_.frmPlay.WindowMaximized;
}

bool StartUp::OpenDoor() {
  if (s_.player.CurrentPlayer != 0) PlaceWindow();
  s_.frmPlay.SetFixedSizes();

  if (const media::FileProblem problem = media::SetUpSounds(s_.folders.DataPath); !problem.ok())
    if (!s_.wait.Exiting()) s_.writeFailures.WriteFailed(problem.path, problem.reason);
  if (s_.wait.Exiting()) return false;

  s_.music.LoadMusicList();

  // A last player whose record cannot be read, or whose name is blank, is
  // no player: the template stands in until a player is chosen.
  if (s_.player.CurrentPlayer != 0 &&
      (LoadPlayer(s_.player.CurrentPlayer, s_.player, s_.playerServices) != PlayerFileResult::Ok ||
       s_.player.PlayerName.isEmpty())) {
    s_.player.CurrentPlayer = 0;
    s_.scores = ScoreState{};  // no score record of a player who is not there
  }
  st_.FirstStart = s_.player.CurrentPlayer == 0;
  if (st_.FirstStart) {
    s_.frmPlay.FitMainWindow();
    FirstStartPlacement();
    if (LoadPlayer(kTemplateRecord, s_.player, s_.playerServices) != PlayerFileResult::Ok) {
      TellFailure(kFilesMissingText);
      return false;
    }
    // The template keeps the animation speed found for this machine.
    std::int16_t tableSpeed = s_.player.AnimSpeed;
    std::int16_t recordSpeed = s_.player.Player.AnimSpeed;
    GetCpuMHz(true, AnimSpeedFields{tableSpeed, recordSpeed});
    s_.player.AnimSpeed = tableSpeed;
    s_.player.Player.AnimSpeed = recordSpeed;
    s_.playerServices.table.ApplySettings(s_.player);
    SaveTemplate(s_.player, s_.playersFile);
  }

  s_.frmPlay.ClearTable();
  s_.sample.SampleGameNumber = static_cast<std::int16_t>(std::clamp<long long>(
      s_.settingsStore.GetNumber(platform::kSettingsApp, platform::kSettingsSection, kSampleSettingKey, 0), 0,
      kLastSampleGame));
  if (!OpenSavedGamesFile(s_.saved, s_.folders.DataPath)) {
    TellFailure(QString(kUnableToStartText) + vb::kParagraphBreak +
                OpenProblem(s_.folders.DataPath + QString::fromLatin1(kSavedGamesFileName),
                            s_.saved.SavedGamesFile.LastError()));
    return false;
  }
  s_.state.GameEnded = true;
  ClearTempMoves(s_.saved, true, s_.folders.DataPath, s_.ui);
  return true;
}

}  // namespace play
