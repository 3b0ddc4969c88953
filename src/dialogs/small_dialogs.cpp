/*
 * Builds the small fixed-size dialogs: match set-up, speed settings and About. Every control is
 * placed in twips converted to pixels. All three share keyboard handling through UseDialogKeys.
 * FrmMatch checks the typed target before setting MatchOn and reports the result through finished
 * when it closes. FrmSpeed writes each slider change straight into the player settings and writes
 * the player record on close. FrmAbout shows version and legal text and reacts to presses on its
 * icon. The animation-scale helpers map slider positions to speeds and back.
 */
#include "dialogs/small_dialogs.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "media/folders.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/version.h"
#include "play/faces/menu_windows.h"
#include "play/records/player.h"
#include "play/records/score_record.h"
#include "play/records/score_records.h"
#include "play/state/pause.h"

namespace dialogs {

namespace {

int Px(int twips) { return platform::TwipsToPixels(twips); }
constexpr char kMatchTitle[] = "Match Points";

// Geometry is given in twips; the label is word-wrapped, aligned top-left and owned by parent.
QLabel* NewLabel(const QString& text, QWidget* parent, const QRect& twips) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return label;
}

// A key filter for a dialog: Return or Enter presses a button, Escape presses the cancel button,
// and every other key passes through.
class DialogKeys : public QObject {
 public:
  DialogKeys(QWidget& window, QPushButton* defaultButton, QPushButton* cancelButton)
      : QObject(&window), window_(window), default_(defaultButton), cancel_(cancelButton) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so that keypad Enter counts as a plain Enter; any other modifier
    // lets the key pass through.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    QPushButton* button = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter presses the focused push button when it is visible and enabled; otherwise it presses
      // the default button.
      auto* focused = qobject_cast<QPushButton*>(window_.focusWidget());
      button = focused && focused->isVisible() && focused->isEnabled() ? focused : default_.data();
    } else if (key->key() == Qt::Key_Escape) {
      button = cancel_.data();
    } else {
      return false;
    }
    // The key is consumed even when no button can be clicked, so Enter and Escape never reach the
    // window's own handlers.
    if (button && button->isVisible() && button->isEnabled()) button->click();
    return true;
  }

 private:
  QWidget& window_;
  // QPointer turns a button deleted before the window into null instead of a dangling pointer.
  QPointer<QPushButton> default_, cancel_;
};

}  // namespace

void UseDialogKeys(QWidget& window, QPushButton* defaultButton, QPushButton* cancelButton) {
  if (defaultButton) defaultButton->setDefault(true);
  // The filter is parented to the window and is deleted along with it.
  window.installEventFilter(new DialogKeys(window, defaultButton, cancelButton));
}

// ---- Match set-up ----

MatchPointsResult CheckMatchPoints(const QString& text) {
  MatchPointsResult r;
  // The typed value is rounded to the nearest whole number before it is checked.
  const double v = std::round(vb::Val(text));
  // The value is stored only if it fits in int16. The range check runs separately on the
  // unrounded-to-int16 double, so a huge entry is reported as TooHigh with nothing stored.
  if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max())
    r.stored = static_cast<std::int16_t>(v);
  if (v < play::kLowestMatchTarget)
    r.check = MatchPointsCheck::TooLow;
  else if (v > play::kHighestMatchTarget)
    r.check = MatchPointsCheck::TooHigh;
  else
    r.check = MatchPointsCheck::Accepted;
  return r;
}

