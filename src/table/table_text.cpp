/*
 * Lays text out line by line and measures where its glyphs fall, then lowers the font one point at
 * a time until that ink lies inside the place. TableText builds on this: paintEvent draws each
 * laid-out line at its baseline in the fitted font, unless the label has a frame, margin, indent,
 * picture or rich text, in which case QLabel draws it. DrawnFont, DrawnInk and InkOf make the same
 * font choice as paintEvent, so callers see the size and ink that will actually be drawn.
 */
#include "table/table_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "table/table_geometry.h"
#include "table/table_settings.h"

namespace table {

// Each "\n" starts a paragraph. An empty paragraph still gives one empty line, so a blank line
// takes one line spacing. With wrapping on, QTextLayout is asked for lines as wide as the place.
LaidOutText LayOutText(const QString& text, const QFont& font, QSize size, Qt::Alignment align, bool wrap) {
  const QFontMetricsF fm(font);
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  std::vector<QString> lines;
  for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
    if (!wrap || paragraph.isEmpty()) {
      lines.push_back(paragraph);
      continue;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(size.width());
      lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
  }

  LaidOutText out;
  // The block is aligned as a whole. Three lines at spacing 20 in a place 100 high put the first
  // line's top at 20 under AlignVCenter and at 40 under AlignBottom. A block taller than the place
  // gets a negative top, so its ink starts above the place.
  const qreal blockHeight = fm.lineSpacing() * static_cast<qreal>(lines.size());
  qreal top = 0;
  if (align & Qt::AlignVCenter) top = (size.height() - blockHeight) / 2;
  if (align & Qt::AlignBottom) top = size.height() - blockHeight;
  for (QString& line : lines) {
    // A wrapped line keeps the blank it broke at; it takes no room.
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    // A glyph may reach a little past the line's advance: the line takes
    // whichever is wider.
    const QRectF tight = line.isEmpty() ? QRectF() : fm.tightBoundingRect(line);
    const qreal width = std::max(fm.horizontalAdvance(line), tight.right());
    qreal left = 0;
    if (align & Qt::AlignRight) left = size.width() - width;
    if (align & Qt::AlignHCenter) left = (size.width() - width) / 2;
    const QPointF baseline(left, top + fm.ascent());
    // Only non-empty lines add to the ink, so a text of blank lines leaves the ink empty.
    if (!line.isEmpty()) out.ink |= tight.translated(baseline);
    out.lines.push_back({line, baseline});
    top += fm.lineSpacing();
  }
  return out;
}

QFont FittedFont(const QString& text, QFont font, QSize size, Qt::Alignment align, bool wrap) {
  const QRectF place(QPointF(0, 0), QSizeF(size));
  // Starts at the font's own size and stops before kSmallestTextPoints. An empty ink counts as
  // fitting, and so does ink inside the place. A font already at or below the smallest size skips
  // the loop.
  for (int points = font.pointSize(); points > kSmallestTextPoints; --points) {
    font.setPointSize(points);
    const QRectF ink = LayOutText(text, font, size, align, wrap).ink;
    if (ink.isEmpty() || place.contains(ink)) return font;
  }
  // Nothing above the smallest size fitted. The font is returned at kSmallestTextPoints, or at its
  // own smaller size but not below 1, without checking whether it fits.
  font.setPointSize(std::min(std::max(1, font.pointSize()), kSmallestTextPoints));
  return font;
}

QFont TableText::FittedToPlace(const QString& text) const {
  const QFont fitted = FittedFont(text, font(), size(), alignment(), wordWrap());
  // A text given in lines (the scores at the end of a game) breaks no more
  // of them at a larger text size than at the default one: it is drawn
  // smaller instead, down to the default size.
  if (!wordWrap() || text.count(QLatin1Char('\n')) < 2 || fitted.pointSize() <= kDefaultTextPoints) return fitted;
  QFont f = fitted;
  f.setPointSize(kDefaultTextPoints);
  // The line count at the default size is the most the larger sizes may produce.
  const std::size_t lines = LayOutText(text, f, size(), alignment(), true).lines.size();
  const QRectF place(QPointF(0, 0), QSizeF(size()));
  for (int points = fitted.pointSize(); points > kDefaultTextPoints; --points) {
    f.setPointSize(points);
    const LaidOutText laid = LayOutText(text, f, size(), alignment(), true);
    if (laid.lines.size() <= lines && place.contains(laid.ink)) return f;
  }
  f.setPointSize(kDefaultTextPoints);
  // If no larger size qualifies, the default size is used when its ink fits; otherwise the plain
  // fitted font is kept.
  return place.contains(LayOutText(text, f, size(), alignment(), true).ink) ? f : fitted;
}

bool TableText::DrawsItself() const {
  return frameShape() == QFrame::NoFrame && margin() == 0 && indent() <= 0 && pixmap().isNull() &&
         textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
}

QFont TableText::DrawnFont() const {
  if (!DrawsItself()) return font();
  return FittedToPlace(text());
}

QRectF TableText::DrawnInk() const { return InkOf(text()); }

QRectF TableText::InkOf(const QString& text) const {
  // Uses the same choice as paintEvent, so the room measured for a text matches how it would be
  // drawn.
  const QFont drawn = DrawsItself() ? FittedToPlace(text) : font();
  return LayOutText(text, drawn, size(), alignment(), wordWrap()).ink;
}

void TableText::paintEvent(QPaintEvent* event) {
  if (!DrawsItself()) {
    QLabel::paintEvent(event);
    return;
  }
  const QFont drawn = DrawnFont();
  QPainter p(this);
  p.setFont(drawn);
  p.setPen(palette().color(foregroundRole()));
  for (const TextLine& line : LayOutText(text(), drawn, size(), alignment(), wordWrap()).lines)
    p.drawText(line.baseline, line.text);
}

}  // namespace table
