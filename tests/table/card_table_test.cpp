/*
 * Tests CardTable, the widget that paints cards onto pile boxes, slides them, arranges piles and
 * texts, and clears the table. A test rig supplies pile arrays, game state, settings, a wait
 * service, a fake UI and fake sound effects, and the table is built from those services. Each test
 * sets the shared piles, state or settings and calls a CardTable method. It then checks box
 * pictures, widget flags, recorded sound effects or message boxes. Expected images are converted
 * to premultiplied ARGB32 so they compare equal to the boxes' pictures. Grabs of the shown table
 * check what reaches the screen, including rims and see-through corners.
 */
#include "table/card_table.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <vector>

#include "platform/ui.h"
#include "platform/wait.h"
#include "support/temp_home.h"
#include "table/drag_drop.h"
#include "table/fake_sound_effects.h"
#include "table/table_geometry.h"
#include "table/table_rig.h"
#include "table/table_text.h"

using namespace table;

namespace {

// The fixture mixes in TableRig, whose members the tests change directly (piles, state, settings,
// sounds, ui, wait). Because the table holds those services, changes made inside a test reach it.
class CardTableTest : public ::testing::Test, protected testing_support::TableRig {
 protected:
  // Every body starts with the table laid out at its design size, so pile boxes have fixed
  // positions and sizes for grabs and geometry checks.
  CardTableTest() { testing_support::LayOutAtDesignSize(table); }

  // Base classes are built before members, so Services() already refers to live rig members here.
  CardTable table{Services()};
};

}  // namespace

// PaintCard(control, index, card, sound) is traced with card 14 on center pile 3 and sound 2. The
// box gets face 14 cut from the small standard sheet, effect 2 is recorded once, and the box
// becomes visible.
TEST_F(CardTableTest, PaintsAFaceCutFromTheSheet) {
  // Without a loaded sheet the face comparison below would prove nothing.
  ASSERT_FALSE(table.frmStdSm.Sheet().isNull());
  table.PaintCard(PileControl::picCenter, 3, 14, 2);
  const QImage expected = CutFace(table.frmStdSm.Sheet(), 14).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(table.picCenter[3]->Picture(), expected);
  EXPECT_EQ(sounds.effects, std::vector<int>{2});
  EXPECT_FALSE(table.picCenter[3]->isHidden());
}

