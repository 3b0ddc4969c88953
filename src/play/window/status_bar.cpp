/*
 * Draws a status bar as a row of panels numbered from 1, each with a key, a text and a fixed pixel
 * width, laid left to right with no gaps. Every panel position is found by adding up the widths to
 * its left, so widening one panel moves every panel after it. The setters ignore a panel number
 * out of range and repaint the bar. Tooltips are kept by panel number and shown for the panel
 * under the pointer. A press is reported at once, but a panel click is reported only when the
 * press and the release fall on the same panel.
 */
#include "play/window/status_bar.h"

#include "play/game/match_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <algorithm>

#include "platform/vb.h"
#include "play/records/score_record.h"

namespace play {

namespace {

// A panel's text stands this far inside its width: the frame's pixel and
// the text's margins on either side.
constexpr int kPanelTextRoom = 2 + 4 + 2;

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
  setObjectName("sbrStatus");
  panels_ = {
      {"Player", "", 200},
      {"PlayerCards", "", 110},
      {"OpponentCards", "", 110},
      {"Match", "", 110},
      {"NumMatchGames", "", 60},
      {"MatchScoresPlayer", "", 60},
      {"MatchScoreOpp", "", 60},
      {"Undo", "Undo", 50},
      {"Music", "Music", 60},
      {"Elapsed", "", 70},
      {"", "", 20},
  };
  // The bar is the font's line height plus 8 pixels, which leaves room for the one-pixel frames
  // and some space above and below the text.
  setFixedHeight(fontMetrics().height() + 8);
  // The match panel is as wide as its longest text, the won match at the
  // highest target, in the bar's own font: it shows whole at any window
  // width, and the player's panel gives up the room.
  const int matchText = std::max(fontMetrics().horizontalAdvance(MatchPanelText(kHighestMatchTarget)),
                                 fontMetrics().horizontalAdvance(MatchCompletePanelText(kHighestMatchTarget)));
  // The match panel keeps its 110 pixels unless the text needs more, plus one spare pixel. For
  // example, a 150-pixel text gives 150 + 8 + 1 = 159.
  SetWidth(kPanelMatch, std::max(Width(kPanelMatch), matchText + kPanelTextRoom + 1));
}

QString StatusBar::Key(int panel) const { return Valid(panel) ? panels_[panel - 1].key : QString(); }

QString StatusBar::Text(int panel) const { return Valid(panel) ? panels_[panel - 1].text : QString(); }

void StatusBar::SetText(int panel, const QString& text) {
  if (!Valid(panel)) return;
  panels_[panel - 1].text = text;
  update();
}

int StatusBar::Width(int panel) const { return Valid(panel) ? panels_[panel - 1].width : 0; }

void StatusBar::SetWidth(int panel, int width) {
  if (!Valid(panel)) return;
  panels_[panel - 1].width = std::max(0, width);
  update();
}

int StatusBar::Left(int panel) const {
  int left = 0;
  // A panel past the last one gets the right edge of the whole bar. With the widths above, Left(3)
  // = 200 + 110 = 310.
  for (int i = 1; i < panel && i <= PanelCount(); ++i) left += panels_[i - 1].width;
  return left;
}

int StatusBar::PanelAt(int x) const {
  int left = 0;
  for (int i = 1; i <= PanelCount(); ++i) {
    const int w = panels_[i - 1].width;
    // Each panel covers [left, left + width). With the widths above, x = 200 is panel 2, and a
    // negative x or an x past the last panel gives 0.
    if (x >= left && x < left + w) return i;
    left += w;
  }
  return 0;
}

QString StatusBar::ToolTip(int panel) const {
  const auto it = toolTips_.find(panel);
  return it == toolTips_.end() ? QString() : it->second;
}

void StatusBar::SetToolTip(int panel, const QString& text) {
  if (!Valid(panel)) return;
  // An empty text removes the entry, so ToolTip then returns an empty string.
  if (text.isEmpty()) {
    toolTips_.erase(panel);
  } else {
    toolTips_[panel] = text;
  }
}

bool StatusBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTip(PanelAt(help->pos().x()));
    // Where no panel has a tip, any tip still showing is hidden. True is returned in both cases,
    // so QWidget's own tooltip handling never runs.
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  int left = 0;
  for (const Panel& panel : panels_) {
    // The frame is inset one pixel on every side. A panel 2 pixels wide or less draws nothing but
    // still takes its room.
    const QRect r(left + 1, 1, panel.width - 2, height() - 2);
    if (panel.width > 2) {
      // Mid is used for the top and left edges and Light for the bottom and right, which gives
      // each panel a sunken look.
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      p.setPen(palette().color(QPalette::WindowText));
      // The text is inset 4 pixels on the left and 2 on the right. Together with the frame pixels,
      // this is the room that kPanelTextRoom counts.
      p.drawText(r.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, panel.text);
    }
    left += panel.width;
  }
}

void StatusBar::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The pressed panel is remembered so that the release can be checked against it.
  pressedPanel_ = PanelAt(at.x());
  emit mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void StatusBar::mouseReleaseEvent(QMouseEvent* event) {
  const int panel = PanelAt(event->position().toPoint().x());
  // The panel is reset after every release, so a release with no press on a panel never counts as
  // a click.
  if (panel != 0 && panel == pressedPanel_) emit panelClick(panel);
  pressedPanel_ = 0;
}

}  // namespace play
