/*
 * Works out, in twips, where frmHold's card pictures sit, where the window opens beside a Tableau
 * pile and which card each picture shows. FrmHold applies the results. Its constructor places the
 * pictures from a layout that LayOutTableauWindow made. Each ShowTableauPile measures the caption,
 * calls PlaceTableauWindow and then TableauPictureCards, and divides every twip value by
 * twipsPerPixel to get pixels. A user's close only hides the window; Unload sets a flag so that
 * its close goes through.
 */
#include "table/tableau_cards_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "table/picture_box.h"

namespace table {

namespace {

constexpr int kFirstPictureLeft = 0;     // picCard(1) at the window's left edge
constexpr int kLayoutMarginTwips = 100;  // beyond the last of the thirteen
constexpr int kShownMarginTwips = 40;    // beyond the last one shown
constexpr int kBesidePilePixels = 6;     // the gap to the pile, and under the pile's top
constexpr int kOverlapPileTwips = 80;    // a left window ends this far inside the pile

// std::nearbyint in the default rounding mode sends halves to the even neighbour: 2.5 becomes 2
// and 3.5 becomes 4.
int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

// Outside large fonts the picture size keeps its CardWidthTwips and CardHeightTwips defaults.
TableauWindowLayout LayOutTableauWindow(bool builtInDeck, bool LargeFonts, int twipsPerPixel) {
  TableauWindowLayout layout;
  if (LargeFonts) {
    layout.PictureWidth = CardWidth * twipsPerPixel;
    layout.PictureHeight = CardHeight * twipsPerPixel;
    layout.WindowHeight = kLargeFontsWindowHeightTwips;
  } else {
    layout.WindowHeight = CardHeightTwips;
  }
  int L = kFirstPictureLeft;
  const int W = layout.PictureWidth;
  layout.PictureLeft[1] = L;
  for (int i = 2; i <= kTableauWindowPictures; ++i) {
    // The running left edge is rounded at every step. With W = 1000 and the built-in deck, steps
    // of 333.33 give 333, then round(666.33) = 666, then round(999.33) = 999.
    L = RoundHalfEven(L + (builtInDeck ? W / 3.0 : W / 1.5));
    layout.PictureLeft[i] = L;
  }
  layout.WindowWidth = L + W + kLayoutMarginTwips;
  return layout;
}

TableauWindowPlacement PlaceTableauWindow(int pile, int count, const TableauWindowLayout& layout,
                                          const TableauPileGeometry& g) {
  TableauWindowPlacement p;
  // An empty pile, like a single card, has nothing beneath its top.
  if (pile < 1 || pile > kSharedPiles || count <= 1) return p;
  const int n = std::min(count - 1, kTableauWindowPictures);
  p.Hide = false;
  p.Shown = n;
  // The pile's top is in pixels inside the table window. Adding a caption height and the gap, then
  // converting to twips and adding the window's screen top, puts the window a little below the
  // pile's top edge.
  p.Top = (g.CaptionHeight + g.PileTop + kBesidePilePixels) * g.TwipsPerPixel + g.FormTop;
  const int picturesWidth = layout.PictureLeft[n] + layout.PictureWidth + kShownMarginTwips;
  // A few cards can leave the pictures narrower than the caption needs; the window then takes the
  // caption's width.
  p.Width = std::max(picturesWidth, g.CaptionWidth);
  // xLeft makes the window's right edge end kOverlapPileTwips inside the pile's left edge. xRight
  // starts the window one gap past the pile's right edge.
  const int xLeft = g.PileLeft * g.TwipsPerPixel - p.Width + g.FormLeft + kOverlapPileTwips;
  const int xRight = (CardWidth + g.PileLeft + kBesidePilePixels) * g.TwipsPerPixel + g.FormLeft;
  // A left-hand pile opens left only while xLeft stays positive. A right-hand pile opens right
  // only while its right edge stays below ScreenWidth. Otherwise each opens on the other side.
  if (pile <= 4)
    p.LeftSide = xLeft > 0;
  else
    p.LeftSide = !(xRight + p.Width < g.ScreenWidth);
  p.Left = p.LeftSide ? xLeft : xRight;
  // On the left, a window widened for its caption pushes the pictures right by the extra width, so
  // they still end beside the pile.
  p.PicturesLeft = p.LeftSide ? p.Width - picturesWidth : 0;
  return p;
}

// Index 0 is unused, and pictures past n stay 0. With 4 cards (n = 3), the left side shows Tableau
// cards 1, 2, 3 in pictures 1, 2, 3; the right side shows them in pictures 3, 2, 1.
std::array<CardCode, kTableauWindowPictures + 1> TableauPictureCards(const PileArrays& piles, int pile,
                                                                     const TableauWindowPlacement& placement) {
  std::array<CardCode, kTableauWindowPictures + 1> cards{};
  if (placement.Hide || pile < 1 || pile > kSharedPiles) return cards;
  const int n = std::min(placement.Shown, kSharedPileCapacity);
  for (int i = 1; i <= n; ++i) {
    const CardCode card = piles.Tableau[pile][i];
    if (placement.LeftSide)
      cards[i] = card;
    else
      cards[n + 1 - i] = card;
  }
  return cards;
}

FrmHold::FrmHold(const TableauWindowLayout& layout, int twipsPerPixel, CardPainter painter, TableauWindowHooks* hooks)
    : QWidget(nullptr, Qt::Tool),
      layout_(layout),
      twipsPerPixel_(platform::TwipsPerPixelOrNormal(twipsPerPixel)),
      painter_(std::move(painter)),
      hooks_(hooks) {
  setObjectName("frmHold");
  setWindowTitle("TABLEAU CARDS HIDDEN");
  const int tpp = twipsPerPixel_;
  for (int i = 1; i <= kTableauWindowPictures; ++i) {
    auto* box = new PictureBox(PileControl::None, i, this);
    box->setObjectName("picCard");
    box->setGeometry(layout_.PictureLeft[i] / tpp, 0, layout_.PictureWidth / tpp, layout_.PictureHeight / tpp);
    box->setToolTip("Click to close");
    connect(box, &PictureBox::mouseDown, this, [this] { PictureClicked(); });
    picCard[i] = box;
    // Each later picture is lowered to the bottom, so picture 1 starts in front and picture 13 at
    // the back.
    if (i > 1) box->lower();
  }
  setFixedSize(layout_.WindowWidth / tpp, layout_.WindowHeight / tpp);
  onTop_.SetOnTop(true);
  onTop_.TopForm(this);
}

FrmHold::~FrmHold() = default;

void FrmHold::ShowTableauPile(const PileArrays& piles, int pile, const TableauPileGeometry& geometry) {
  // The title bar shows the whole caption, in a bold face, with room for
  // the window's icon and its three buttons: with few cards the window is
  // wider than they are.
  TableauPileGeometry at = geometry;
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  // The measure is the bold title's width in pixels plus four caption heights plus 24, converted
  // to twips. A 200-pixel title with a caption height of 23 gives (200 + 92 + 24) × 15 = 4740
  // twips at 15 twips per pixel.
  at.CaptionWidth =
      (QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 4 * at.CaptionHeight + 24) * twipsPerPixel_;
  // An invalid pile passes a count of 0, so the placement comes back hidden.
  placement_ = PlaceTableauWindow(pile, pile >= 1 && pile <= kSharedPiles ? piles.TableauCount[pile] : 0, layout_, at);
  if (placement_.Hide) {
    hide();
    return;
  }
  if (isMinimized()) showNormal();
  const int n = placement_.Shown;
  const int tpp = twipsPerPixel_;
  // Every picture moves by PicturesLeft, hidden ones included. Picture 1 is never hidden here,
  // because a shown window has n ≥ 1.
  for (int i = 1; i <= kTableauWindowPictures; ++i) {
    picCard[i]->move((placement_.PicturesLeft + layout_.PictureLeft[i]) / tpp, 0);
    if (i == 1) continue;
    picCard[i]->lower();
    picCard[i]->setVisible(i <= n);
  }
  const auto cards = TableauPictureCards(piles, pile, placement_);
  setFixedSize(placement_.Width / tpp, layout_.WindowHeight / tpp);
  // Stacking runs from n down to 1. On the left, picture n is raised and the rest are lowered in
  // turn, so the rightmost picture ends in front. On the right, j counts up from 1 and each
  // picture is lowered, so picture 1 (next to the pile) ends in front. Painting is skipped when no
  // painter was given.
  for (int i = n; i >= 1; --i) {
    const int j = placement_.LeftSide ? i : n + 1 - i;
    if (painter_) painter_(picCard[j], cards[j]);
    if (placement_.LeftSide && j == n)
      picCard[j]->raise();
    else
      picCard[j]->lower();
  }
  move(placement_.Left / tpp, placement_.Top / tpp);
  show();
}

void FrmHold::Unload() {
  unloading_ = true;
  close();
}

void FrmHold::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    QWidget::closeEvent(event);
    return;
  }
  // The window and its pictures are kept, so the next ShowTableauPile reuses them.
  event->ignore();
  hide();
}

void FrmHold::PictureClicked() {
  hide();
  // The tutorial is told only when hooks were given and report tutorial mode; the window hides
  // either way.
  if (hooks_ && hooks_->TutorialMode()) hooks_->TableauWindowClickedInTutorial();
}

}  // namespace table
