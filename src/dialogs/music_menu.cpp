/*
 * Opens the Music list menu above the status bar's music panel and runs the chosen row once the
 * list has closed. ShowMusicList loads the list with two callbacks: one only records the chosen
 * command, the other clears MenuOpen. CloseMenu unloads the list and then lets RunChosenRow turn
 * the recorded row into a media::Music call. chosenRow_ holds the choice between those two steps.
 */
#include "dialogs/music_menu.h"

#include <QScreen>
#include <algorithm>

#include "dialogs/frm_menu.h"
#include "dialogs/menu_dialogs.h"
#include "dialogs/menu_rows.h"
#include "platform/system.h"
#include "play/faces/menu_windows.h"
#include "play/window/frm_play.h"
#include "play/window/menu_commands.h"

namespace dialogs {

// The menu is centred on panelLeft, shifted right by 200 twips, with its bottom 100 twips above
// the status bar. It is then clamped into the screen. The std::max keeps each lower bound no
// higher than the upper one, so a menu larger than the screen pins to its top-left edge.
QPoint MusicMenuPlace(int panelLeft, int statusBarTop, QSize menu, const QRect& screen) {
  const int left = panelLeft - menu.width() / 2 + platform::TwipsToPixels(200);
  const int top = statusBarTop - menu.height() - platform::TwipsToPixels(100);
  return {std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - menu.width())),
          std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - menu.height()))};
}

MusicListMenu::MusicListMenu(media::Music& music, play::MenuState& menu, play::FrmPlay& table, Dialogs& dialogs)
    : music_(music), menu_(menu), table_(table), dialogs_(dialogs) {}

MusicListMenu::~MusicListMenu() = default;

bool MusicListMenu::MenuOpen() const { return menu_.MenuOpen; }

void MusicListMenu::CloseMenu() {
  play::MenuState& menu = menu_;
  dialogs_.UnloadList();
  menu.MenuOpen = false;
  RunChosenRow();
}

void MusicListMenu::RunChosenRow() {
  play::MenuState& menu = menu_;
  // If the list closed without a pick, nothing runs and MenuNumber and MenuRow are left as they
  // were.
  if (!chosenRow_) return;
  const int row = *chosenRow_;
  // The choice is cleared before it runs, so a second CloseMenu runs nothing.
  chosenRow_.reset();
  menu.MenuNumber = 0;
  menu.MenuRow = 0;
  media::Music& music = music_;
  // The list may have lost songs while it was open (a right click on a song).
  const int songCount = static_cast<int>(music.SongNames().size());
  // Play All and Next Song are checked against the current count. With fewer than two songs, rows
  // 1 and 2 fall through to SongOfRow: row 2 then plays the single song and row 1, now the
  // separator, gives 0.
  if (row == kAddSongRow) {
    music.AddSongRow();
  } else if (songCount >= 2 && row == kPlayAllRow) {
    music.PlayAllRow();
  } else if (songCount >= 2 && row == kNextSongRow) {
    music.NextSongRow();
  } else if (const int song = SongOfRow(row, songCount); song != 0) {
    music.SongRow(song);
  }
}

void MusicListMenu::ShowMusicList() {
  play::MenuState& menu = menu_;
  // Clears a pick left from an earlier opening.
  chosenRow_.reset();
  dialogs_.LoadList(
      play::kMenuMusic, music_.SongNames(),
      play::ListAnswers{[this](int command) { chosenRow_ = command; }, [this] { menu_.MenuOpen = false; }});
  menu.MenuNumber = play::kMenuMusic;
  menu.MenuOpen = true;
  play::FrmPlay& w = table_;
  // The panel's left edge and the status bar's top, both in global coordinates.
  const QPoint panel = w.sbrStatus->mapToGlobal(QPoint(w.MusicPanelLeft, 0));
  const FrmMenu* list = dialogs_.ListWindow();
  const QSize size = list ? list->frameGeometry().size() : QSize();
  // Without a screen the bound is the menu's own size at the origin, so the clamp places the menu
  // at (0,0).
  const QRect screen = w.screen() ? w.screen()->availableGeometry() : QRect(QPoint(), size);
  const QPoint place = MusicMenuPlace(panel.x(), panel.y(), size, screen);
  // ShowList takes its position in twips.
  dialogs_.ShowList(platform::PixelsToTwips(place.x()), platform::PixelsToTwips(place.y()));
}

}  // namespace dialogs
