// The music list opened from the "Music" panel, offscreen in the whole
// program with a scripted player.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "dialogs/frm_menu.h"
#include "dialogs/menu_dialogs.h"
#include "dialogs/menu_program.h"
#include "dialogs/music_menu.h"
#include "platform/system.h"

namespace dialogs {
namespace {

using testing_support::MenuProgram;

// Fixture joining a Dialogs and a MusicListMenu to the program the MenuProgram base provides. Join
// must run after the program is built, because both objects are made from parts of it; tests that
// need music call Make first.
class MusicMenuTest : public MenuProgram {
 protected:
  // Each object is also registered in windows so that the status bar's right click can reach the
  // menu. The menu is given *dialogs, so dialogs must outlive it.
  void Join() {
    dialogs = std::make_unique<Dialogs>(program->MenuWindowsParts());
    windows.dialogs = dialogs.get();
    musicMenu = std::make_unique<MusicListMenu>(program->music(), M().Menu, W(), *dialogs);
    windows.musicMenu = musicMenu.get();
  }
  // Teardown goes in reverse order of Join. The window's pointer is cleared first so nothing
  // reaches a destroyed menu, then the menu is destroyed, then the Dialogs it refers to.
  void TearDown() override {
    windows.musicMenu = nullptr;
    musicMenu.reset();
    dialogs.reset();
  }
  // A right-button press just right of the music panel's left edge, as the status bar would
  // receive it.
  void RightClickMusicPanel() { W().sbrStatus_MouseDown(Qt::RightButton, W().MusicPanelLeft + 2); }
  QStringList RowTexts() const {
    QStringList texts;
    for (const MenuListRow& row : dialogs->ListWindow()->Rows()) texts << row.Text;
    return texts;
  }
  // Clicks the centre of the row's visual rectangle, so the list's own hit-testing picks the row.
  // The asserts stop the lambda if no list is showing.
  void Press(int row, Qt::MouseButton button = Qt::LeftButton) {
    FrmMenu* list = dialogs->ListWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    list->lstMenu_MouseDown(button, list->lstMenu->visualItemRect(list->lstMenu->item(row)).center());
  }
  // Writes a small file under the temporary home's songs folder and returns its full path, ready
  // to go into the play list.
  QString Song(const QString& name) {
    QDir().mkpath(home.Path() + "/songs");
    const QString path = home.Path() + "/songs/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("song");
    return path;
  }
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<MusicListMenu> musicMenu;
};

TEST_F(MusicMenuTest, RowsPlayTheListOrOneSongAndARemovalRebuildsThem) {
  withMusic = true;
  Make();
  Join();
  ASSERT_TRUE(program->Start());
  media::Music& music = program->music();
  ASSERT_FALSE(music.MusicUnavailable());
  const QString one = Song("one.mp3"), two = Song("two.mp3"), three = Song("three.mp3");
  music.state().PlayList = {one, two, three};

  // The checks run while the list is open: the right click below returns only after the list has
  // closed. Song rows start at row 4, and row 1 is Play All.
  Soon([this] {
    EXPECT_EQ(RowTexts().mid(4), (QStringList{"one.mp3", "two.mp3", "three.mp3"}));
    EXPECT_TRUE(RowTexts()[1].startsWith("Play All"));
    Press(1);
  });
  RightClickMusicPanel();
  EXPECT_FALSE(M().Menu.MenuOpen);
  EXPECT_EQ(dialogs->ListWindow(), nullptr);
  EXPECT_TRUE(music.ListPlaying()) << "Play All started the list";
  EXPECT_EQ(fakePlayer->opened, one);

  // A right click on a song offers its removal; the list is rebuilt from
  // what is left and stays open, and a song row plays that song alone.
  Soon([this, three] {
    popupChoice = [this] { W().frmPic.RemoveSongRequested = true; };
    // Row 5 is two.mp3. popupChoice answers the right-click popup with a removal.
    Press(5, Qt::RightButton);
    EXPECT_TRUE(M().Menu.MenuOpen);
    EXPECT_EQ(RowTexts().mid(4), (QStringList{"one.mp3", "three.mp3"}));
    // In the rebuilt list, row 5 is now three.mp3.
    Press(5);
  });
  RightClickMusicPanel();
  EXPECT_EQ(music.state().PlayList, (QStringList{one, three}));
  EXPECT_EQ(fakePlayer->opened, three);
  // three.mp3 is entry 2 of {one, three}, so CurrentSong counts from 1.
  EXPECT_EQ(music.state().CurrentSong, 2);
}

TEST(MusicMenuPlace, CentredRightOfThePanelAboveTheStatusBarAndOnTheScreen) {
  const int tpp = platform::ScreenTwipsPerPixel();
  const QRect screen(0, 0, 1366, 768);
  const QSize menu(240, 300);
  // Worked example. The x is centred on the click (240 / 2 = 120) and then shifted right by 200
  // twips converted to pixels. The y puts the menu's 300-pixel height, plus 100 twips, above the
  // click.
  EXPECT_EQ(MusicMenuPlace(600, 740, menu, screen), QPoint(600 - 120 + 200 / tpp, 740 - 300 - 100 / tpp));
  // At x = 1300 the menu would reach past the 1366-pixel edge, so it is clamped to 1366 - 240 =
  // 1126.
  EXPECT_EQ(MusicMenuPlace(1300, 740, menu, screen).x(), 1366 - 240) << "kept inside the right edge";
  EXPECT_EQ(MusicMenuPlace(20, 740, menu, screen).x(), 0);
  EXPECT_EQ(MusicMenuPlace(600, 200, menu, screen).y(), 0) << "kept below the top";
}

// Make is not called here, so the program has no audio output and MusicUnavailable holds.
TEST_F(MusicMenuTest, WithoutAnAudioOutputARightClickOpensNothing) {
  Join();
  ASSERT_TRUE(program->Start());
  ASSERT_TRUE(program->music().MusicUnavailable());
  RightClickMusicPanel();
  EXPECT_FALSE(M().Menu.MenuOpen);
  EXPECT_EQ(dialogs->ListWindow(), nullptr);
}

}  // namespace
}  // namespace dialogs
