/*
 * Loads, saves, resets and counts the score record in force. ScoreStore decides where that record
 * lives: while PeerPresent it is the opponents file's record NetScoreRecNo, read and written
 * through NetScoreRec; otherwise it is the current player's record in the players file, read and
 * written through Player. Each load or save first checks that its record can be reached and
 * returns Skipped if not. A read of the wrong length returns Failed before anything changes.
 * AddGameResult and ResetScores change only records in memory, so SaveScoreRec must follow for the
 * file to see them.
 */
#include "play/records/score_records.h"

#include "platform/recordfile.h"
#include "platform/vb.h"
#include "table/table_view.h"

namespace play {
namespace {

constexpr double kMidnight = 0.0;  // GameTime 00:00:00

// A number outside the player records fails, so a zero or stale CurrentPlayer skips the file
// instead of reading some other record.
bool ValidPlayerRecordNo(std::int16_t n) { return n >= kFirstPlayerRecord && n <= kLastPlayerRecord; }

// A null file counts as not open.
bool FileOpen(const platform::RecordFile* file) { return file != nullptr && file->IsOpen(); }

// The opponent's record can be reached: the file is open and a record chosen.
bool NetRecordReachable(const ScoreStore& store) {
  // NetScoreRecNo 0 means no opponent record is chosen, so any number below 1 skips.
  return store.Net != nullptr && FileOpen(store.Net->File) && store.Net->NetScoreRecNo >= 1;
}

bool PlayerRecordReachable(const ScoreStore& store) {
  // The null checks come before the dereference in the && chain, so a missing CurrentPlayer is
  // never read.
  return store.Player != nullptr && store.CurrentPlayer != nullptr && ValidPlayerRecordNo(*store.CurrentPlayer) &&
         FileOpen(store.PlayersFile);
}

}  // namespace

// A null NetConnIndex counts as offline, so the player's own record is used.
bool ScoreStore::PeerPresent() const { return NetConnIndex != nullptr && IsPeerPresent(*NetConnIndex); }

std::int16_t ValidMatchPoints(std::int16_t points) {
  // With the header's range 62..1000 and default 100, a stored 50 gives 100 and 500 stays 500.
  return (points < kLowestMatchTarget || points > kHighestMatchTarget) ? kDefaultMatchTarget : points;
}

StoreResult LoadScoreRec(ScoreState& scores, ScoreStore& store) {
  if (store.PeerPresent()) {
    if (!NetRecordReachable(store)) return StoreResult::Skipped;
    const QByteArray bytes = store.Net->File->Read(store.Net->NetScoreRecNo);
    // A short or failed read returns before NetScoreRec and CurrentScores are touched.
    if (bytes.size() != kNetScoreRecordLength) return StoreResult::Failed;
    store.Net->NetScoreRec = ScoreRec::Decode(bytes);
    scores.CurrentScores = store.Net->NetScoreRec;
    return StoreResult::Stored;
  }
  if (!PlayerRecordReachable(store)) return StoreResult::Skipped;
  const QByteArray bytes = store.PlayersFile->Read(*store.CurrentPlayer);
  if (bytes.size() != kPlayerRecordLength) return StoreResult::Failed;
  *store.Player = PlayerRecord::Decode(bytes);
  scores.CurrentScores = store.Player->Scores;
  return StoreResult::Stored;
}

StoreResult SaveScoreRec(const ScoreState& scores, ScoreStore& store) {
  if (store.PeerPresent()) {
    if (!NetRecordReachable(store)) return StoreResult::Skipped;
    store.Net->NetScoreRec = scores.CurrentScores;
    const bool written =
        store.Net->File->Write(store.Net->NetScoreRecNo, store.Net->NetScoreRec.Encode()) && store.Net->File->Flush();
    return written ? StoreResult::Stored : StoreResult::Failed;
  }
  if (!PlayerRecordReachable(store)) return StoreResult::Skipped;
  // The whole Player is encoded, so its other fields are written as they stand in memory.
  store.Player->Scores = scores.CurrentScores;
  const bool written =
      store.PlayersFile->Write(*store.CurrentPlayer, store.Player->Encode()) && store.PlayersFile->Flush();
  return written ? StoreResult::Stored : StoreResult::Failed;
}

void ResetScores(ScoreRec& rec, ScoreCategory category, bool keepNames, bool MatchOn) {
  auto resetSingle = [&rec] {
    rec.SinglePlayed = 0;
    rec.SingleWon = 0;
    rec.BestWin = 0;
    rec.BestLoss = 0;
  };
  auto resetMatches = [&rec] {
    rec.MatchesPlayed = 0;
    rec.MatchesWon = 0;
    rec.MatchTarget = 0;
    rec.MatchInProgress = 0;
  };
  auto resetCurrentMatch = [&rec] {
    rec.MatchGames = 0;
    rec.MatchWins = 0;
    rec.OppMatchWins = 0;
    rec.MatchScore = 0;
    rec.OppMatchScore = 0;
  };

  switch (category) {
    case ScoreCategory::Single:
      resetSingle();
      rec.GameTime = kMidnight;
      break;
    case ScoreCategory::Matches: resetMatches(); break;
    case ScoreCategory::CurrentMatch:
      resetCurrentMatch();
      // A match just started keeps the MatchInProgress its starter set.
      if (!MatchOn) rec.MatchInProgress = 0;
      break;
    case ScoreCategory::All:
      resetSingle();
      resetMatches();
      resetCurrentMatch();
      rec.ExtraFlag = 0;
      rec.GameTime = kMidnight;
      if (!keepNames) {
        // The names become spaces of the record's fixed widths, not empty strings.
        rec.OpponentName = QString(ScoreRec::kOpponentNameWidth, QLatin1Char(' '));
        rec.AvatarFile = QString(ScoreRec::kAvatarFileWidth, QLatin1Char(' '));
      }
      break;
  }
}

void AddGameResult(ScoreState& scores, bool lost, GameKind kind) {
  ScoreRec& rec = scores.CurrentScores;
  const std::int16_t points = scores.GamePoints;

  if (kind == GameKind::Single) {
    // SaturatingAdd stops each counter at its limit instead of wrapping to a negative number.
    rec.SinglePlayed = vb::SaturatingAdd(rec.SinglePlayed, 1);
    if (!lost) {
      rec.SingleWon = vb::SaturatingAdd(rec.SingleWon, 1);
      // BestWin and BestLoss only ever rise; a lower score leaves them as they are.
      if (points > rec.BestWin) rec.BestWin = points;
    } else if (points > rec.BestLoss) {
      rec.BestLoss = points;
    }
  } else if (kind == GameKind::Match) {
    // A target outside the match range would end the match at once (or
    // never); such a value is never played to.
    const std::int16_t target = ValidMatchPoints(scores.MatchPoints);
    rec.MatchGames = vb::SaturatingAdd(rec.MatchGames, 1);
    if (!lost) {
      rec.MatchScore = vb::SaturatingAdd(rec.MatchScore, points);
      rec.MatchWins = vb::SaturatingAdd(rec.MatchWins, 1);
      // For example, with target 100, MatchScore 90 and a 15-point win, the score becomes 105 and
      // the match is complete.
      if (rec.MatchScore >= target) {
        scores.MatchComplete = true;
        rec.MatchesWon = vb::SaturatingAdd(rec.MatchesWon, 1);
      }
    } else {
      rec.OppMatchScore = vb::SaturatingAdd(rec.OppMatchScore, points);
      rec.OppMatchWins = vb::SaturatingAdd(rec.OppMatchWins, 1);
      // An opponent who reaches the target completes the match without adding to MatchesWon;
      // MatchesPlayed below counts both outcomes.
      if (rec.OppMatchScore >= target) scores.MatchComplete = true;
    }
    // MatchComplete is only set here; game over clears it.
    if (scores.MatchComplete) {
      rec.MatchInProgress = 0;
      rec.MatchesPlayed = vb::SaturatingAdd(rec.MatchesPlayed, 1);
    } else {
      rec.MatchInProgress = 1;
    }
    // Only a match game resets the clock; a single game leaves GameTime as it is.
    rec.GameTime = kMidnight;
  }
}

bool IsMatchRunning(const ScoreRec& rec) {
  // The stored MatchTarget is used as it is: with a target of 0, or before any game has been
  // played, no match counts as running.
  return rec.MatchGames != 0 && rec.MatchScore < rec.MatchTarget && rec.OppMatchScore < rec.MatchTarget;
}

}  // namespace play
