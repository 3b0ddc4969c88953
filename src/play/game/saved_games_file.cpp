#include "play/game/saved_games_file.h"

#include <QList>
#include <QStringList>
#include <algorithm>

#include "platform/recordfile.h"
#include "platform/vb.h"
#include "play/game/saved_games.h"
#include "play/records/saved_game_record.h"

namespace play {

namespace {

constexpr qint64 kWholeFileBytes = qint64(kSavedGamesFileRecords) * kSavedGameRecordLength;

// A slot's number with its description, as far as it can be shown: 3 ("Friday").
QString SlotName(int slot, const SavedGameRecord& rec) {
  QString description;
  for (const QChar ch : vb::TrimRecord(rec.Description))
    if (ch.isPrint()) description += ch;
  description = description.trimmed();
  return QString::number(slot) + (description.isEmpty() ? QString() : " (\"" + description + "\")");
}

// "The saved game in slot 2 ("x") <one>" or "The saved games in slots 1, 2 <many>".
QString Slots(const QStringList& names, const QString& one, const QString& many) {
  return (names.size() == 1 ? "The saved game in slot " : "The saved games in slots ") + names.join(", ") + " " +
         (names.size() == 1 ? one : many);
}

// What the file's records are worth: the first damage, the records to be
// emptied, and what of the slots is kept and lost.
struct FileJudged {
  QString reason;           // of the first damage; empty when the file is sound
  QList<int> damaged;       // damaged whole records, emptied in the mended file
  QStringList kept;         // slots holding a game
  QStringList lost;         // slots whose damaged record held something
  QStringList noDeal;       // kept slots whose game start was damaged or cut off
  int cutAt = 0;            // the record the file ends inside, when the game writes it; 0 none
  int firstSlotGone = 0;    // the first slot wholly past a cut end; 0 none
  qint64 wholeRecords = 0;  // the whole records kept in the mended file
};

FileJudged JudgeFile(const platform::RecordFile& file) {
  FileJudged judged;
  const qint64 size = file.Size();
  const qint64 length = kSavedGameRecordLength;
  const int records = static_cast<int>(std::min<qint64>((size + length - 1) / length, kSavedGamesFileRecords));
  // The record the file ends inside, when it ends inside one the game writes.
  const int cutAt = size % length != 0 && size < kWholeFileBytes ? static_cast<int>(size / length) + 1 : 0;
  judged.cutAt = cutAt;
  judged.wholeRecords = std::min<qint64>(size / length, kSavedGamesFileRecords);
  if (size == 0) judged.reason = "it is empty";
  if (size == 0 || (cutAt != 0 && cutAt < kLastSaveSlot)) judged.firstSlotGone = cutAt + 1;

  QList<StoredGame> stored;
  for (int n = 1; n <= records; ++n) {
    stored << ReadStoredGame(file, n);
    const StoredGame& g = stored.last();
    if (!g.IsDamaged()) continue;
    if (judged.reason.isEmpty())
      judged.reason =
          "record " + QString::number(n) + (g.holds == StoredGame::Holds::Cut ? " is cut short" : ": " + g.Damage());
    if (n != cutAt) judged.damaged << n;
    const QByteArray bytes = file.Read(n);
    if (n <= kLastSaveSlot && bytes.count('\0') != bytes.size()) judged.lost << SlotName(n, g.rec);
  }
  for (int slot = kFirstSaveSlot; slot <= std::min(records, kLastSaveSlot); ++slot) {
    if (!stored[slot - 1].IsGame()) continue;
    judged.kept << SlotName(slot, stored[slot - 1].rec);
    const int start = SlotStartRecord(slot);
    if ((start <= records && stored[start - 1].IsDamaged()) || (cutAt != 0 && start > cutAt))
      judged.noDeal << QString::number(slot);
  }
  if (judged.reason.isEmpty() && size > kWholeFileBytes) {
    const qint64 extra = size - kWholeFileBytes;
    judged.reason = platform::BytesText(extra) + " after its last record";
  }
  return judged;
}

// What the user is told of the saved games: those kept, those lost.
QString KeptAndLost(const FileJudged& judged) {
  QStringList told;
  if (!judged.kept.isEmpty())
    told << Slots(judged.kept, "is kept.", "are kept.");
  else if (judged.lost.isEmpty() && judged.firstSlotGone == 0)
    told << "It held no saved game.";
  else
    told << "No saved game in it could be kept.";
  if (!judged.lost.isEmpty()) told << Slots(judged.lost, "could not be kept.", "could not be kept.");
  if (judged.firstSlotGone == 1)
    told << "Any saved game it held is lost.";
  else if (judged.firstSlotGone != 0)
    told << "Any saved game in " +
                (judged.firstSlotGone == kLastSaveSlot
                     ? "slot " + QString::number(kLastSaveSlot)
                     : "slots " + QString::number(judged.firstSlotGone) + " to " + QString::number(kLastSaveSlot)) +
                " is lost with the end of the file.";
  if (!judged.noDeal.isEmpty())
    told << Slots(judged.noDeal, "can no longer be restarted from its deal.",
                  "can no longer be restarted from their deals.");
  return told.join(" ");
}

}  // namespace

SavedGamesFileCheck CheckSavedGamesFile(const QString& path) {
  SavedGamesFileCheck check;
  platform::RecordFile file;
  if (!file.Open(path, kSavedGameRecordLength, /*readOnly=*/true)) return check;
  const qint64 size = file.Size();
  const FileJudged judged = JudgeFile(file);
  if (judged.reason.isEmpty()) return check;

  // The whole records the game writes stay, a damaged one emptied; a cut
  // record and whatever follows the last record go.
  QByteArray mended;
  QString problem;
  for (int n = 1; n <= judged.wholeRecords && problem.isEmpty(); ++n) {
    const QByteArray record = judged.damaged.contains(n) ? QByteArray(kSavedGameRecordLength, '\0') : file.Read(n);
    if (record.size() != kSavedGameRecordLength) problem = file.LastError();
    mended += record;
  }
  file.Close();

  const QString damaged = "The saved-games file " + path + " " + platform::WasDamagedText(judged.reason) + ".";
  if (problem.isEmpty()) check.keptAside = platform::MendKeepingCopyAside(path, mended, &problem);
  if (check.keptAside.isEmpty()) {
    check.whole = judged.cutAt == 0;
    check.message = damaged + "\r\n\r\nA saved game in a damaged record is shown as an empty slot and is never " +
                    "restored. It could not be mended, so it stays as it is: " + problem + ".";
    return check;
  }
  const bool onlyExtra = judged.damaged.isEmpty() && judged.cutAt == 0 && size != 0;
  check.message = damaged + vb::kParagraphBreak + KeptAndLost(judged) + " " +
                  platform::CopyKeptAsText(check.keptAside) +
                  (onlyExtra ? ", and the extra bytes were taken off." : ".");
  return check;
}

}  // namespace play