FrmMatch::FrmMatch(play::ScoreState& scores, platform::UiService& ui, const QWidget& table, QWidget* parent)
    : QWidget(parent, Qt::Dialog), scores_(scores), ui_(ui) {
  setObjectName("frmMatch");
  setWindowTitle("Match Setup");
  setFixedSize(Px(5400), Px(3900));
  lblMatch = NewLabel(
      "To set up a Match, enter the number of points that you would like to play to.\r\n\r\nThe absolute minimum "
      "score that a single game could have is 31 points (30 for the win plus points added for cards remaining in "
      "your opponent's Stock, Waste and Reserve).\r\n\r\nThe first player to reach the number of points set would "
      "win the Match.",
      this, {240, 120, 4900, 2400});
  lblpoints = NewLabel("Points", this, {1500, 2700, 900, 300});
  txtPoints = new QLineEdit(this);
  txtPoints->setObjectName("txtPoints");
  txtPoints->setGeometry(Px(2400), Px(2640), Px(1200), Px(360));
  txtPoints->installEventFilter(this);
  cmdStart = new QPushButton("Start Match", this);
  cmdStart->setObjectName("cmdStart");
  cmdStart->setGeometry(Px(3000), Px(3240), Px(1500), Px(420));
  cmdCancel = new QPushButton("Cancel Match", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setGeometry(Px(900), Px(3240), Px(1500), Px(420));
  connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  UseDialogKeys(*this, cmdStart, cmdCancel);

  // The dialog is placed 200 twips in from the top-left of the table's frame.
  const QRect main = table.frameGeometry();
  move(main.left() + Px(200), main.top() + Px(200));
  play::ScoreState& sc = scores_;
  // A stored target outside the allowed range is replaced by the default before it is shown.
  if (sc.MatchPoints < play::kLowestMatchTarget || sc.MatchPoints > play::kHighestMatchTarget)
    sc.MatchPoints = play::kDefaultMatchTarget;
  txtPoints->setText(vb::Str(static_cast<int>(sc.MatchPoints)));
}

void FrmMatch::cmdStart_Click() {
  play::ScoreState& sc = scores_;
  const MatchPointsResult r = CheckMatchPoints(txtPoints->text());
  // The rounded value goes into MatchPoints whenever it fits in int16, including when it is then
  // rejected.
  if (r.stored) sc.MatchPoints = *r.stored;
  if (r.check != MatchPointsCheck::Accepted) {
    ui_.MsgBox(r.check == MatchPointsCheck::TooLow ? kMatchTooLowText : kMatchTooHighText,
               platform::vbOKOnly | platform::vbInformation, kMatchTitle);
    txtPoints->setText("100");
    return;
  }
  // Only an accepted value turns the match on.
  sc.MatchOn = true;
  close();
}

void FrmMatch::cmdCancel_Click() {
  scores_.MatchOn = false;
  close();
}

// finished carries MatchOn as it stands. Cancel gives false; closing from the title bar leaves
// MatchOn unchanged.
void FrmMatch::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit finished(scores_.MatchOn);
}

