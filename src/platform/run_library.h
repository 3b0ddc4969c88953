#pragma once
// Libraries the program loads by name when it first needs them (the sound
// server's client, the MP3 decoder, the synthesizer), rather than linking
// them: without one the program runs on, only without what it gives.

#include <QLibrary>

namespace platform {

// Loads the library for the rest of the run: a thread that leaving left
// behind in one of its functions must still find its code while the
// process ends.
inline bool LoadForTheRun(QLibrary& lib) {
  lib.setLoadHints(QLibrary::PreventUnloadHint);
  return lib.load();
}

// Points fn at the library's function of that name; false when it has none.
template <class Fn>
bool Resolve(QLibrary& lib, Fn*& fn, const char* name) {
  fn = reinterpret_cast<Fn*>(lib.resolve(name));
  return fn != nullptr;
}

}  // namespace platform
