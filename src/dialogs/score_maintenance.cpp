/*
 * Carries out the scores window's maintenance commands on the record files. cmdMaintenance checks
 * the selection, asks for confirmation, keeps the files involved Unreported, saves the score
 * record in force to disk, runs LocalAction on the players file and then reloads. cmdNetMaintain
 * does the same for the opponents file, and cmdClear rewrites the high-score file. Every read goes
 * into a local through ReadPlayer or ReadOpponent, which reject a record of the wrong length. The
 * first failed step stops the action with a single box from Failed, and earlier writes stay as
 * written.
 */
#include "dialogs/score_maintenance.h"

#include <optional>

#include "platform/recordfile.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/write_failures.h"
#include "play/game/game_over.h"
#include "play/game/match_panel.h"
#include "play/records/high_score_record.h"
#include "play/records/player_record.h"
#include "play/records/players.h"
#include "play/state/connection_index.h"
#include "table/table_view.h"

namespace dialogs {

namespace {

// One record more than the places shown is cleared.
constexpr int kHighScoreRecordsCleared = play::kHighScorePlaces + 1;  // one past the places shown
inline constexpr char kFileErrorTitle[] = "Scores";

const char* const kCaptions[] = {"Delete Player",    "Delete ALL Players",     "Clear Player's Scores",
                                 "Clear ALL Scores", "Clear Player's Matches", "Clear ALL Match Scores"};

// What a removal tells when done, the same for local players and opponents.
constexpr char kPlayerRemoved[] = "Player removed!";
constexpr char kScoresRemoved[] = "Scores removed!";
constexpr char kAllForgotten[] = "All is forgotten.";

// No is the default button (vbDefaultButton2), and only a Yes answer returns true. Deletes are
// titled DELETE, everything else REMOVE.
bool Confirm(platform::UiService& ui, const QString& caption, bool deleting) {
  const QString title = deleting ? QStringLiteral("DELETE") : QStringLiteral("REMOVE");
  return ui.MsgBox(QStringLiteral("Are you sure you want to ") + caption + QStringLiteral("?"),
                   platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, title) == platform::vbYes;
}

// One failure, one box: the file and the system's reason. The scores'
// files stay Unreported while they are edited, so the general write-failure
// box does not come first.
MaintenanceResult Failed(platform::UiService& ui, const QString& path, const QString& reason) {
  ui.MsgBox(QStringLiteral("The scores could not be updated in\n") + path + QStringLiteral("\n\n") +
                platform::SystemReason(reason) + QStringLiteral("\n\nNothing further was changed."),
            platform::vbExclamation, kFileErrorTitle);
  return {};
}

// Reports the file's own path and its last error.
MaintenanceResult Failed(platform::UiService& ui, const platform::RecordFile& file) {
  return Failed(ui, file.Path(), file.LastError());
}

// Where the score record in force is kept: the opponent's record online,
// else the player's.
platform::RecordFile& StoreFile(ScoreFiles& f) { return f.store.PeerPresent() && f.net.File ? *f.net.File : f.players; }

// A player record read into a local; nothing when it cannot be read.
std::optional<play::PlayerRecord> ReadPlayer(const platform::RecordFile& file, int n) {
  // A short or missing read gives nothing, so a record past the end of the file is never decoded.
  const QByteArray bytes = file.Read(n);
  if (bytes.size() != play::kPlayerRecordLength) return std::nullopt;
  return play::PlayerRecord::Decode(bytes);
}

std::optional<play::ScoreRec> ReadOpponent(const platform::RecordFile& file, int n) {
  const QByteArray bytes = file.Read(n);
  if (bytes.size() != play::kNetScoreRecordLength) return std::nullopt;
  return play::ScoreRec::Decode(bytes);
}

bool WritePlayer(platform::RecordFile& file, int n, const play::PlayerRecord& rec) {
  if (!play::IsPlayerRecordNumber(n)) return false;  // never the settings record or the template
  return file.Write(n, rec.Encode());
}

// Does nothing when no match is on; otherwise it clears MatchOn and calls ShowMatchPoints with
// false.
void EndMatch(ScoreFiles& f) {
  if (!f.scores.MatchOn) return;
  f.scores.MatchOn = false;
  play::ShowMatchPoints(f.view, false);
}

// Record CurrentPlayer back into Player and the record in force reloaded.
void Reload(ScoreFiles& f) {
  // Player is refreshed only when CurrentPlayer is a player record that can be read; the score
  // record is reloaded in either case.
  if (play::IsPlayerRecordNumber(f.player.CurrentPlayer))
    if (auto rec = ReadPlayer(f.players, f.player.CurrentPlayer)) f.player.Player = *rec;
  play::LoadScoreRec(f.scores, f.store);
}

// index follows the captions and S is the selected record. The function returns false at the first
// failed read or write, and earlier writes are not undone.
bool LocalAction(ScoreFiles& f, int index, int S) {
  // The template record with its name blanked is what each emptied slot becomes.
  std::optional<play::PlayerRecord> blank = ReadPlayer(f.players, play::kTemplateRecord);
  if (!blank) return false;
  blank->Name = QString(play::kNameWidth, QLatin1Char(' '));
  std::int16_t& CP = f.player.CurrentPlayer;
  // Reads record r, resets each listed category and writes it back; it is false on any failure.
  const auto resetEach = [&](int r, std::initializer_list<play::ScoreCategory> categories) {
    auto rec = ReadPlayer(f.players, r);
    if (!rec) return false;
    for (const play::ScoreCategory category : categories)
      play::ResetScores(rec->Scores, category, false, f.scores.MatchOn);
    return WritePlayer(f.players, r, *rec);
  };
  switch (index) {
    // Blank S, then shift every later record up by one and blank the last slot. CurrentPlayer
    // follows its record: with S=3 and CP=5, record 4 moves to 3 and 5 moves to 4, so CP becomes
    // 4. When S is the last record the loop never runs and S simply stays blank.
    case 0: {
      if (!WritePlayer(f.players, S, *blank)) return false;
      for (int i = S + 1; i <= play::kLastPlayerRecord; ++i) {
        auto rec = ReadPlayer(f.players, i);
        if (!rec || !WritePlayer(f.players, i - 1, *rec)) return false;
        if (i == CP) CP = static_cast<std::int16_t>(i - 1);
        if (i == play::kLastPlayerRecord && !WritePlayer(f.players, i, *blank)) return false;
      }
      return true;
    }
    // Every slot but the current player's is blanked. The current player's record is then moved to
    // the first slot with all its scores reset.
    case 1: {
      std::optional<play::PlayerRecord> own;
      // The own record is read before anything is blanked; if it cannot be read, nothing is
      // written.
      if (play::IsPlayerRecordNumber(CP) && !(own = ReadPlayer(f.players, CP))) return false;
      for (int r = play::kFirstPlayerRecord; r <= play::kLastPlayerRecord; ++r)
        if (r != CP && !WritePlayer(f.players, r, *blank)) return false;
      EndMatch(f);
      if (!own) return true;  // no player in play: every record is blank now
      play::ResetScores(own->Scores, play::ScoreCategory::All, false, f.scores.MatchOn);
      if (!WritePlayer(f.players, play::kFirstPlayerRecord, *own)) return false;
      // The old slot is blanked unless it already was the first record.
      if (CP != play::kFirstPlayerRecord && !WritePlayer(f.players, CP, *blank)) return false;
      CP = play::kFirstPlayerRecord;
      return true;
    }
    case 2: return resetEach(S, {play::ScoreCategory::Single});
    case 3:
      for (int r = play::kFirstPlayerRecord; r <= play::kLastPlayerRecord; ++r)
        if (!resetEach(r, {play::ScoreCategory::Single})) return false;
      return true;
    case 4:
      // Clears match totals and the current match. The match ends only when S is the player in
      // play.
      if (!resetEach(S, {play::ScoreCategory::Matches, play::ScoreCategory::CurrentMatch})) return false;
      if (S == CP) EndMatch(f);
      return true;
    case 5:
      for (int r = play::kFirstPlayerRecord; r <= play::kLastPlayerRecord; ++r)
        if (!resetEach(r, {play::ScoreCategory::Matches, play::ScoreCategory::CurrentMatch})) return false;
      EndMatch(f);
      return true;
    default: return false;
  }
}

}  // namespace

// An index outside 0..5 gives an empty caption.
QString MaintenanceCaption(int index) {
  return index >= 0 && index <= 5 ? QString::fromLatin1(kCaptions[index]) : QString();
}
// Net maintenance reuses the first four captions.
QString NetMaintainCaption(int index) { return index >= 0 && index <= 3 ? MaintenanceCaption(index) : QString(); }

MaintenanceResult cmdMaintenance(ScoreFiles& f, int index, int S, bool cellEmpty) {
  if (index < 0 || index > 5) return {};
  // The match actions (4 and 5) write to the match label; all others write to the single-game
  // label.
  const MessageLabel label = index >= 4 ? MessageLabel::lblSelectMatch : MessageLabel::lblSingleMessage;
  // Actions on one player need a non-empty cell that holds a player record number; otherwise the
  // user hears a beep and sees "Select a player".
  if ((index == 0 || index == 2 || index == 4) && (cellEmpty || !play::IsPlayerRecordNumber(S))) {
    f.ui.Beep();
    return {false, label, QString::fromLatin1(kSelectPlayerText)};
  }
  if (index == 0 && S == f.player.CurrentPlayer) {
    f.ui.MsgBox(QStringLiteral("You can't delete yourself.\r\n\r\nGo to the Game Menu, Change/New Player "
                               "and select or create a new player name. Then you can return here and delete "
                               "this player name."),
                platform::vbOKOnly, QStringLiteral("DELETE"));
    return {};
  }
  // Indices 0 and 1 are deletes, so their box is titled DELETE.
  if (!Confirm(f.ui, MaintenanceCaption(index), index <= 1)) return {};

  // These guards last until the function returns, failure paths included.
  const platform::RecordFile::Unreported quietPlayers(f.players);
  std::optional<platform::RecordFile::Unreported> quietStore;
  // The store gets its own guard only when it is a different file, so the players file is never
  // guarded twice.
  if (&StoreFile(f) != &f.players) quietStore.emplace(StoreFile(f));
  // The edits start from what is on disk, the scores in force included.
  if (play::IsPlayerRecordNumber(f.player.CurrentPlayer)) {
    auto own = ReadPlayer(f.players, f.player.CurrentPlayer);
    if (!own) return Failed(f.ui, f.players);
    f.player.Player = *own;
    // A failed save is reported against the store's file, since that is where it was written.
    if (play::SaveScoreRec(f.scores, f.store) == play::StoreResult::Failed) return Failed(f.ui, StoreFile(f));
  }
  const bool ok = LocalAction(f, index, S);
  // The reload happens even after a failure, so the in-memory records match whatever did reach the
  // disk.
  Reload(f);
  if (!ok) return Failed(f.ui, f.players);
  f.ui.Beep();
  // kDone is indexed by action, in caption order.
  static const char* const kDone[] = {kPlayerRemoved, kAllForgotten,           kScoresRemoved,
                                      kAllForgotten,  "Match Scores removed!", kAllForgotten};
  return {true, label, QString::fromLatin1(kDone[index])};
}

// L is a 0-based list position, while records are 1-based: opponent L is record L+1.
MaintenanceResult cmdNetMaintain(ScoreFiles& f, int index, int L) {
  if (index < 0 || index > 3) return {};
  // Deleting (0 and 1) is refused while online; clearing scores is still allowed.
  if ((index == 0 || index == 1) && play::IsOnline(f.NetConnIndex)) {
    f.ui.MsgBox(QStringLiteral("You can't delete players while playing online.\r\nYou can clear scores now if "
                               "you would like, but to delete a player, return here after you have ended your "
                               "online game."),
                platform::vbCritical, QStringLiteral("Online Game"));
    return {};
  }
  const QStringList names = f.opponents ? f.opponents->NetPlayerNames() : QStringList();
  const int count = static_cast<int>(names.size());
  // Both the list's file and the record file must be open.
  const bool fileOpen = f.opponents && f.opponents->NetFileOpen() && f.net.File && f.net.File->IsOpen();
  // Without an opponent chosen no record is read or written.
  if ((index == 0 || index == 2) && (!fileOpen || L < 0 || L >= count)) {
    f.ui.Beep();
    return {false, MessageLabel::LblNetMain, QString::fromLatin1(kSelectPlayerText)};
  }
  // With no file open, the all-opponents actions quietly do nothing.
  if (!fileOpen) return {};
  if (!Confirm(f.ui, NetMaintainCaption(index), index <= 1)) return {};

  platform::RecordFile& file = *f.net.File;
  const QString path = file.Path();
  const platform::RecordFile::Unreported quiet(file);
  QString deleteProblem;
  // Reads an opponent record, resets all of its categories and writes it back; keepNames decides
  // whether the name survives.
  const auto reset = [&](int r, bool keepNames) {
    auto rec = ReadOpponent(file, r);
    if (!rec) return false;
    play::ResetScores(*rec, play::ScoreCategory::All, keepNames, f.scores.MatchOn);
    return file.Write(r, rec->Encode());
  };
  bool ok = true;
  MaintenanceResult result{true, MessageLabel::LblNetMain, {}};
  switch (index) {
    case 2:
      ok = reset(L + 1, true);
      result.message = QString::fromLatin1(kScoresRemoved);
      break;
    case 0:
      // Each later record moves up a slot and its old slot is wiped, names included. With count=4
      // and L=1: record 2 is reset, 3 moves to 2, 4 moves to 3, and 4 ends up wiped. If the last
      // opponent is the one deleted, its record is just wiped.
      if (L + 1 == count) {
        ok = reset(L + 1, false);
      } else {
        ok = reset(L + 1, true);
        for (int i = L + 2; ok && i <= count; ++i) {
          auto rec = ReadOpponent(file, i);
          ok = rec && file.Write(i - 1, rec->Encode()) && reset(i, false);
        }
      }
      // The current opponent's record may have moved up with the others.
      if (ok && f.net.NetScoreRecNo > L + 1)
        --f.net.NetScoreRecNo;
      else if (ok && f.net.NetScoreRecNo == L + 1)
        f.net.NetScoreRecNo = 0;
      // The opponent list is read again only after a full success.
      if (ok) f.opponents->LoadNetPlayerList();
      result.message = QString::fromLatin1(kPlayerRemoved);
      break;
    case 1:
      // An empty string means the file is gone.
      deleteProblem = f.opponents->DeleteNetFile();
      ok = deleteProblem.isEmpty();
      if (ok) f.net.NetScoreRecNo = 0;
      result.message = QStringLiteral("All NET Opponents Deleted.");
      break;
    case 3:
      for (int r = 1; ok && r <= count; ++r) ok = reset(r, true);
      result.message = QString::fromLatin1(kAllForgotten);
      break;
  }
  // The score record in force is reloaded every time, before any failure box appears.
  play::LoadScoreRec(f.scores, f.store);
  // For delete-all, the reason is the one DeleteNetFile gave back.
  if (!ok) return Failed(f.ui, path, index == 1 ? deleteProblem : file.LastError());
  // Only the single-opponent actions (0 and 2) beep.
  if (index != 3 && index != 1) f.ui.Beep();
  return result;
}

// The confirmation defaults to No. The high-score file is opened in a local RecordFile here, not
// taken from ScoreFiles.
MaintenanceResult cmdClear(ScoreFiles& f) {
  if (f.ui.MsgBox(QStringLiteral("Clear all the high scores in this table?"),
                  platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                  QStringLiteral("Delete High Scores")) != platform::vbYes)
    return {};
  platform::RecordFile file;
  if (!file.Open(f.highScorePath, play::kHighScoreRecordLength)) return Failed(f.ui, f.highScorePath, file.LastError());
  play::HighScoreRecord empty;
  // The name is padded with spaces to the field's full width.
  empty.WinnerName = QString(play::HighScoreRecord::kWinnerNameWidth, QLatin1Char(' '));
  // All places at once: a kill part-way never leaves empty places above
  // filled ones.
  QList<std::pair<int, QByteArray>> places;
  for (int i = 1; i <= kHighScoreRecordsCleared; ++i) places.append({i, empty.Encode()});
  if (!file.WriteTogether(places)) return Failed(f.ui, file);
  return {true, MessageLabel::None, {}};
}

}  // namespace dialogs
