/*
 * Makes sure the user's saved-games file holds the tutorial game, copying it from the seed file in
 * the application folder when the user's tutorial record is not a game. The result is Present when
 * it is already there and Copied after a write and flush. It is NoSeed when the seed cannot be
 * opened or lacks the game, and Failed when the user file is missing, won't open, or the write or
 * flush fails.
 */
#include "play/game/tutorial_game.h"

#include "platform/recordfile.h"
#include "play/game/saved_games.h"
#include "play/records/saved_game_record.h"

namespace play {

TutorialGameSeed EnsureTutorialGame(const media::Folders& folders) {
  const QString userPath = folders.DataPath + QString::fromLatin1(kSavedGamesFileName);
  if (!media::FileExists(userPath)) return TutorialGameSeed::Failed;
  platform::RecordFile user;
  if (!user.Open(userPath, kSavedGameRecordLength)) return TutorialGameSeed::Failed;
  if (ReadStoredGame(user, kTutorialRecord).IsGame()) return TutorialGameSeed::Present;

  platform::RecordFile seed;
  if (!seed.Open(folders.AppPath + QString::fromLatin1(kSeedSavedGamesFile), kSavedGameRecordLength,
                 /*readOnly=*/true))
    return TutorialGameSeed::NoSeed;
  const StoredGame game = ReadStoredGame(seed, kTutorialRecord);
  if (!game.IsGame()) return TutorialGameSeed::NoSeed;
  return user.Write(kTutorialRecord, game.rec.Encode()) && user.Flush() ? TutorialGameSeed::Copied
                                                                        : TutorialGameSeed::Failed;
}

}  // namespace play
