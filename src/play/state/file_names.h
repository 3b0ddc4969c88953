#pragma once
// The check of a player name that becomes a file name, and its messages.

#include <QString>

namespace platform {
class UiService;
}

namespace play {

// Checks a player name that becomes a file name. Shows why and returns
// true when the name is rejected; false when it may be used.
bool ValidFileName(const QString& name, platform::UiService& ui);

inline constexpr char kFileNameTitle[] = "Non-standard filename character";
inline constexpr char kBlankNameTitle[] = "Blank name";
inline constexpr char kBlankNameText[] = "Please enter a name that is not blank.\r\n\r\nPlease re-enter.";
QString FileNameCharactersText();

}  // namespace play
