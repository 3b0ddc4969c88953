#pragma once
// The saved-games file as a start finds it, judged before a record of it
// is read or written.

#include <QString>

namespace play {

// Records cut short or holding what no game can, and bytes after the last
// record the game writes, are damage: the file as it was is copied aside,
// the damaged records are emptied and the extra bytes taken off, so that
// the next start finds a whole file. The text tells the user which saved
// games were kept and which were lost. A file that cannot be opened is
// told of where the game opens it.
struct SavedGamesFileCheck {
  QString message;    // what the user is told; empty when the file is sound
  QString keptAside;  // the copy of the file as it was; empty when none was made
  bool whole = true;  // false: the file still ends inside a record, and nothing may be written past it
};
SavedGamesFileCheck CheckSavedGamesFile(const QString& path);

}  // namespace play
