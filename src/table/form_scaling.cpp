/*
 * Scales a borderless window and its controls by factors chosen from a mode, and draws the
 * window's frame as thin line widgets whose ends are kept in twips. ScaleFactorsFor picks the
 * factors; FormScaling::ScaleForm stores them and resizes each direct child; PlaceFormLines
 * creates any missing frame lines and sets their ends from the window's current size. Call
 * PlaceFormLines again after each scaling, so that the lines follow the new edges.
 */
#include "table/form_scaling.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <cmath>

#include "platform/system.h"
#include "table/card_table.h"

namespace table {

namespace {

// Screens narrower than this scale to their own size; wider ones get one of the two fixed factors
// below, chosen by height.
constexpr std::int32_t kWideScreenTwips = 17281;  // from here on the fixed factors apply
constexpr std::int32_t kTallScreenTwips = 12960;
constexpr double kMediumFactor = 15360.0 / 12000.0;  // 1.28
constexpr double kLargeFactor = 17280.0 / 12000.0;   // 1.44
constexpr double kLargerStep = 1.25;
constexpr double kSmallerStep = 0.8;
constexpr std::uint32_t kLightLine = 0xE0E0E0;
constexpr std::uint32_t kGreyLine = 0xC0C0C0;

int Scaled(int value, double factor) { return int(std::lround(value * factor)); }

bool IsImage(const QWidget* w) {
  const auto* label = qobject_cast<const QLabel*>(w);
  return label && !label->pixmap().isNull();
}

}  // namespace

ScaleFactors ScaleFactorsFor(int mode, int size, ScaleFactors previous, std::int32_t ScreenWidth,
                             std::int32_t ScreenHeight) {
  if (mode == kScaleFitScreen) {
    // The factors are the screen's size over the design size. For example, a screen of 15360 x
    // 11520 twips gives 1.28 across and 1.28 down.
    if (ScreenWidth < kWideScreenTwips) return {ScreenWidth / kDesignWidthTwips, ScreenHeight / kDesignHeightTwips};
    const double f = ScreenHeight < kTallScreenTwips ? kMediumFactor : kLargeFactor;
    return {f, f};
  }
  if (mode == kScaleToggle) {
    if (size == kSizeLarger) return {kLargerStep, kLargerStep};
    if (size == kSizeSmaller) return {kSmallerStep, kSmallerStep};
  }
  return previous;
}

FrameLine::FrameLine(QWidget* parent, int twipsPerPixel)
    : QWidget(parent), twipsPerPixel_(platform::TwipsPerPixelOrNormal(twipsPerPixel)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameLine::SetEnds(int x1, int y1, int x2, int y2) {
  X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  const int t = twipsPerPixel_;
  // Twips become pixels by integer division. With 15 twips per pixel, SetEnds(30, 0, 30, 900)
  // gives left 2, top 0 and height 60.
  const int left = std::min(x1, x2) / t, top = std::min(y1, y2) / t;
  const int right = std::max(x1, x2) / t, bottom = std::max(y1, y2) / t;
  // A line with equal x ends is 1 pixel wide, and one with equal y ends is 1 pixel high. Any size
  // is at least 1 pixel.
  setGeometry(left, top, std::max(1, right - left + (x1 == x2 ? 1 : 0)),
              std::max(1, bottom - top + (y1 == y2 ? 1 : 0)));
  update();
}

void FrameLine::SetBorderColor(std::uint32_t bgr) {
  BorderColor = bgr;
  update();
}

void FrameLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget is itself the line, so its whole rectangle is filled with the border colour.
  p.fillRect(rect(), ColorFromBgr(BorderColor));
}

void FormScaling::ScaleForm(QWidget& window, int mode, int size, std::int32_t ScreenWidth, std::int32_t ScreenHeight) {
  // The factors are stored before the sizes are used. A toggle multiplies the current sizes, so
  // two Larger calls give 1.25 * 1.25 of the earlier size.
  factors_ = ScaleFactorsFor(mode, size, factors_, ScreenWidth, ScreenHeight);
  const double fx = factors_.ScaleFactorX, fy = factors_.ScaleFactorY;
  window.resize(Scaled(window.width(), fx), Scaled(window.height(), fy));
  for (QWidget* c : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (c->objectName() == "imgAvatar") continue;
    if (qobject_cast<FrameLine*>(c) || qobject_cast<QMenu*>(c)) continue;
    if (qobject_cast<QComboBox*>(c))
      c->move(Scaled(c->x(), fx), Scaled(c->y(), fy));
    else
      c->setGeometry(Scaled(c->x(), fx), Scaled(c->y(), fy), Scaled(c->width(), fx), Scaled(c->height(), fy));
    if (!IsImage(c)) {
      QFont f = c->font();
      // Only the horizontal factor scales the font, and the size never drops below 1 point. A font
      // set in pixels has no point size, so it keeps its size.
      if (f.pointSizeF() > 0) f.setPointSizeF(std::max(1.0, f.pointSizeF() * fx));
      c->setFont(f);
    }
  }
}

void PlaceFormLines(QWidget& window, FormLines& lines, int twipsPerPixel) {
  const int t = platform::TwipsPerPixelOrNormal(twipsPerPixel);
  for (auto* array : {&lines.linVertical, &lines.linHorizontal})
    for (std::size_t i = 0; i < array->size(); ++i)
      if (!(*array)[i]) {
        // A window without lines 0 and 1 of its own gets them too, along its edges.
        FrameLine* line = new FrameLine(&window, t);
        line->SetBorderColor(i == 1 ? kGreyLine : kLightLine);
        line->show();
        (*array)[i] = line;
      }
  // The window's size in twips: 800 x 600 pixels at 15 twips per pixel gives W = 12000 and H =
  // 9000.
  const int W = window.width() * t, H = window.height() * t;
  lines.linVertical[2]->SetEnds(30, 0, 30, H - 60);
  lines.linVertical[2]->SetBorderColor(kLightLine);
  lines.linVertical[3]->SetEnds(W - 30, 15, W - 30, H - 30);
  lines.linVertical[3]->SetBorderColor(kGreyLine);
  lines.linHorizontal[2]->SetEnds(30, 30, W - 60, 30);
  lines.linHorizontal[2]->SetBorderColor(kLightLine);
  lines.linHorizontal[3]->SetEnds(20, H - 30, W - 15, H - 30);
  lines.linHorizontal[3]->SetBorderColor(kGreyLine);
  for (int i = 0; i < 2; ++i) {
    FrameLine* v = lines.linVertical[i];
    v->SetEnds(v->X1, v->Y1, v->X2, H);
    FrameLine* h = lines.linHorizontal[i];
    h->SetEnds(h->X1, h->Y1, W - 30, h->Y2);
  }
  // This must come after the loop, because it keeps the X2 of W - 30 set there. The line then runs
  // at H - 15, for example at 8985 twips, which is pixel 599.
  FrameLine* bottom = lines.linHorizontal[1];
  bottom->SetEnds(bottom->X1, H - 15, bottom->X2, H - 15);
  FrameLine* right = lines.linVertical[1];
  right->SetEnds(W - 15, right->Y1, W - 15, right->Y2);
  // Raising the lines keeps them above the controls that were scaled or created before them.
  for (auto* array : {&lines.linVertical, &lines.linHorizontal})
    for (FrameLine* line : *array) line->raise();
}

}  // namespace table
