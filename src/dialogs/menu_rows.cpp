/*
 * Builds the rows of each list-style menu from a MenuRowState. One builder per menu assembles its
 * captions, with any shortcut after a tab, and BuildMenuRows then gives each separator its own
 * position as its command number. The remaining functions supply layout numbers per menu (tab
 * stop, extra width, bottom margin). SongOfRow maps a Music row back to a play-list song; it
 * depends on the row order that MusicRows builds.
 */
#include "dialogs/menu_rows.h"

#include "media/music.h"
#include "play/state/connection_index.h"
#include "play/window/menu_commands.h"

namespace dialogs {

namespace {

constexpr QChar kTab = u'\t';

// With no keys the caption stands alone; otherwise the row reads "caption TAB keys", e.g.
// "Save\tCtrl+S", so the list can line the shortcuts up at the menu's tab stop.
MenuListRow Row(const QString& caption, int command, const QString& keys = {}) {
  return {keys.isEmpty() ? caption : caption + kTab + keys, command, false};
}
// A separator hands over its place in the list, which no command has; it is
// numbered once the list is whole (BuildMenuRows).
MenuListRow Separator() { return {SeparatorText(), 0, true}; }

// Only the match caption depends on the state; every other row is fixed.
std::vector<MenuListRow> GameRows(const MenuRowState& s) {
  return {Row("New Game", play::kCmdNewGame, "F2"),
          Row(s.MatchOn ? "End Match" : "Start Match", play::kCmdMatch, "F3"),
          Row("Change/New Player", play::kCmdPlayer, "Ctrl+P"),
          Separator(),
          Row("Save", play::kCmdSave, "Ctrl+S"),
          Row("Restore", play::kCmdRestore, "Ctrl+R"),
          Separator(),
          Row(play::kPreviousTurnTitle, play::kCmdPreviousTurn, "F4"),
          Row("Restart Current Game", play::kCmdRestart, "Ctrl+F2"),
          Row("Declare Stalemate", play::kCmdStalemate, "Ctrl+X"),
          Separator(),
          Row("Scores and Stats", play::kCmdScores, "F8"),
          Separator(),
          Row("Exit", play::kCmdExit, "F12")};
}

std::vector<MenuListRow> OptionsRows() {
  return {Row("Speed", play::kOptSpeed, "F5"),
          Row("Sound", play::kOptSound),
          Row("Who Goes First", play::kOptWhoGoesFirst),
          Separator(),
          Row("Preferences", play::kOptPreferences, "F6"),
          Separator(),
          Row("Structure    (CTRL+Up/Down arrows)", play::kOptStructure),
          Row("Background   (Up/Down arrows)", play::kOptBackground),
          Row("Add/Remove Background", play::kOptAddRemoveBackground)};
}

// The list grows with the connection. The F9 row, the SCORES row and a separator are always there.
// Save This Game needs a peer present, and the remaining rows also need the host.
std::vector<MenuListRow> InternetRows(const MenuRowState& s) {
  std::vector<MenuListRow> rows;
  if (!play::IsOnline(s.NetConnIndex)) {
    rows.push_back(Row("Start Internet Game", play::kNetConnect, "F9"));
  } else {
    // F9 ends the connection at every moment, as it starts one.
    rows.push_back(
        Row(s.NetIsHost ? "Host - END Internet Game" : "Remote - END Internet Game", play::kNetConnect, "F9"));
  }
  rows.push_back(Row("Internet Game SCORES", play::kNetScores));
  rows.push_back(Separator());
  // Without a peer the Internet menu ends at three rows: the F9 row, SCORES and the separator.
  if (!play::IsPeerPresent(s.NetConnIndex)) return rows;
  rows.push_back(Row("Save This Game", play::kNetSave));
  // A remote player with a peer gets four rows, ending at Save This Game.
  if (!s.NetIsHost) return rows;
  // The host's rows show the keys that reach them: the table hands Ctrl+R,
  // Ctrl+F2 and Ctrl+X of a host to these rows, not to the Game menu's.
  rows.push_back(Row("SEND Saved Game", play::kNetSendSaved, "Ctrl+R"));
  rows.push_back(Separator());
  rows.push_back(Row("Backup to Previous Turn", play::kNetBackup, "F4"));
  rows.push_back(Row("Restart Current Game", play::kNetRestart, "Ctrl+F2"));
  rows.push_back(Row("Declare Stalemate", play::kNetStalemate, "Ctrl+X"));
  rows.push_back(Separator());
  rows.push_back(Row(s.MatchOn ? "End Match" : "Start Match", play::kNetMatch, "F3"));
  rows.push_back(Row("New Game", play::kNetNewGame, "F2"));
  return rows;
}

std::vector<MenuListRow> HelpRows(const MenuRowState& s) {
  return {Row("Help - User's Manual", play::kHelpManual, "F1"),
          Row("Tutorial", play::kHelpTutorial, "F7"),
          Row("Play Next Sample Game", play::kHelpSampleGame),
          Separator(),
          Row(s.StatusBarVisible ? "Hide Status Bar" : "Show Status Bar", play::kHelpStatusBar, "Ctrl+F8"),
          Separator(),
          Row("Visit the Internet Site", play::kHelpWebSite),
          Row("About", play::kHelpAbout)};
}

// Row order: with two or more songs it is 0 Add, 1 Play All, 2 Next Song, 3 separator, then songs
// from row 4. With fewer songs it is 0 Add, 1 separator, then the single song at row 2. SongOfRow
// relies on this order.
std::vector<MenuListRow> MusicRows(const MenuRowState& s) {
  std::vector<MenuListRow> rows{Row(media::kAddSongTitle, kAddSongRow)};
  const int n = static_cast<int>(s.Songs.size());
  if (n >= 2) {
    rows.push_back(Row("Play All", kPlayAllRow));
    rows.push_back(Row("Next Song", kNextSongRow));
    rows.push_back(Separator());
  } else {
    rows.push_back(Separator());
  }
  // The command is rows.size() taken before the push, so each song's command equals its own row
  // index; with three songs the first is row 4 with command 4.
  for (const QString& song : s.Songs) rows.push_back(Row(song, static_cast<int>(rows.size())));
  return rows;
}

}  // namespace

// The separator text is kSeparatorDashes (21) em dashes, U+2014.
QString SeparatorText() { return QString(kSeparatorDashes, QChar(0x2014)); }

namespace {

// Any menu number other than the five gives an empty list.
std::vector<MenuListRow> RowsOf(int MenuId, const MenuRowState& state) {
  switch (MenuId) {
    case play::kMenuGame: return GameRows(state);
    case play::kMenuOptions: return OptionsRows();
    case play::kMenuInternet: return InternetRows(state);
    case play::kMenuHelp: return HelpRows(state);
    case play::kMenuMusic: return MusicRows(state);
    default: return {};
  }
}

}  // namespace

// Separator() cannot know its own place, so numbering happens here on the finished list. For
// example, the Game menu's first separator is at index 3 and gets command 3, and each separator
// carries a distinct number.
std::vector<MenuListRow> BuildMenuRows(int MenuId, const MenuRowState& state) {
  std::vector<MenuListRow> rows = RowsOf(MenuId, state);
  for (std::size_t place = 0; place < rows.size(); ++place)
    if (rows[place].Separator) rows[place].Command = static_cast<int>(place);
  return rows;
}

// The Internet menu is wider than first drawn: its longest caption,
// "Remote - END Internet Game", and the host's keys (Ctrl+F2) both fit.
int MenuTabStop(int MenuId) {
  switch (MenuId) {
    case play::kMenuGame:
    case play::kMenuOptions:
    case play::kMenuMusic: return 100;
    case play::kMenuInternet: return 110;
    case play::kMenuHelp: return 80;
    default: return 0;
  }
}

// Extra width in twips; the Internet menu gets the most (900), and unknown menus get 0.
int MenuExtraWidth(int MenuId) {
  switch (MenuId) {
    case play::kMenuGame:
    case play::kMenuOptions:
    case play::kMenuMusic: return 600;
    case play::kMenuInternet: return 900;
    case play::kMenuHelp: return 300;
    default: return 0;
  }
}

// The bottom margin is 125 twips for every menu except Music. Music gets 600 with two or more
// songs and 750 otherwise.
int MenuBottomMargin(int MenuId, int songCount) {
  if (MenuId != play::kMenuMusic) return 125;
  return songCount >= 2 ? 600 : 750;
}

// With two or more songs, rows 4 through songCount+3 map to songs 1..songCount; with three songs,
// row 6 gives song 3 and row 7 gives 0. With exactly one song only row 2 plays it. With no songs
// every row gives 0, as do the Add, Play All, Next Song and separator rows.
int SongOfRow(int row, int songCount) {
  if (songCount >= 2) return row >= 4 && row <= songCount + 3 ? row - 3 : 0;
  return songCount == 1 && row == 2 ? 1 : 0;
}

}  // namespace dialogs