bool FrmMatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtPoints && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Control characters (below 32, and DEL) pass through so that editing keys work. Any other
    // non-digit, such as '-' or '.', raises the box and its key is eaten.
    if (!typed.isEmpty() && typed.at(0).unicode() > 31 && typed.at(0) != QChar(127) && !typed.at(0).isDigit()) {
      ui_.MsgBox("Enter a number", platform::vbOKOnly | platform::vbInformation, kMatchTitle);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Speed settings ----

namespace {

// The animation scale: its first positions one by one, then the same step
// from each to the next up to the slowest speed.
constexpr std::int16_t kScaleStart[] = {play::kMinAnimSpeed, 10, 20, 45, 70, 95, 120};
// kSteppedFrom is 6, the index of the last listed position (120); from there each further position
// adds kScaleStep.
constexpr int kSteppedFrom = static_cast<int>(std::size(kScaleStart)) - 1;
constexpr int kScaleStep = 30;
constexpr int kSlowestPosition = kSteppedFrom + (play::kMaxAnimSpeed - kScaleStart[kSteppedFrom]) / kScaleStep;
// A speed not set (0) opens the window at this position, and is played with its speed.
constexpr int kUnsetSpeedPosition = 5;

}  // namespace

// The position is clamped first. Positions 0..6 come from the table; beyond that each step adds
// 30, so position 8 gives 180.
std::int16_t AnimSpeedForPosition(int position) {
  position = std::clamp(position, 0, kSlowestPosition);
  if (position <= kSteppedFrom) return kScaleStart[position];
  return static_cast<std::int16_t>(kScaleStart[kSteppedFrom] + kScaleStep * (position - kSteppedFrom));
}

// Returns the highest position whose speed does not exceed speed. A speed of 50 gives 3 (45, since
// the next position is 70), and 150 gives 7. Any speed below the second position maps to 0, and a
// negative speed gives -1.
int PositionForAnimSpeed(int speed) {
  if (speed < 0) return -1;
  int position = 0;
  while (position < kSlowestPosition && speed >= AnimSpeedForPosition(position + 1)) ++position;
  return position;
}

// Levels 1 to 6 have names; any other level gives an empty string.
QString ThinkLevelName(int level) {
  static const char* kNames[] = {"", "slow", "human", "quick", "rabbit", "blink", "light"};
  return level >= 1 && level <= 6 ? QString(kNames[level]) : QString();
}

FrmSpeed::FrmSpeed(play::PlayerSettings& player, play::PlayerChanges& changes, const QWidget& table, QWidget* parent)
    : QWidget(parent, Qt::Dialog), player_(player), changes_(changes) {
  setObjectName("frmSpeed");
  setWindowTitle("Speed Settings");
  setFixedSize(Px(4200), Px(3600));
  const QString tip = "Not responsible for games played at the speed of light";
  NewLabel("Thinking Speed", this, {240, 120, 3600, 300});
  HScrollThink = new QScrollBar(Qt::Horizontal, this);
  HScrollThink->setGeometry(Px(240), Px(480), Px(2400), Px(300));
  HScrollThink->setRange(play::kMinThinkLevel, play::kMaxThinkLevel);
  HScrollThink->setPageStep(1);
  lblThink = NewLabel(QString(), this, {2880, 480, 1100, 300});
  lblThink->setToolTip(tip);
  NewLabel("Card Animation Speed", this, {240, 1080, 3600, 300});
  NewLabel("Faster", this, {900, 1440, 900, 300});
  NewLabel("Slower", this, {900, 2580, 900, 300});
  VScrollSpeed = new QScrollBar(Qt::Vertical, this);
  VScrollSpeed->setGeometry(Px(360), Px(1440), Px(300), Px(1440));
  VScrollSpeed->setRange(0, kSlowestPosition);
  VScrollSpeed->setPageStep(1);
  lblAni = NewLabel(QString(), this, {1900, 2000, 800, 300});
  cmdClose = new QPushButton("&Done", this);
  cmdClose->setGeometry(Px(2700), Px(2940), Px(1200), Px(420));
  cmdClose->setToolTip(tip);
  connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
  // Done is the window's only button: Enter and Esc both press it.
  UseDialogKeys(*this, cmdClose, cmdClose);

  const QRect main = table.frameGeometry();
  // The dialog is offset from the table's frame by its own width and height.
  move(main.left() + width(), main.top() + height());

  // Setting the bars at load runs their change handlers, as a move would.
  connect(HScrollThink, &QScrollBar::valueChanged, this, [this] { HScrollThink_Change(); });
  connect(VScrollSpeed, &QScrollBar::valueChanged, this, [this] { VScrollSpeed_Change(); });
  play::PlayerSettings& p = player_;
  // setValue emits valueChanged only when the value changes. A level equal to the bar's minimum
  // therefore runs no handler, which is why the label is set directly on the next line.
  HScrollThink->setValue(play::CheckedThinkLevel(p.Player.ThinkLevel));
  lblThink->setText(ThinkLevelName(HScrollThink->value()));
  // An unset speed becomes the speed at position 5, which is 95.
  if (p.AnimSpeed == 0) p.AnimSpeed = AnimSpeedForPosition(kUnsetSpeedPosition);
  const int position = PositionForAnimSpeed(p.AnimSpeed);
  // Only a negative speed gives -1, and the bar then stays at 0. lblAni is set directly because
  // setting a bar that is already at 0 emits nothing.
  if (position >= 0) VScrollSpeed->setValue(position);
  lblAni->setText(vb::Str(VScrollSpeed->value()));
}

void FrmSpeed::HScrollThink_Change() {
  play::PlayerSettings& p = player_;
  const auto level = static_cast<std::int16_t>(HScrollThink->value());
  // ThinkDelay is derived from the level through SpeedFactor, so the two always change together.
  p.ThinkDelay = play::SpeedFactor(level);
  p.Player.ThinkLevel = level;
  lblThink->setText(ThinkLevelName(level));
  changes_.PlayerSettingsChanged();
}

void FrmSpeed::VScrollSpeed_Change() {
  // The label shows the slider position, not the speed.
  player_.AnimSpeed = AnimSpeedForPosition(VScrollSpeed->value());
  lblAni->setText(vb::Str(VScrollSpeed->value()));
  changes_.PlayerSettingsChanged();
}

void FrmSpeed::closeEvent(QCloseEvent* event) {
  // The player record is written before the base close handling runs.
  changes_.WritePlayerRecord();
  QWidget::closeEvent(event);
}

// ---- About ----

QString AboutVersionText(int major, int minor, int revision) {
  // The three numbers are joined with dots after "Version ", and the text ends with CR LF.
  return "Version " + vb::Str(major) + "." + vb::Str(minor) + "." + vb::Str(revision) + vb::kCrLf;
}

// Every mouse press is passed on with its button, whichever button it is.
void AboutIcon::mousePressEvent(QMouseEvent* event) { emit pressed(event->button()); }

FrmAbout::FrmAbout(const QImage& icon, platform::SoundChannel& sound, const QString& dataPath, QWidget* parent)
    : QWidget(parent, Qt::Dialog), sound_(sound), dataPath_(dataPath) {
  setObjectName("frmAbout");
  setWindowTitle("About Marrowdale");
  setFixedSize(Px(6300), Px(4200));
  picIcon = new AboutIcon(this);
  // The icon is 32 by 32 pixels; only its position is in twips.
  picIcon->setGeometry(Px(240), Px(240), 32, 32);
  picIcon->setPixmap(QPixmap::fromImage(icon));
  QFont titleFont = font();
  titleFont.setPointSize(14);
  titleFont.setBold(true);
  lblTitle = NewLabel(QString::fromUtf8("Marrowdale\u2122") + vb::kCrLf, this, {1080, 160, 4600, 480});
  lblTitle->setFont(titleFont);
  lblVersion = NewLabel(AboutVersionText(platform::kVersionMajor, platform::kVersionMinor, platform::kVersionRevision),
                        this, {1080, 640, 4600, 300});
  lblDescription =
      NewLabel(QString::fromLatin1(platform::kLegalNotice) + QString::fromUtf8("\r\nCard Games by Brackwell\u2122"),
               this, {1080, 1000, 4900, 900});
  LblSite = NewLabel(QString("Marrowdale Site: ") + platform::kNoWebSiteText, this, {1080, 1950, 4900, 300});
  lblDis = NewLabel(" Warning: Another Highly addictive game from Brackwell.\r\n\r\n", this, {1080, 2300, 4900, 600});
  lblEmail = NewLabel("Email: none", this, {1080, 2900, 4600, 300});
  credit = NewLabel(QString(), this, {240, 3250, 4000, 900});
  credit->hide();
  cmdOK = new QPushButton("OK", this);
  cmdOK->setGeometry(Px(4500), Px(3600), Px(1200), Px(420));
  connect(cmdOK, &QPushButton::clicked, this, [this] { close(); });
  UseDialogKeys(*this, cmdOK, cmdOK);
  // Every press goes to MouseDown; a left press also counts as a click, so it acts on press rather
  // than on release.
  connect(picIcon, &AboutIcon::pressed, this, [this](Qt::MouseButton b) {
    picIcon_MouseDown(b);
    if (b == Qt::LeftButton) picIcon_Click();
  });
  // The dialog is centred on the primary screen's available area; with no screen it keeps its
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
}

// Plays the file "~119.tmp" from dataPath_ on the given sound channel.
void FrmAbout::picIcon_Click() { sound_.Play(dataPath_ + "~119.tmp"); }

// A right press shows the credit; any other press hides it again.
void FrmAbout::picIcon_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) {
    credit->setText("Special thanks to:\r\n\r\nthe players who tried every tune of the intro music.");
    credit->show();
  } else {
    credit->hide();
  }
}

}  // namespace dialogs
