/*
 * Keeps the player's file of records, one per online opponent, in the Net folder.
 * LoadNetPlayerList reads the opponents' names from the file into NetPlayerNames.
 * OpenNetPlayerFile finds the current opponent's record or appends one, and opens or creates the
 * file first when it is not open. The record number in use goes to NetScoreRecNo, which
 * LoadNetPlayerList uses to read that record again; 0 means the scores against this opponent are
 * kept in memory only.
 */
#include "net/opponents_file.h"

#include "media/folders.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "play/game/match_panel.h"
#include "play/records/players.h"

namespace net {

namespace {

bool FileOpen(const OpponentsFile& f) { return f.file.File && f.file.File->IsOpen(); }

play::ScoreRec FreshRecord(const QString& name, const QString& avatar) {
  play::ScoreRec rec;
  play::ResetScores(rec, play::ScoreCategory::All, false, false);
  rec.OpponentName = name;
  rec.AvatarFile = avatar;
  return rec;
}

// False when the file is closed or the write or flush fails; each record is flushed as soon as it
// is written.
bool WriteRecord(OpponentsFile& f, int n, const play::ScoreRec& rec) {
  return FileOpen(f) && f.file.File->Write(n, rec.Encode()) && f.file.File->Flush();
}

// The player's file, created in the Net folder when he has none yet.
bool OpenForPlayer(OpponentsFile& f) {
  if (!f.file.File) return false;
  if (!media::EnsureFolder(f.folders, play::kNetFolderName)) return false;
  QString path = play::FindNetFile(f.folders, f.PlayerName);
  if (path.isEmpty()) {
    // FindNetFile refuses names that are no bare file name; so does this.
    const QString fileName = f.PlayerName + QString::fromLatin1(play::kNetFileSuffix);
    // An empty name, one that starts with a dot or one that contains a slash is refused, so the
    // new file can only be a plain name in the Net folder.
    if (f.PlayerName.isEmpty() || f.PlayerName.startsWith(u'.') || f.PlayerName.contains(u'/')) return false;
    path = f.folders.UserPath + play::kNetFolderName + "/" + fileName;
  }
  if (!f.file.File->Open(path, play::kNetScoreRecordLength)) return false;
  // NetFileOpen records that the player's file is now open.
  f.net.NetFileOpen = true;
  return true;
}

}  // namespace

void LoadNetPlayerList(OpponentsFile& f) {
  f.net.NetPlayerCount = 0;
  f.net.NetPlayerNames.clear();
  if (!FileOpen(f)) return;
  const int records = f.file.File->RecordCount();
  // Names are read in record order and stop at the first record with a blank opponent name; 32767
  // is the largest count that NetPlayerCount, an int16, holds.
  for (int n = 1; n <= records && n <= 32767; ++n) {
    const QString name = vb::TrimRecord(play::ScoreRec::Decode(f.file.File->Read(n)).OpponentName);
    if (name.isEmpty()) break;
    f.net.NetPlayerNames << name;
  }
  f.net.NetPlayerCount = static_cast<std::int16_t>(f.net.NetPlayerNames.size());
  // NetScoreRec is read again from the file for the record in use, because the loop only decodes
  // temporaries.
  if (f.file.NetScoreRecNo > 0) f.file.NetScoreRec = play::ScoreRec::Decode(f.file.File->Read(f.file.NetScoreRecNo));
}

OpponentRecord OpenNetPlayerFile(OpponentsFile& f, QString& OpponentAvatar, table::TableView& view) {
  f.file.NetScoreRecNo = 0;
  const QString name = f.net.OpponentName;
  bool stored = false;
  if (!FileOpen(f)) {
    // A file opened here gets the opponent written as record 1; if the file cannot be opened or
    // written, stored stays false.
    if (OpenForPlayer(f)) {
      f.file.NetScoreRec = FreshRecord(name, OpponentAvatar);
      if (WriteRecord(f, 1, f.file.NetScoreRec)) {
        f.file.NetScoreRecNo = 1;
        stored = true;
      }
      LoadNetPlayerList(f);
    }
  } else {
    for (int n = 1; n <= f.net.NetPlayerCount; ++n) {
      // Names match without regard to case, so a name typed in other capitals finds the same
      // record.
      if (f.net.NetPlayerNames.value(n - 1).compare(name, Qt::CaseInsensitive) != 0) continue;
      f.file.NetScoreRecNo = static_cast<std::int16_t>(n);
      f.file.NetScoreRec = play::ScoreRec::Decode(f.file.File->Read(n));
      const QString avatar = vb::TrimRecord(f.file.NetScoreRec.AvatarFile);
      // A stored avatar whose file is gone from the Avatars folder is cleared in the record, and
      // the record is written back; OpponentAvatar then stays as the caller passed it.
      if (!avatar.isEmpty()) {
        if (media::FileExists(f.folders.UserPath + kAvatarsFolder + avatar)) {
          OpponentAvatar = avatar;
        } else {
          f.file.NetScoreRec.AvatarFile = QString();
          WriteRecord(f, n, f.file.NetScoreRec);
        }
      }
      stored = true;
      break;
    }
    // An unknown opponent is appended after the last name, so with 4 names it becomes record 5,
    // and the list is reloaded so that it includes the new name.
    if (!stored && f.net.NetPlayerCount < 32767) {
      const int n = f.net.NetPlayerCount + 1;
      f.file.NetScoreRec = FreshRecord(name, OpponentAvatar);
      if (WriteRecord(f, n, f.file.NetScoreRec)) {
        f.file.NetScoreRecNo = static_cast<std::int16_t>(n);
        stored = true;
      }
      LoadNetPlayerList(f);
    }
  }
  // Whatever happened above, the caller ends up with an avatar, the default one if nothing else
  // was set.
  if (OpponentAvatar.isEmpty()) OpponentAvatar = kDefaultAvatar;

  if (!stored) {
    // Scores against this opponent count in memory until the connection
    // ends; the player's own record is never written in their place.
    f.file.NetScoreRecNo = 0;
    f.scores.CurrentScores = FreshRecord(name, OpponentAvatar);
    play::ResumeMatch(f.scores, view);
    return OpponentRecord::InMemory;
  }
  play::LoadScoreRec(f.scores, f.store);
  play::ResumeMatch(f.scores, view);
  return OpponentRecord::InFile;
}

}  // namespace net
