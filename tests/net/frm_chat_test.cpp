/*
 * Tests the chat window by building it from parts that point into a temporary home, a fake UI, a
 * fake sound channel and callbacks that record which avatar names were kept and which help
 * keywords were asked for. Each test calls the window's handlers directly or sends it mouse
 * releases, then checks files on disk, list rows, the fake UI's requests and the geometry. Several
 * tests build the window twice over one rig, so what the first window wrote to disk must come back
 * in the second. ChatPlacement is checked alone, and a parameterised suite opens the window over a
 * play window laid out at 1024 x 768.
 */
#include "net/frm_chat.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "net/opponents_file.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "play/frm_play_rig.h"
#include "play/records/players.h"
#include "play/window/frm_play.h"
#include "support/fake_sound_channel.h"
#include "support/fake_ui.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "table/table_rig.h"

namespace net {
namespace {

// Reads every row in order, including the fixed first and last rows, so a comparison catches a
// misplaced placeholder row as well as a missing sound.
QStringList Rows(const QListWidget& list) {
  QStringList rows;
  for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
  return rows;
}

// The folder is made first because QImage::save does not create it. Being a fatal assertion in a
// void helper, ASSERT_TRUE ends only this helper, not the calling test.
void SavePicture(const QString& path, QSize size, QColor colour) {
  QDir().mkpath(QFileInfo(path).path());
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(path, "JPG"));
}

// Only the pixel size is filled in; every other field keeps its default.
platform::ScreenMetrics Screen(int width, int height) {
  platform::ScreenMetrics screen;
  screen.widthPixels = width;
  screen.heightPixels = height;
  return screen;
}

// Sends a release at (5, 5) with no press before it and no buttons still held, so the window must
// act on the release alone. sendEvent delivers the event at once, and the checks that follow can
// run straight away.
void Release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), button,
                      Qt::NoButton, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

// Parts() hands out pointers to this rig's fakes and lambdas that capture it, so the rig must
// outlive every window built from it. Each test declares the rig before the window for that
// reason.
struct ChatWindowRig {
  ChatWindowRig() {
    // The user path ends in a slash, and the tests append folder names such as "Sounds/" directly.
    user = home.Path() + "/User/";
    QDir().mkpath(user);
  }
  FrmChatParts Parts() {
    FrmChatParts parts;
    parts.UserPath = user;
    parts.DocsPath = home.Path();
    parts.ui = &ui;
    parts.sound = &sound;
    // The flag is read through a lambda, so a test could still change it after the window is
    // built.
    parts.settingUp = [this] { return settingUp; };
    // The shipped data is read from the source tree; the default avatar is expected under its
    // Data/Avatars folder.
    parts.AppPath = QStringLiteral(MARROWDALE_SOURCE_DIR "/");
    // The data folder lies in the temporary home, where the slap-gone sound is expected to play
    // from.
    parts.DataPath = home.Path() + "/Data/";
    parts.screen = screen;
    // The window writes the chosen avatar name back through this pointer, and the tests read
    // rig.OpponentAvatar afterwards.
    parts.OpponentAvatar = &OpponentAvatar;
    parts.KeepAvatar = [this](const QString& name) { kept << name; };
    parts.ShowHelpKeyword = [this](const QString& keyword) { help << keyword; };
    return parts;
  }
  TempHome home;
  QString user;
  platform::FakeUi ui;
  platform::FakeSoundChannel sound;
  bool settingUp = false;
  platform::ScreenMetrics screen = Screen(800, 600);
  QString OpponentAvatar;
  QStringList kept;
  QStringList help;
};