// Card 0 paints the current back, and with CardBack 0 the back color setting rims the box. The
// color reads as 0x00BBGGRR, so 0x000000FF gives red, as the check below expects.
TEST_F(CardTableTest, PaintsABackWithTheOwnBacksRimAndKeepsIt) {
  settings.CardBack = 0;
  settings.CardBackColor = 0x000000FF;  // red
  table.PaintCard(PileControl::picPlayer, 1, 0, 3);
  PictureBox* box = table.picPlayer[1];
  EXPECT_EQ(box->Picture(),
            table.frmPic.FilePic[table::kCurrentBackPicture].convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_EQ(box->BorderStyle(), 1);
  EXPECT_EQ(box->BackColor(), QColor(255, 0, 0));
  EXPECT_EQ(sounds.effects, std::vector<int>{3});
  // Painting card 52 with sound 0 over the back must leave the rim style on this box.
  table.PaintCard(PileControl::picPlayer, 1, 52, 0);
  EXPECT_EQ(box->BorderStyle(), 1);
}

// The own back's rim belongs to the back: a face painted over a pile that
// showed the back (the Reserve and the Hand after the deal) looks as on a
// pile that never did, its see-through corners showing the table.
TEST_F(CardTableTest, AFaceOverTheOwnBackShowsNoRim) {
  // 0x00800000 puts 128 in the blue byte, matching QColor(0, 0, 128) below.
  settings.CardBack = 0;
  settings.CardBackColor = 0x00800000;
  table.show();
  table.PaintCard(PileControl::picPlayer, 2, 0, 3);
  PictureBox* reserve = table.picPlayer[2];
  PictureBox* waste = table.picPlayer[3];
  const QImage back = table.grab(reserve->geometry()).toImage();
  // The left-edge pixel halfway down is the rim: the back color darkened by a factor of 180.
  EXPECT_EQ(back.pixel(0, back.height() / 2), QColor(0, 0, 128).darker(180).rgb());
  table.PaintCard(PileControl::picPlayer, 2, 14, 0);
  table.PaintCard(PileControl::picPlayer, 3, 14, 0);
  // The box keeps border style 1. Even so, the grab below must equal the Waste's, which never
  // showed a back, so no rim is drawn under a face.
  EXPECT_EQ(reserve->BorderStyle(), 1);
  const QImage onReserve = table.grab(reserve->geometry()).toImage();
  const QImage onWaste = table.grab(waste->geometry()).toImage();
  ASSERT_FALSE(onReserve.isNull());
  // Equal grabs also mean equal box sizes, so both piles show the same face with the same corners.
  EXPECT_EQ(onReserve, onWaste);
  // A back painted again brings its rim back.
  table.PaintCard(PileControl::picPlayer, 2, 0, 0);
  // Repainting the back restores exactly the first grab, rim included.
  EXPECT_EQ(table.grab(reserve->geometry()).toImage(), back);
}

// The cover a slide or a click leaves under a pile (a back, when the card
// beneath lies face down) does not show through the see-through edges of
// the card back on top of it.
TEST_F(CardTableTest, TheCoverLeftUnderAPileDoesNotShowThroughIt) {
  settings.CardBack = 0;
  settings.CardBackColor = 0x00800000;
  table.show();
  // The test grabs the table area under a box rather than the box itself, so anything stacked
  // beneath shows through any see-through pixels.
  const auto look = [&](QWidget* box) { return table.grab(box->geometry()).toImage(); };
  // This is the reference look: face 14 alone on opponent pile 3, which never had a cover under
  // it.
  table.PaintCard(PileControl::picOpponent, 3, 14, 0);
  const QImage alone = look(table.picOpponent[3]);

  // With the opponent on turn, a Reserve of 3 with 2 face down means the card beneath lies face
  // down, so the slide's cover is a back.
  state.CurrentTurn = Turn::Opponent;
  piles.ReserveCount[1] = 3;
  piles.ReserveFaceDown[1] = 2;
  // Sliding opponent Reserve card 14 to center pile 1 leaves picSmoke[0] showing as the cover.
  table.AnimateCard(PileControl::picOpponent, 2, 14, PileControl::picCenter, 1);
  ASSERT_FALSE(table.picSmoke[0]->isHidden());
  // While the Reserve box is hidden, the table under it shows only the cover.
  EXPECT_EQ(look(table.picOpponent[2]), look(table.picSmoke[0]));
  table.PaintCard(PileControl::picOpponent, 2, 14, 0);
  // After the repainted Reserve is brought to the front over the back cover, it must look like the
  // face alone. Neither the back's rim nor its color may show at the corners.
  table.BringToFront(table.picOpponent[2]);
  EXPECT_EQ(look(table.picOpponent[2]), alone);

  // A click on the own Reserve leaves the cover under it, and the card shows alone.
  state.CurrentTurn = Turn::Local;
  // The same arrangement is set up on the local side. The Waste painted with face 14 gives the
  // look of the card alone.
  piles.ReserveCount[0] = 3;
  piles.ReserveFaceDown[0] = 2;
  table.PaintCard(PileControl::picPlayer, 3, 14, 0);
  table.PaintCard(PileControl::picPlayer, 2, 14, 0);
  // A press at (5, 5) followed by a drop on the same pile counts as a click. The click also places
  // the cover at the Reserve's position.
  table.DragStart(PileControl::picPlayer, 2, 5, 5);
  EXPECT_EQ(table.DragDrop(PileControl::picPlayer, 2), DropOutcome::Click);
  ASSERT_FALSE(table.picSmoke[0]->isHidden());
  EXPECT_EQ(table.picSmoke[0]->pos(), table.picPlayer[2]->pos());
  EXPECT_EQ(look(table.picPlayer[2]), look(table.picPlayer[3]));
}

TEST_F(CardTableTest, PaintsTheEmptyPileSilently) {
  // Card 0 on an empty Tableau pile paints the empty-pile picture. Sound 88 is recorded for
  // neither call.
  table.PaintCard(PileControl::picTableau, 8, 0, 88);
  EXPECT_EQ(table.picTableau[8]->Picture(),
            table.frmPic.ImgEmpty3.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  // WoodPlaceHolders switches between ImgEmpty3 and ImgEmpty2. RefreshEmptyPilePictures must run
  // after the change, or PaintCard keeps the old picture.
  settings.WoodPlaceHolders = false;
  table.RefreshEmptyPilePictures();
  table.PaintCard(PileControl::picTableau, 8, 0, 88);
  EXPECT_EQ(table.picTableau[8]->Picture(),
            table.frmPic.ImgEmpty2.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_TRUE(sounds.effects.empty());
}

// None of these three calls records an effect: sound 6, sound 0, or sound 4 once CardSoundSet is
// kNoCardSounds.
TEST_F(CardTableTest, CardSoundsOnlyWhenWantedAndInRange) {
  table.PaintCard(PileControl::picCenter, 1, 5, 6);
  table.PaintCard(PileControl::picCenter, 1, 5, 0);
  settings.CardSoundSet = kNoCardSounds;
  table.PaintCard(PileControl::picCenter, 1, 5, 4);
  EXPECT_TRUE(sounds.effects.empty());
}

TEST_F(CardTableTest, AMissingPileIsReportedNotPainted) {
  // Index 9 is past the eight center piles. PaintCard reports it in a single exclamation box
  // naming the control and indexes, and it paints and sounds nothing.
  table.PaintCard(PileControl::picCenter, 9, 5, 2);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Houston, we have a problem:\nError 340\n: Control array element '9' doesn't exist\n"
            "Object is: picCenter\nToPicNum: 9  FromPicNum: 5  adjusted (From): 5");
  EXPECT_EQ(ui.boxes[0].icon(), platform::vbExclamation);
  EXPECT_TRUE(sounds.effects.empty());
}

TEST_F(CardTableTest, MissingPicturesPaintBlank) {
  QTemporaryDir empty;
  // This table is given an empty temporary directory as its path, so it finds no pictures there.
  CardTable bare{{piles, state, settings, wait, ui, &sounds, empty.path()}};
  // This table skips the fixture's layout, so SetFixedSizes sizes its boxes instead.
  bare.SetFixedSizes();
  bare.PaintCard(PileControl::picTableau, 2, 40, 0);
  bare.PaintCard(PileControl::picTableau, 3, 0, 0);
  bare.PaintCard(PileControl::picTableau, 4, 0, 88);
  EXPECT_TRUE(bare.picTableau[2]->Picture().isNull());
  EXPECT_TRUE(bare.picTableau[3]->Picture().isNull());
  // Missing pictures give null images and raise no box, unlike a missing pile.
  EXPECT_TRUE(ui.boxes.empty());
}

// Stock top 7 of side 0 shows face up on picPlayer[1] only while StockTurned is set and the local
// player is on turn. On the opponent's turn it shows the back.
TEST_F(CardTableTest, RedrawShowsTheTurnedStockOnlyInItsOwnersTurn) {
  piles.StockCount[0] = 2;
  piles.Stock[0][2] = 7;
  piles.TableauCount[1] = 1;
  piles.Tableau[1][1] = 9;
  piles.TableauCount[2] = 2;
  piles.Tableau[2][2] = 10;
  state.StockTurned = true;
  state.CurrentTurn = table::Turn::Local;
  table.RedrawTable();
  const auto face = [&](CardCode c) {
    return CutFace(table.frmStdSm.Sheet(), c).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  EXPECT_EQ(table.picPlayer[1]->Picture(), face(7));
  // A Tableau count of 1 shows no number and a count of 2 shows "2". The hand label shows the
  // Stock count of 2.
  EXPECT_EQ(table.lblTabCnt[1]->text(), "");
  EXPECT_EQ(table.lblTabCnt[2]->text(), "2");
  EXPECT_EQ(table.lblPHandCnt->text(), "2");
  state.CurrentTurn = table::Turn::Opponent;
  table.RedrawTable();
  EXPECT_EQ(table.picPlayer[1]->Picture(),
            table.frmPic.FilePic[table::kCurrentBackPicture].convertToFormat(QImage::Format_ARGB32_Premultiplied));
  const QImage back =
      table.frmPic.FilePic[table::kCurrentBackPicture].convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // EmptyPic is the picture the table currently uses for empty piles.
  const QImage empty = table.EmptyPic->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // An empty Stock shows the empty pile, also once the game is over (a
  // change of deck repaints the ended game's table); a Stock that still
  // holds cards is turned face down then.
  piles.StockCount[0] = 0;
  table.RedrawTable();
  EXPECT_EQ(table.picPlayer[1]->Picture(), empty);
  EXPECT_EQ(table.lblPHandCnt->text(), "");
  state.GameEnded = true;
  state.CurrentTurn = table::Turn::None;
  // At game end the opponent's Stock of 3 shows the back, while the local empty Stock keeps the
  // empty pile.
  piles.StockCount[1] = 3;
  table.RedrawTable();
  EXPECT_EQ(table.picPlayer[1]->Picture(), empty);
  EXPECT_EQ(table.picOpponent[1]->Picture(), back);
  piles.StockCount[0] = 2;
  table.RedrawTable();
  EXPECT_EQ(table.picPlayer[1]->Picture(), back);
  // The table without a game keeps the backs ClearTable gives its Stocks.
  table.ClearTable();
  table.RedrawTable();
  EXPECT_EQ(table.picPlayer[1]->Picture(), back);
  EXPECT_EQ(table.picOpponent[1]->Picture(), back);
  EXPECT_TRUE(sounds.effects.empty());
}

// EnablePiles(false) disables the local piles and the Tableau only. SetEnabled turns a single pile
// back on.
TEST_F(CardTableTest, EnablePilesLeavesTheOpponentAndCenterAlone) {
  table.PaintCard(PileControl::picPlayer, 2, 27, 0);
  const QImage enabledLook = table.picPlayer[2]->grab().toImage();
  table.EnablePiles(false);
  // A disabled pile shows its card unchanged.
  EXPECT_EQ(table.picPlayer[2]->grab().toImage(), enabledLook);
  EXPECT_FALSE(table.picPlayer[2]->isEnabled());
  EXPECT_FALSE(table.picTableau[5]->isEnabled());
  EXPECT_TRUE(table.picOpponent[2]->isEnabled());
  EXPECT_TRUE(table.picCenter[5]->isEnabled());
  table.SetEnabled(PileControl::picTableau, 5);
  EXPECT_TRUE(table.picTableau[5]->isEnabled());
}

// The opponent slides Tableau 3's top card 21, with 20 under it, to center 4. Afterwards the box
// is back at home and hidden, DragHome holds that home, and the cover showing 20 is visible there.
TEST_F(CardTableTest, SlideEndsWithTheCardHiddenAtHomeAndTheCoverInFront) {
  piles.TableauCount[3] = 2;
  piles.Tableau[3][1] = 20;
  piles.Tableau[3][2] = 21;
  state.CurrentTurn = table::Turn::Opponent;
  const QPoint home = table.picTableau[3]->pos();
  table.AnimateCard(PileControl::picTableau, 3, 21, PileControl::picCenter, 4);
  EXPECT_EQ(table.picTableau[3]->pos(), home);
  EXPECT_TRUE(table.picTableau[3]->isHidden());
  EXPECT_EQ(QPoint(table.DragHomeLeft, table.DragHomeTop), home);
  EXPECT_EQ(table.picSmoke[0]->pos(), home);
  EXPECT_FALSE(table.picSmoke[0]->isHidden());
  // The cover shows the card underneath.
  EXPECT_EQ(table.picSmoke[0]->Picture(),
            CutFace(table.frmStdSm.Sheet(), 20).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  // AnimateCard has finished its slide by the time it returns.
  EXPECT_FALSE(table.Animating());
}

// While the wait service reports exiting, AnimateCard does nothing. DragHome keeps the preset 5
// and 6, and the source box stays visible.
TEST_F(CardTableTest, NoSlideWhileExiting) {
  table.DragHomeLeft = 5;
  table.DragHomeTop = 6;
  wait.SetExiting(true);
  table.AnimateCard(PileControl::picPlayer, 1, 0, PileControl::picTableau, 8);
  EXPECT_EQ(table.DragHomeLeft, 5);
  EXPECT_EQ(table.DragHomeTop, 6);
  EXPECT_FALSE(table.picPlayer[1]->isHidden());
}

// Raising a frame label and sending a pile to the back must still leave the label beneath. Labels
// sit in their own layer widget, ordered among the table's children below the piles, buttons and
// the pause frame.
TEST_F(CardTableTest, LabelsLieBeneathThePilesWhateverTheirOrder) {
  QLabel* frame = table.lblCardFrame[2];
  frame->raise();
  table.SendToBack(table.picPlayer[2]);
  // The frame's layer stands beneath every pile, button and frame.
  QWidget* layer = frame->parentWidget();
  ASSERT_NE(layer, &table);
  // children() follows stacking order, lowest first, so a smaller index means lower on screen.
  const auto order = table.children();
  for (QWidget* upper : {static_cast<QWidget*>(table.picPlayer[2]), static_cast<QWidget*>(table.picTableau[8]),
                         static_cast<QWidget*>(table.cmdDeal), static_cast<QWidget*>(table.fraPause)})
    EXPECT_LT(order.indexOf(layer), order.indexOf(upper));
}

// ClearTable resets every pile array, the turn and StockTurned, and empties the message. It also
// hides Done, puts backs on the Stocks and the empty picture on other piles, and stops frame
// labels from filling their background.
TEST_F(CardTableTest, ClearTableEmptiesEverything) {
  piles.ReserveCount[0] = 3;
  state.CurrentTurn = table::Turn::Local;
  state.StockTurned = true;
  table.lblMessage->setText("hello");
  table.cmdDone->show();
  table.ClearTable();
  EXPECT_EQ(piles, PileArrays{});
  EXPECT_EQ(state.CurrentTurn, table::Turn::None);
  EXPECT_FALSE(state.StockTurned);
  EXPECT_TRUE(table.lblMessage->text().isEmpty());
  EXPECT_TRUE(table.cmdDone->isHidden());
  EXPECT_EQ(table.picPlayer[1]->Picture(),
            table.frmPic.FilePic[table::kCurrentBackPicture].convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_EQ(table.picPlayer[2]->Picture(), table.EmptyPic->convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_FALSE(table.lblCardFrame[2]->autoFillBackground());
}

// The cover left at a slide's source shows what the pile will show next. That is the card beneath
// when it lies face up, a back when it lies face down, the empty pile when the last card leaves,
// and a back for the Stock during the deal.
TEST_F(CardTableTest, SlideCoverShowsWhatThePileWillShow) {
  const auto premul = [](const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); };
  state.CurrentTurn = table::Turn::Opponent;
  piles.ReserveCount[1] = 3;
  piles.Reserve[1][2] = 30;
  piles.ReserveFaceDown[1] = 0;  // the card beneath lies face up
  table.AnimateCard(PileControl::picOpponent, 2, 31, PileControl::picCenter, 1);
  EXPECT_EQ(table.picSmoke[0]->Picture(), premul(CutFace(table.frmStdSm.Sheet(), 30)));
  piles.ReserveFaceDown[1] = 2;  // face down beneath
  table.AnimateCard(PileControl::picOpponent, 2, 31, PileControl::picCenter, 1);
  EXPECT_EQ(table.picSmoke[0]->Picture(), premul(table.frmPic.FilePic[table::kCurrentBackPicture]));
  // The computer's last Tableau card leaves the empty pile behind.
  piles.TableauCount[6] = 1;
  // A TableauCount of 1 makes card 12 the pile's last card.
  table.AnimateCard(PileControl::picTableau, 6, 12, PileControl::picCenter, 1);
  EXPECT_EQ(table.picSmoke[0]->Picture(), premul(*table.EmptyPic));
  // During the deal the Stock always has cards left.
  table.Dealing = true;
  table.AnimateCard(PileControl::picPlayer, 1, 0, PileControl::picTableau, 8);
  EXPECT_EQ(table.picSmoke[0]->Picture(), premul(table.frmPic.FilePic[table::kCurrentBackPicture]));
  table.Dealing = false;
}

// At every text size Preferences offers, up to its largest, each text
// around the piles shows whole inside its place, and the places stay off
// the buttons, the piles, the turn markers and the structures' frame lines;
// at the default size every text keeps the player's size.
TEST_F(CardTableTest, TextsShowWholeInsideTheirPlacesAtEveryTextSize) {
  // The test checks the default size, the largest size offered, and 18 between them.
  constexpr int kDefaultSize = 13;
  constexpr int kLargestOfferedSize = 24;
  // Two long multi-line texts with \r\n breaks, a score list and a stalemate result, test the
  // message label's fitting.
  const QString messages[] = {
      "Your score is:\r\n30 points for the win\r\n44 pts for my Stock/Waste\r\n26 pts for my Reserve\r\n\r\n"
      "Total Score: 100",
      "Your points: 52\r\nOpponent's: 52\r\n52 - 52 =\r\nStalemate points awarded:\r\nTotal Score:  0\r\n"
      "Nobody won this Stalemate. Points were equal."};
  // Each window gives a client size and the offsets handed to SetTableOffsets.
  struct Window {
    QSize client;
    int offsetX, offsetY;
  };
  // The first two windows share a height and differ in width and horizontal offset. The third is
  // taller and has no offsets.
  const Window windows[] = {{{1022, 694}, 0, 56}, {{1364, 694}, 78, 56}, {{1210, 770}, 0, 0}};
  std::vector<QLabel*> texts{table.lblPResCnt,   table.lblOResCnt,   table.lblPHandCnt, table.lblOHandCnt,
                             table.lblPWasteCnt, table.lblOWasteCnt, table.lblMessage,  table.lblTurn};
  // The eight Tableau count labels join the six pile counts, the message and the turn line.
  for (int i = 1; i <= 8; ++i) texts.push_back(table.lblTabCnt[i]);
  table.cmdDeal->show();
  table.cmdDone->show();
  table.imgTurnPlayer->show();

  for (const Window& w : windows) {
    for (const int size : {kDefaultSize, 18, kLargestOfferedSize}) {
      for (const QString& message : messages) {
        SCOPED_TRACE(
            QString("%1x%2 at %3 points").arg(w.client.width()).arg(w.client.height()).arg(size).toStdString());
        // Every arrangement step runs again for each case, because text size, window size and
        // offsets all move the places.
        settings.TextFontSize = static_cast<std::int16_t>(size);
        table.resize(w.client);
        table.SetTableOffsets(w.offsetX, w.offsetY);
        table.ArrangePiles();
        table.ArrangeControls();
        table.SetLabelColors();
        table.lblMessage->setText(message);
        table.lblTurn->setText("NOBODY is the WINNER!\r\n- STALEMATE Declared -");
        // Counts of 52 and 13 make every count label fit two digits.
        for (QLabel* count : {table.lblPResCnt, table.lblOResCnt, table.lblPHandCnt, table.lblOHandCnt,
                              table.lblPWasteCnt, table.lblOWasteCnt})
          count->setText("52");
        for (int i = 1; i <= 8; ++i) table.lblTabCnt[i]->setText("13");

        // The region of the structures' text boxes at design origin, shifted right by offsetX and
        // up by offsetY, holds no frame line. Every text place must lie wholly inside it.
        const QRegion unlined =
            StructureTextBoxes(ArrangePilePlaces(0, 0), kTableWidth).translated(w.offsetX, -w.offsetY);
        std::vector<QRect> keepOff{table.cmdDeal->geometry(), table.cmdDone->geometry(),
                                   table.imgTurnPlayer->geometry(), table.StatusMsg->geometry(),
                                   QRect(table.LogoLeft, table.LogoTop, 150, 80)};
        for (int i = 1; i <= 8; ++i) {
          keepOff.push_back(table.picCenter[i]->geometry());
          keepOff.push_back(table.picTableau[i]->geometry());
          // Player and opponent piles run only 1..3, so they are added only while i is at most 3.
          if (i <= 3) keepOff.push_back(table.picPlayer[i]->geometry());
          if (i <= 3) keepOff.push_back(table.picOpponent[i]->geometry());
        }
        for (QLabel* label : texts) {
          SCOPED_TRACE(label->objectName().toStdString());
          const auto* text = dynamic_cast<const TableText*>(label);
          ASSERT_NE(text, nullptr);
          const QRect place = label->geometry();
          // DrawnInk is relative to the label, so it is moved to the place's top-left before the
          // containment check.
          const QRectF ink = text->DrawnInk().translated(place.topLeft());
          EXPECT_FALSE(ink.isEmpty());
          EXPECT_TRUE(QRectF(place).contains(ink)) << "ink runs out of its place";
          EXPECT_EQ(unlined.intersected(place), QRegion(place)) << "a frame line runs through the place";
          for (const QRect& other : keepOff) EXPECT_FALSE(place.intersects(other));
          // Only at the default size must the drawn font keep the label's own point size. At
          // larger sizes it may be drawn smaller to fit.
          if (size == kDefaultSize) {
            EXPECT_EQ(text->DrawnFont().pointSize(), label->font().pointSize());
          }
        }
        // The score lines break no more at a larger size than at the
        // default one, where they stand whole: they are drawn smaller.
        const auto* scores = dynamic_cast<const TableText*>(table.lblMessage);
        QFont defaultFont = scores->font();
        defaultFont.setPointSize(kDefaultSize);
        // The drawn font must need no more lines for the message than the default font needs in
        // the same place.
        EXPECT_LE(LayOutText(message, scores->DrawnFont(), scores->size(), scores->alignment(), true).lines.size(),
                  LayOutText(message, defaultFont, scores->size(), scores->alignment(), true).lines.size());
        // Both lines of the turn line show, in at least the default size.
        QFont turnFont = table.lblTurn->font();
        turnFont.setPointSize(kDefaultSize);
        // The turn line is drawn at 13 points or more, and at 13 its two lines fit its place with
        // no extra breaks.
        EXPECT_GE(dynamic_cast<const TableText*>(table.lblTurn)->DrawnFont().pointSize(), kDefaultSize);
        EXPECT_EQ(LayOutText(table.lblTurn->text(), turnFont, table.lblTurn->size(), Qt::AlignTop, true).lines.size(),
                  2u);
      }
    }
  }
}