TEST(ChatWindow, SoundListDeletesOnlyAddedSoundsAndImportsIntoAFolderMadeForIt) {
  ChatWindowRig rig;
  const QString import = rig.home.Path() + "/Docs/applause.wav";
  WriteFile(import);
  {
    // The window lives in its own block, so it is destroyed before the imported file is looked
    // for.
    FrmChat chat(rig.Parts());
    EXPECT_EQ(Rows(*chat.LstWavs), (QStringList{kSelectSound, kAddSound}));  // no Sounds folder yet
    rig.ui.files.push_back(platform::ChosenFile{import, "applause.wav"});
    chat.LstWavs->show();
    chat.LstWavs_Click(1);  // "(add sound to list)"
  }
  EXPECT_TRUE(QFile::exists(rig.user + "Sounds/applause.wav"));
  WriteFile(rig.user + "Sounds/slap.wav");
  WriteFile(rig.user + "Sounds/Cheer.WAV");

  // Rows come back sorted without regard to case: applause, Cheer, slap.
  FrmChat chat(rig.Parts());
  EXPECT_EQ(Rows(*chat.LstWavs), (QStringList{kSelectSound, "applause", "Cheer", "slap", kAddSound}));
  // Row 3 is "slap", which is a built-in sound, so a message is shown and the file stays.
  chat.LstWavs_Delete(3);
  EXPECT_EQ(rig.ui.boxes.back().text, kBuiltInSoundText);
  EXPECT_TRUE(QFile::exists(rig.user + "Sounds/slap.wav"));
  // The queued No spares Cheer. The next delete has no queued answer and goes through as Yes.
  rig.ui.QueueAnswer(platform::vbNo);
  chat.LstWavs_Delete(2);
  EXPECT_TRUE(QFile::exists(rig.user + "Sounds/Cheer.WAV"));
  chat.LstWavs_Delete(2);  // Yes
  EXPECT_FALSE(QFile::exists(rig.user + "Sounds/Cheer.WAV"));
  EXPECT_EQ(Rows(*chat.LstWavs), (QStringList{kSelectSound, "applause", "slap", kAddSound}));

  // Choosing a sound sends it, and "slap" sends the slap.
  int sends = 0;
  // Counts the sends so the test can prove that both choices below send at once.
  QObject::connect(&chat, &FrmChat::sendClicked, [&] { ++sends; });
  chat.LstWavs->show();
  // With Cheer gone, row 1 is "applause" and row 2 is "slap".
  chat.LstWavs_Click(1);
  EXPECT_EQ(chat.txtInput->text(), "WAV applause");
  chat.LstWavs->show();
  chat.LstWavs_Click(2);
  EXPECT_EQ(chat.txtInput->text(), "<SLAP>");
  EXPECT_EQ(sends, 2);
  EXPECT_EQ(rig.sound.played.back(), rig.user + "Sounds/slap.wav");
}

TEST(ChatWindow, QuickChatTextsComeBackAndTheSizeToggleRestores) {
  ChatWindowRig rig;
  WriteFile(rig.user + "Icons/Wink.gif");
  {
    FrmChat chat(rig.Parts());
    EXPECT_EQ(chat.CmdChat[4]->toolTip(), kEmptyButtonTip);
    chat.CmdChat_RightClick(4);
    EXPECT_EQ(chat.txtbutton->text(), kButtonPrompt);
    chat.txtbutton->setText("Good game!");
    chat.txtbutton_Enter();
    // Button 20 is left open in the editor with 120 characters. The click stores that text and
    // sends all of it, but the stored copy is cut to 100 characters.
    chat.CmdChat_RightClick(20);
    chat.txtbutton->setText(QString(120, 'x'));
    chat.CmdChat_Click(20);  // the open editor is stored first
    EXPECT_EQ(chat.txtInput->text(), QString(120, 'x'));
    EXPECT_EQ(Rows(*chat.LstIcons), (QStringList{kSelectIcon, "Wink"}));
  }
  EXPECT_EQ(QFile(rig.user + kChatSavFileName).size(), 2000);
  FrmChat chat(rig.Parts());
  EXPECT_EQ(chat.QuickChatTexts[4], "Good game!");
  EXPECT_EQ(chat.CmdChat[4]->toolTip(), "Good game!");
  EXPECT_EQ(chat.QuickChatTexts[20], QString(100, 'x'));
  chat.CmdChat_Click(4);
  EXPECT_EQ(chat.txtInput->text(), "Good game!");

  chat.show();
  const QRect window = chat.geometry();
  const QRect log = chat.txtLog->geometry();
  // The first click narrows the window; the second must restore both the window size and the log's
  // geometry exactly.
  chat.cmdSize_Click();
  EXPECT_LT(chat.width(), window.width());
  chat.cmdSize_Click();
  EXPECT_EQ(chat.size(), window.size());
  EXPECT_EQ(chat.txtLog->geometry(), log);
  chat.SetLog("MD: You are connected to Host: Hal\r\nHal: hello\r\nAnn: PIC <Wink> hi ;-)");
  // In 0x00BBGGRR, 0x00306000 gives blue 0x30, green 0x60 and red 0x00, hence QColor(0x00, 0x60,
  // 0x30).
  chat.ShowBackground(QImage(), 0x00306000);  // the mat colour, 0x00BBGGRR
  EXPECT_EQ(chat.palette().color(QPalette::Window), QColor(0x00, 0x60, 0x30));
  // The picture is saved for viewing only; nothing checks it.
  chat.grab().save(QStringLiteral(MARROWDALE_BINARY_DIR) + "/chat_window.png");
}

// An imported picture lands in an Avatars folder made for it, under a name
// that fits the record; Ctrl with the left button shows the default for now
// and leaves the record alone; a click slaps.
TEST(ChatWindow, AvatarsImportUnderANameTheRecordKeepsAndCanBeSlapped) {
  // The 25-character name is cut to a 16-character stem plus its extension: "my_opponents_por" +
  // ".jpg".
  ChatWindowRig rig;
  const QString longName = "my_opponents_portrait.jpg";  // 25 characters
  SavePicture(rig.home.Path() + "/Docs/" + longName, {60, 30}, Qt::blue);
  SavePicture(rig.home.Path() + "/More/" + longName, {30, 60}, Qt::red);
  WriteFile(rig.user + "Sounds/slap.wav");
  rig.OpponentAvatar = kDefaultAvatar;
  FrmChat chat(rig.Parts());
  // The parts leave showDefaultAvatar unset, so nothing is shown even though the record names the
  // default.
  EXPECT_TRUE(chat.ShownAvatar().isEmpty());  // the remote waits for the opponent's record

  rig.ui.files.push_back(platform::ChosenFile{rig.home.Path() + "/Docs/" + longName, longName});
  // A right-button release opens the chooser, starting in the Avatars folder, whose name is given
  // without a trailing slash.
  Release(chat.ImgAvatar, Qt::RightButton);
  ASSERT_EQ(rig.ui.fileRequests.size(), 1u);
  EXPECT_EQ(rig.ui.fileRequests[0].title, kAvatarTitle);
  EXPECT_EQ(rig.ui.fileRequests[0].initialFolder, rig.user + "Avatars");
  EXPECT_EQ(rig.OpponentAvatar, "my_opponents_por.jpg");
  EXPECT_EQ(rig.kept, QStringList{"my_opponents_por.jpg"});
  EXPECT_EQ(chat.ShownAvatar(), rig.user + "Avatars/my_opponents_por.jpg");
  // The 60 x 30 picture keeps its 2:1 shape, give or take a pixel.
  EXPECT_NEAR(chat.ImgAvatar->width(), 2 * chat.ImgAvatar->height(), 1);
  EXPECT_TRUE(chat.rect().contains(chat.ImgAvatar->geometry()));

  // Another picture of that name does not replace the first.
  rig.ui.files.push_back(platform::ChosenFile{rig.home.Path() + "/More/" + longName, longName});
  // The clash is settled by replacing the stem's tail with "~1", keeping 16 characters:
  // "my_opponents_p~1".
  chat.Add_Avatars();
  EXPECT_EQ(rig.OpponentAvatar, "my_opponents_p~1.jpg");
  // The two pictures differ in shape, so their sizes show that each landed under its own name.
  EXPECT_EQ(QImage(rig.user + "Avatars/my_opponents_por.jpg").size(), QSize(60, 30));
  EXPECT_EQ(QImage(rig.user + "Avatars/my_opponents_p~1.jpg").size(), QSize(30, 60));

  Release(chat.ImgAvatar, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(rig.OpponentAvatar, kDefaultAvatar);
  EXPECT_EQ(chat.ShownAvatar(), QString(MARROWDALE_SOURCE_DIR "/Data/Avatars/") + kDefaultAvatar);
  EXPECT_EQ(rig.kept, (QStringList{"my_opponents_por.jpg", "my_opponents_p~1.jpg"}));
  // A cancelled chooser keeps the default and stores nothing.
  chat.Add_Avatars();
  // The fake UI has no file queued, so the chooser returns nothing and no name is kept.
  EXPECT_EQ(rig.kept.size(), 2);

  Release(chat.ImgAvatar, Qt::LeftButton);
  EXPECT_FALSE(chat.imgSlap->isHidden());
  EXPECT_EQ(rig.sound.played.back(), rig.user + "Sounds/slap.wav");
  Release(chat.imgSlap, Qt::LeftButton);
  EXPECT_TRUE(chat.imgSlap->isHidden());
  EXPECT_EQ(rig.sound.played.back(), rig.home.Path() + "/Data/" + kSlapGoneSound);
}

// The window opens beside the play window, sized for the screen, with every
// control inside it, the title in the player's label colour; the help badge
// opens the manual's chat page.
TEST(ChatWindow, OpensBesideThePlayWindowSizedForTheScreen) {
  // Beside the play window where the work area has room.
  EXPECT_EQ(ChatPlacement({100, 50, 800, 600}, {400, 300}, {0, 0, 1300, 1000}, {}).at, QPoint(900, 50));
  // Else the clear place nearest the play window's top-right corner, inside
  // the work area (below a panel here).
  const ChatPlace clear =
      ChatPlacement({0, 26, 1000, 700}, {300, 200}, {0, 26, 1024, 742}, {{{600, 26, 400, 300}}, {}});
  // Above, the play window's right edge is 100 + 800 = 900 and 900 + 400 fits the 1300-wide work
  // area, so the window opens at (900, 50). Here only 24 pixels are free to the right, and the
  // pile covers x 600 to 1000 and y 26 to 326. The nearest clear place has its right edge at the
  // play window's right edge (x 700) and its top just under the pile (y 326).
  EXPECT_EQ(clear.at, QPoint(700, 326));
  EXPECT_TRUE(clear.Clear());
  // Nowhere clear: where it covers least of the piles, then of the lines.
  const ChatPlace least =
      ChatPlacement({0, 0, 1000, 700}, {300, 200}, {0, 0, 1000, 700}, {{{0, 0, 1000, 650}}, {{0, 600, 500, 100}}});
  // Piles fill y 0 to 650, so a window at y 500 covers 150 rows by 300 columns. The line at x 0 to
  // 500 lies left of x 700 and is not covered.
  EXPECT_EQ(least.at, QPoint(700, 500));
  EXPECT_EQ(least.pilesCovered, 300 * 150);
  EXPECT_EQ(least.linesCovered, 0);

  struct Case {
    int width, height;
    double factor;
  };
  int logAtDesign = 0;
  // Every visible direct child must lie inside the window, the log left of the avatar and the
  // avatar above the sixth quick-chat button.
  auto laidOut = [](const FrmChat& chat) {
    for (QWidget* w : chat.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (w->isHidden()) continue;
      EXPECT_TRUE(chat.rect().contains(w->geometry())) << w->metaObject()->className();
    }
    EXPECT_LT(chat.txtLog->geometry().right(), chat.ImgAvatar->x());
    EXPECT_LT(chat.ImgAvatar->geometry().bottom(), chat.CmdChat[5]->y());
  };
  // The design size is 330 x 290 at 800 x 600; at 1024 x 768 that is about 422 x 371.
  for (const Case c : {Case{800, 600, 1.0}, Case{640, 480, 0.8}, Case{1024, 768, 1.28}, Case{1920, 1080, 1.44}}) {
    ChatWindowRig rig;
    rig.screen = Screen(c.width, c.height);
    FrmChatParts parts = rig.Parts();
    // In 0x00BBGGRR, 0x0000FFFF is red and green at full with no blue, which is yellow.
    parts.FontColor = 0x0000FFFF;  // yellow, 0x00BBGGRR
    parts.showDefaultAvatar = true;
    FrmChat chat(parts);
    SCOPED_TRACE(c.width);
    EXPECT_NEAR(chat.width(), 330 * c.factor, 1);
    EXPECT_NEAR(chat.height(), 290 * c.factor, 1);
    laidOut(chat);
    // The avatar keeps its size when the window shrinks; the log makes room.
    chat.cmdSize_Click();
    laidOut(chat);
    chat.cmdSize_Click();
    EXPECT_EQ(chat.lblChat->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_TRUE(chat.ShownAvatar().endsWith(kDefaultAvatar));
    // The cases run in order, so the 800-wide width is recorded before the 1024-wide case reads
    // it.
    if (c.factor == 1.0) logAtDesign = chat.txtLog->width();
    // Between the two widths the window keeps its size and the log gives
    // up 200 twips.
    if (c.factor == 1.28) {
      // 200 / 15 is integer division, giving 13 pixels at 15 twips a pixel, so the scaled-back log
      // must be within 2 of the design width plus 13.
      EXPECT_NEAR(chat.txtLog->width() / 1.28, logAtDesign + 200 / 15, 2);
    }
    if (c.factor == 1.44) {
      chat.SetLog(
          "MD: Bob has joined the game.\r\nBob: hello\r\nAnn: PIC <Wink> hi ;-)\r\nSent: You slapped your opponent! ");
      chat.AvatarSlap();
      chat.grab().save(QStringLiteral(MARROWDALE_BINARY_DIR) + "/chat_window_large.png");
    }
    // Each case has a fresh rig, so exactly one keyword is recorded.
    Release(chat.imgHelp, Qt::LeftButton);
    EXPECT_EQ(rig.help, QStringList{kChatHelpKeyword});
  }
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// The table at 1024 x 768 as the program lays it out, text at its largest
// or at the default, and the chat window opened over it.
class ChatOverTable : public ::testing::TestWithParam<int>, protected testing_support::TableRigOf<play::PlayState> {
 protected:
  // The font size and screen width in twips go into the settings before the play window is built,
  // because that window is laid out from them.
  ChatOverTable() {
    settings.TextFontSize = static_cast<std::int16_t>(GetParam());
    settings.ScreenWidth = screen.WidthTwips();
    table = std::make_unique<play::FrmPlay>(Services(), state, net, screen, testing_support::Quietly(quiet));
    testing_support::LayOutAsAtStartUp(*table);
  }
  platform::ScreenMetrics screen = testing_support::Screen96(1024, 768);
  play::NetState net;
  testing_support::QuietNeighbours quiet;
  std::unique_ptr<play::FrmPlay> table;
};

TEST_P(ChatOverTable, OpensCoveringNoPileOrControlAt1024x768) {
  ChatWindowRig rig;
  FrmChatParts parts = rig.Parts();
  parts.screen = screen;
  const auto inSight = [this] {
    const play::FrmPlay::InSight sights = table->PlacesInSight();
    return ChatSights{sights.piles, sights.lines};
  };
  parts.tableInSight = inSight;
  // Lets the chat window move the table's lines below the piles and then read back what is in
  // sight after the move.
  parts.linesAside = [this, &inSight](bool aside) {
    table->SetLinesBelowPiles(aside);
    return inSight();
  };
  FrmChat chat(parts, table.get());
  // The frame geometry is used so that the title bar and borders count as well.
  const QRect placed = chat.frameGeometry();
  EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(placed));
  const auto onScreen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
  // Every message line and turn marker in sight, inside the table and off
  // its piles and controls.
  const std::vector<QRect> piles = inSight().piles;
  // The piles are read after the chat window is built, so any lines it moved aside are checked
  // where they ended up.
  for (const QWidget* line : {static_cast<QWidget*>(table->lblMessage), static_cast<QWidget*>(table->lblTurn),
                              static_cast<QWidget*>(table->StatusMsg), static_cast<QWidget*>(table->lblWAIT),
                              static_cast<QWidget*>(table->imgTurnPlayer)}) {
    const QRect at = onScreen(line);
    EXPECT_FALSE(placed.intersects(at)) << line->objectName().toStdString();
    EXPECT_TRUE(onScreen(table.get()).contains(at)) << line->objectName().toStdString();
    for (const QRect& pile : piles) EXPECT_FALSE(pile.intersects(at)) << line->objectName().toStdString();
  }
  // The pile arrays are indexed from 1, so 1 to 8 and 1 to 3 cover all the slots used.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_FALSE(placed.intersects(onScreen(table->picTableau[i]))) << "Tableau " << i;
    EXPECT_FALSE(placed.intersects(onScreen(table->picCenter[i]))) << "Center " << i;
  }
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FALSE(placed.intersects(onScreen(table->picPlayer[i]))) << "player's pile " << i;
    EXPECT_FALSE(placed.intersects(onScreen(table->picOpponent[i]))) << "opponent's pile " << i;
  }
  for (const QWidget* control : {static_cast<QWidget*>(table->cmdDeal), static_cast<QWidget*>(table->cmdDone),
                                 static_cast<QWidget*>(table->sbrStatus), static_cast<QWidget*>(table->picMenu)})
    EXPECT_FALSE(placed.intersects(onScreen(control))) << control->objectName().toStdString();

  // Moved by the player, the next window opens where he put it.
  chat.move(placed.topLeft() + QPoint(-40, -30));
  // Moving the window records the place, and feeding it into parts.place makes the next window
  // open there instead of being placed afresh.
  ASSERT_TRUE(chat.MovedTo());
  parts.place = chat.MovedTo();
  FrmChat next(parts, table.get());
  EXPECT_EQ(next.pos(), placed.topLeft() + QPoint(-40, -30));
}

// Runs the suite at text size 13 and at the largest text size.
INSTANTIATE_TEST_SUITE_P(TextSizes, ChatOverTable, ::testing::Values(13, play::kMaxTextFontSize));

}  // namespace
}  // namespace net
