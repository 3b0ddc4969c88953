/*
 * A frameless tool window for chatting beside the table window. The constructor builds a caption
 * strip, a read-only log with an avatar box, numbered quick-chat buttons, an input line that can
 * carry a chosen icon, and hidden sound and icon lists over the log. It then scales everything to
 * the screen, fixes the avatar box and places the window through ChatPlacement. Clicks on pictures
 * and presses on the caption reach the code through eventFilter. The log holds plain breaks while
 * callers exchange CR LF text. Quick-chat texts are read from a record file at construction and
 * written back in the destructor.
 */
#include "net/frm_chat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QWindow>
#include <algorithm>
#include <tuple>

#include "net/opponents_file.h"
#include "platform/recordfile.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "table/backgrounds.h"
#include "table/table_pictures.h"

namespace net {

namespace {

// The log keeps the program's CR LF line ends; the view shows plain breaks.
QString ForView(QString text) { return text.replace(vb::kCrLf, QStringLiteral("\n")); }

// The window as drawn for a 12000-twip screen, in pixels; opening scales it
// to the screen.
constexpr int kDesignW = 330;
constexpr int kDesignH = 290;
// Point size of the window's font at the design size; ScaleForm works from the window as built at
// this size.
constexpr double kDesignPointSize = 7.5;
constexpr int kMargin = 5;
constexpr int kGap = 3;
constexpr int kStrip = 20;
constexpr int kStripButtonW = 22;
// The log starts just below the caption strip of kStrip pixels.
constexpr int kLogTop = 22;
constexpr int kLogH = 150;
constexpr int kAvatarBoxW = 84;
constexpr int kListW = 150;
// The first row of quick-chat buttons sits 5 pixels below the log's bottom at 22 + 150 = 172.
constexpr int kButtonsTop = 177;
constexpr int kButtonW = 62;
constexpr int kButtonH = 18;
constexpr int kButtonStepX = 64;
constexpr int kButtonStepY = 20;
constexpr int kInputTop = 259;
constexpr int kInputH = 24;
constexpr int kSendW = 56;
// Screen widths, in twips, below which the window shrinks and above which
// it grows with the screen; between them the log gives up 200 twips.
constexpr int kNarrowScreen = 10000;
constexpr int kWideScreen = 12000;
// FitToScreen divides this by the twips per pixel; at 15 twips per pixel the log loses 200 / 15 =
// 13 pixels, in integer division.
constexpr int kMiddlingLogNarrowing = 200;
constexpr int kPlacementStep = 4;    // pixels between the places tried for the window
constexpr int kSmallerOpenings = 2;  // the smaller sizes the window may open in where nothing is clear

// The button is made at x 0; ArrangeChatButtons later moves it in from the right edge. With y 1
// and height kStrip - 2 it leaves a pixel above and below inside the strip, and NoFocus keeps
// keyboard focus where it was when it is clicked.
QPushButton* StripButton(QWidget* parent, const QString& text, const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(tip);
  b->setGeometry(0, 1, kStripButtonW, kStrip - 2);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A picture that fails to load gives the pointing hand, so the cursor is never blank; the hot spot
// is in the picture's pixels.
QCursor CursorFrom(const QString& path, int hotX, int hotY) {
  const QPixmap picture(path);
  return picture.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(picture, hotX, hotY);
}

// Accepts only a name with no folder part: empty names, names with a leading dot (which covers "."
// and ".."), names with a slash, and any name QFileInfo would reduce to something else are
// refused.
bool BareFileName(const QString& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && QFileInfo(name).fileName() == name;
}

}  // namespace

// A name within kAvatarNameLimit comes back unchanged. A longer one keeps its extension and has
// its stem cut so the whole fits; while that name exists in the folder, "~1", "~2" and so on go
// before the extension, the stem giving up room for the tag.
QString AvatarImportName(const QString& folder, const QString& fileName) {
  if (fileName.size() <= kAvatarNameLimit) return fileName;
  const int dot = fileName.lastIndexOf('.');
  QString ext = dot > 0 ? fileName.mid(dot) : QString();
  // An extension that leaves no room for a name is dropped; pictures are
  // recognised by their contents.
  if (ext.size() > kAvatarNameLimit / 2) ext.clear();
  // With the extension dropped, the whole name, dot included, is the stem and counts against the
  // limit.
  const QString stem = dot > 0 && !ext.isEmpty() ? fileName.left(dot) : fileName;
  const QDir dir(folder);
  // For example, with ".png" the stem keeps kAvatarNameLimit - 4 characters; if that name is
  // taken, the next try keeps kAvatarNameLimit - 6 and adds "~1.png".
  QString name = stem.left(kAvatarNameLimit - ext.size()) + ext;
  for (int i = 1; dir.exists(name) && i < 100000; ++i) {
    const QString tag = "~" + QString::number(i);
    name = stem.left(kAvatarNameLimit - ext.size() - tag.size()) + tag + ext;
  }
  return name;
}

// First tries the spot just right of the play window, level with its top, and takes it if the
// whole chat window lies inside the work area. Otherwise it scans the work area in kPlacementStep
// pixel steps and keeps the place that covers the fewest pile pixels, then the fewest line pixels,
// then lies nearest the wanted corner.
ChatPlace ChatPlacement(const QRect& playWindow, QSize chat, const QRect& workArea, const ChatSights& sights) {
  const QPoint beside(playWindow.x() + playWindow.width(), playWindow.y());
  if (workArea.contains(QRect(beside, chat))) return {beside};
  // Total overlap area in pixels of a place with the given rectangles; 64-bit because the sum of
  // many large overlaps can pass the int range.
  const auto covered = [](const QRect& place, const std::vector<QRect>& rects) {
    std::int64_t cover = 0;
    for (const QRect& r : rects) {
      const QRect common = place.intersected(r);
      if (!common.isEmpty()) cover += std::int64_t(common.width()) * common.height();
    }
    return cover;
  };
  // The chat window's right edge flush with the play window's right edge: a play window at x 100
  // and 800 wide has right() 899, so for a chat 330 wide this is x 900 - 330 = 570.
  const QPoint wanted(playWindow.right() + 1 - chat.width(), playWindow.y());
  // Clamped so a chat window wider than the work area still gets one column at the left edge. With
  // a work area 1920 wide and a chat 330 wide this is 1590, and x runs 0, 4, ... 1588, then 1590,
  // so the last column is always tried.
  const int maxX = std::max(workArea.left(), workArea.right() + 1 - chat.width());
  const int maxY = std::max(workArea.top(), workArea.bottom() + 1 - chat.height());
  ChatPlace best;
  // -1 marks that no place has been taken yet, so the first place scanned is always taken.
  std::int64_t bestDistance = -1;
  for (int y = workArea.top();; y = std::min(y + kPlacementStep, maxY)) {
    for (int x = workArea.left();; x = std::min(x + kPlacementStep, maxX)) {
      const QRect place(QPoint(x, y), chat);
      const ChatPlace here{place.topLeft(), covered(place, sights.piles), covered(place, sights.lines)};
      const std::int64_t distance =
          std::int64_t(x - wanted.x()) * (x - wanted.x()) + std::int64_t(y - wanted.y()) * (y - wanted.y());
      const auto rank = [](const ChatPlace& p, std::int64_t d) {
        return std::tuple(p.pilesCovered, p.linesCovered, d);
      };
      // The tuple compares piles before lines before distance, so any cut in pile cover beats
      // every line and distance gain. The strict < keeps the earlier place on a tie, which is the
      // higher one and then the one further left.
      if (bestDistance < 0 || rank(here, distance) < rank(best, bestDistance)) {
        best = here;
        bestDistance = distance;
      }
      if (x == maxX) break;
    }
    if (y == maxY) break;
  }
  return best;
}

// Reports a position only when the window now stands somewhere other than where PlaceOverTable put
// it.
std::optional<QPoint> FrmChat::MovedTo() const {
  if (pos() == openedAt_) return std::nullopt;
  return pos();
}

// The order of steps matters: the builders lay out at design size, FitToScreen scales, the avatar
// box is then fixed from the scaled width, ArrangeChatButtons needs that box, and placing comes
// last because it works from the final size.
FrmChat::FrmChat(FrmChatParts parts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), parts_(std::move(parts)) {
  setWindowTitle(kChatCaption);
  setObjectName("frmChat");
  // Closing only hides the window, so the object, and the quick-chat texts saved in its
  // destructor, live until the owner deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QFont design = font();
  design.setPointSizeF(kDesignPointSize);
  setFont(design);
  resize(kDesignW, kDesignH);

  BuildTopStrip();
  BuildLogAndAvatar();
  BuildQuickChatButtons();
  BuildInputLine();
  BuildPickLists();

  FitToScreen();
  // The avatar keeps the box it gets now when the window changes size.
  const int boxW = qRound(double(kAvatarBoxW) * width() / kDesignW) + logNarrowing_;
  // The box is at most 5/4 as tall as it is wide and never taller than the log: at width 330 with
  // 13 pixels of log narrowing, boxW is 84 + 13 = 97 and the height is min(150, 121) = 121.
  avatarBox_ = QRect(0, 0, boxW, qMin(txtLog->height(), boxW * 5 / 4));
  ArrangeChatButtons();
  LoadQuickChat();
  QPalette strip = lblChat->palette();
  const std::uint32_t c = parts_.FontColor;
  // The colour is packed with red in the low byte, then green, then blue, so 0x0000FF is pure red.
  strip.setColor(QPalette::WindowText, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  lblChat->setPalette(strip);
  table::PlaceFormLines(*this, lines_, parts_.screen.TwipsPerPixel());
  GetSoundList();
  GetIconList();
  // ScaleAvatar fits the picture into avatarBox_, so the box must already be set here.
  if (parts_.showDefaultAvatar) ScaleAvatar(kDefaultAvatar);
  PlaceSlap();
  PlaceOverTable(parent);
}

// The caption strip: the title, help, the text size, icon, sound, window
// size and keep-on-top buttons.
void FrmChat::BuildTopStrip() {
  // Index 0 is the pinned icon and 1 the pulled-out one; cmdOnTop_Click picks between them with
  // PinToggle.
  imgPin = {QIcon(PicturePath("chat-pin-in.png")), QIcon(PicturePath("chat-pin-out.png"))};
  imgMouse = {CursorFrom(PicturePath("chat-cursor-avatar.png"), 10, 3),
              CursorFrom(PicturePath("chat-cursor-slap.png"), 12, 2)};

  lblChat = new QLabel(QStringLiteral(" ") + kChatCaption, this);
  lblChat->setGeometry(0, 0, kDesignW / 2, kStrip);
  QFont bold = lblChat->font();
  bold.setBold(true);
  lblChat->setFont(bold);
  // The window has no frame, so a press on the title is caught here to start a system move.
  lblChat->installEventFilter(this);
  imgHelp = new QLabel(this);
  imgHelp->setPixmap(QPixmap(PicturePath("chat-help.png")));
  imgHelp->setScaledContents(true);
  imgHelp->setGeometry(0, 1, kStrip - 2, kStrip - 2);
  imgHelp->setToolTip(QStringLiteral("Help"));
  imgHelp->setCursor(Qt::PointingHandCursor);
  imgHelp->installEventFilter(this);
  cmdText[0] = StripButton(this, "A+", "Larger text");
  cmdText[1] = StripButton(this, "A-", "Smaller text");
  cmdIcon = StripButton(this, ":)", "Icons");
  cmdShowSounds = StripButton(this, "\u266A", "Sounds");
  cmdSize = StripButton(this, "\u25A3", "Window size");
  cmdOnTop = StripButton(this, QString(), "Keep on top");
  // Pulled out: the window keeps above the table only, until pinned.
  cmdOnTop->setIcon(imgPin[1]);
  // True means the next click of the keep-on-top button pins the window.
  PinToggle = true;
  connect(cmdText[0], &QPushButton::clicked, this, [this] { cmdText_Click(0); });
  connect(cmdText[1], &QPushButton::clicked, this, [this] { cmdText_Click(1); });
  // The icon and sound lists share one place over the log; showing one hides the other.
  connect(cmdIcon, &QPushButton::clicked, this, [this] {
    LstWavs->hide();
    LstIcons->show();
    LstIcons->raise();
    LstIcons->setFocus();
  });
  connect(cmdShowSounds, &QPushButton::clicked, this, [this] {
    LstIcons->hide();
    LstWavs->show();
    LstWavs->raise();
    LstWavs->setFocus();
  });
  connect(cmdSize, &QPushButton::clicked, this, &FrmChat::cmdSize_Click);
  connect(cmdOnTop, &QPushButton::clicked, this, &FrmChat::cmdOnTop_Click);
}

void FrmChat::BuildLogAndAvatar() {
  txtLog = new QPlainTextEdit(this);
  txtLog->setReadOnly(true);
  // The log's width leaves room for the avatar box to its right: 330 - 10 - 3 - 84 = 233 pixels at
  // design size.
  txtLog->setGeometry(kMargin, kLogTop, kDesignW - 2 * kMargin - kGap - kAvatarBoxW, kLogH);

  ImgAvatar = new QLabel(this);
  ImgAvatar->setObjectName("imgAvatar");  // keeps its size when the window is scaled
  ImgAvatar->setCursor(imgMouse[0]);
  ImgAvatar->setToolTip(
      QStringLiteral("Click: slap!  Right-click: choose a picture.  Ctrl+click: the default picture."));
  // Clicks on the avatar are told apart in eventFilter and ImgAvatar_MouseUp: plain, right and
  // Ctrl clicks.
  ImgAvatar->installEventFilter(this);
  imgSlap = new QLabel(this);
  imgSlap->setPixmap(QPixmap(PicturePath("chat-slap.png")));
  imgSlap->setScaledContents(true);
  imgSlap->setCursor(imgMouse[1]);
  imgSlap->installEventFilter(this);
  // The slap picture stays hidden until AvatarSlap shows it; clicking it hides it again.
  imgSlap->hide();
}

void FrmChat::BuildQuickChatButtons() {
  // Buttons are numbered from 1 and indexed by that number in CmdChat and QuickChatTexts. They
  // stand five to a row, so button 7 is in column 1 of row 1, at x 5 + 64 = 69 and y 177 + 20 =
  // 197.
  for (int i = 1; i <= kQuickChatButtons; ++i) {
    auto* b = new QPushButton(QString::number(i), this);
    b->setGeometry(kMargin + ((i - 1) % 5) * kButtonStepX, kButtonsTop + ((i - 1) / 5) * kButtonStepY, kButtonW,
                   kButtonH);
    // A right-click raises customContextMenuRequested, which opens the edit line for that button's
    // text.
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QPushButton::clicked, this, [this, i] { CmdChat_Click(i); });
    connect(b, &QPushButton::customContextMenuRequested, this, [this, i] { CmdChat_RightClick(i); });
    CmdChat[i] = b;
  }
  // One hidden edit line serves every button; CmdChat_RightClick moves it near the button, and
  // Enter stores its text.
  txtbutton = new QLineEdit(this);
  txtbutton->hide();
  connect(txtbutton, &QLineEdit::returnPressed, this, &FrmChat::txtbutton_Enter);
}

void FrmChat::BuildInputLine() {
  // The input frame holds the chosen icon and the input line; they lie over
  // it as the window's own controls, so that scaling reaches them.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  frame->setAutoFillBackground(true);
  frame->setBackgroundRole(QPalette::Base);
  picInput = frame;
  // The frame is 330 - 10 - 3 - 56 = 261 pixels wide at design size, leaving room for Send at the
  // right.
  picInput->setGeometry(kMargin, kInputTop, kDesignW - 2 * kMargin - kGap - kSendW, kInputH);
  imgIcon = new QLabel(this);
  imgIcon->setScaledContents(true);
  imgIcon->hide();
  txtInput = new QLineEdit(this);
  // Without its own frame the line blends into the sunken input frame it lies over.
  txtInput->setFrame(false);
  txtInput->setMaxLength(kChatInputLimit);
  txtInput->installEventFilter(this);
  cmdSend = new QPushButton(QStringLiteral("Send"), this);
  cmdSend->setGeometry(kDesignW - kMargin - kSendW, kInputTop, kSendW, kInputH);
  // Send starts disabled, and the returnPressed handler below checks it, so Enter never sends
  // while Send could not.
  cmdSend->setEnabled(false);
  // Lays out the icon and input line over the frame for the first time and clears IconChosen.
  IconShow(false);
  connect(cmdSend, &QPushButton::clicked, this, &FrmChat::sendClicked);
  connect(txtInput, &QLineEdit::returnPressed, this, [this] {
    if (cmdSend->isEnabled()) emit sendClicked();
  });
}

// The lists of sounds and icons to send, shown over the log when asked for.
void FrmChat::BuildPickLists() {
  LstWavs = new QListWidget(this);
  // Made at x 0; ArrangeChatButtons moves both lists to the right edge and gives them the log's
  // height.
  LstWavs->setGeometry(0, kLogTop, kListW, kLogH);
  LstWavs->hide();
  // The filter catches the Delete key to remove the selected sound.
  LstWavs->installEventFilter(this);
  LstIcons = new QListWidget(this);
  LstIcons->setGeometry(0, kLogTop, kListW, kLogH);
  LstIcons->hide();
  connect(LstWavs, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { LstWavs_Click(LstWavs->row(item)); });
  connect(LstIcons, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { LstIcons_Click(LstIcons->row(item)); });
}

// The window opens where the player put it last, else where it hides
// nothing of the table, in its smaller size where only that finds room, and
// with the table's lines moved aside where even that does not; a
// dialog of the game stands above it, and other programs' windows may too.
void FrmChat::PlaceOverTable(const QWidget* table) {
  const platform::ScreenMetrics& s = parts_.screen;
  const QRect workArea(s.availLeft, s.availTop, s.availWidth, s.availHeight);
  // A saved place is used when any part of the window there lies inside the work area.
  if (parts_.place && workArea.intersects(QRect(*parts_.place, size()))) {
    move(*parts_.place);
  } else if (table) {
    // The table supplies the screen rectangles of its piles and lines to keep in view, when it
    // offers them.
    ChatSights sights = parts_.tableInSight ? parts_.tableInSight() : ChatSights{};
    const auto placeFor = [&] { return ChatPlacement(table->frameGeometry(), size(), workArea, sights); };
    ChatPlace place = placeFor();
    // Where the window finds no clear place, it opens smaller: once as its
    // size button makes it, and once more, the button bringing it back.
    for (int step = 0; step < kSmallerOpenings && !place.Clear(); ++step) {
      if (step == 0) {
        cmdSize_Click();
      } else {
        scaling_.ScaleForm(*this, table::kScaleToggle, table::kSizeSmaller, 0, 0);
        LayoutInput();
        ArrangeChatButtons();
        table::PlaceFormLines(*this, lines_, parts_.screen.TwipsPerPixel());
      }
      place = placeFor();
    }
    // Still nowhere clear: the table's lines make room, where that clears a
    // place.
    if (!place.Clear() && parts_.linesAside) {
      // Asks the table to move its lines aside; the rectangles it returns then take the place of
      // the old ones.
      sights = parts_.linesAside(true);
      const ChatPlace aside = placeFor();
      if (aside.Clear()) {
        place = aside;
      } else {
        // Moving the lines cleared nothing, so they go back and the best unclear place already
        // found is used.
        parts_.linesAside(false);
      }
    }
    move(place.at);
  }
  // MovedTo compares the current position with this one.
  openedAt_ = pos();
}

void FrmChat::FitToScreen() {
  const int screenWidth = parts_.screen.WidthTwips();
  // A narrow screen gets the same smaller step the size button gives; a wide one is scaled to fit
  // the screen.
  if (screenWidth < kNarrowScreen) {
    scaling_.ScaleForm(*this, table::kScaleToggle, table::kSizeSmaller, 0, 0);
  } else if (screenWidth > kWideScreen) {
    scaling_.ScaleForm(*this, table::kScaleFitScreen, 0, screenWidth, parts_.screen.HeightTwips());
  } else {
    // Between the two widths only the log narrows; the constructor adds this amount to the avatar
    // box width, and ArrangeChatButtons takes it from the log.
    logNarrowing_ = kMiddlingLogNarrowing / parts_.screen.TwipsPerPixel();
  }
  LayoutInput();
}

// The title strip's controls from the right edge, the log and the avatar's
// box beside it, and the lists over the log's right part.
void FrmChat::ArrangeChatButtons() {
  // The scale of the window against its design width. At width 660 the unit is 2, the margin 10
  // and the gap max(1, round(3)) = 3.
  const double unit = double(width()) / kDesignW;
  const int margin = qRound(kMargin * unit), gap = qMax(1, qRound(kGap * unit / 2));
  int x = width() - margin;
  // The strip controls are placed right to left in this order, each a gap apart; the title label
  // gets whatever is left at the left.
  for (QWidget* w :
       {static_cast<QWidget*>(cmdOnTop), static_cast<QWidget*>(cmdSize), static_cast<QWidget*>(cmdShowSounds),
        static_cast<QWidget*>(cmdIcon), static_cast<QWidget*>(cmdText[1]), static_cast<QWidget*>(cmdText[0]),
        static_cast<QWidget*>(imgHelp)}) {
    x -= w->width();
    w->move(x, w->y());
    x -= gap;
  }
  lblChat->setGeometry(0, 0, qMax(0, x), lblChat->height());
  const int boxLeft = width() - margin - avatarBox_.width();
  // The log fills up to the avatar box but stays at least 40 pixels wide.
  txtLog->setGeometry(margin, txtLog->y(), qMax(40, boxLeft - qRound(kGap * unit) - margin), txtLog->height());
  avatarBox_.moveTo(boxLeft, txtLog->y());
  for (QListWidget* list : {LstWavs, LstIcons})
    list->setGeometry(width() - margin - list->width(), txtLog->y(), list->width(), txtLog->height());
  // The avatar keeps its size; it moves with its box.
  if (!ImgAvatar->pixmap().isNull())
    ImgAvatar->move(avatarBox_.x() + (avatarBox_.width() - ImgAvatar->width()) / 2, avatarBox_.y());
  PlaceSlap();
}

void FrmChat::LayoutInput() {
  const QRect f = picInput->geometry();
  // The icon is a square as tall as the frame less 2 pixels each side. For a frame at 5, 259 sized
  // 261 by 24: h is 20, the icon spans x 7 to 26, and the text starts at 29 and is 5 + 261 - 2 -
  // 29 = 235 wide.
  const int pad = 2, h = f.height() - 2 * pad;
  imgIcon->setGeometry(f.x() + pad, f.y() + pad, h, h);
  const int left = imgIcon->isHidden() ? f.x() + pad : imgIcon->geometry().right() + 1 + pad;
  txtInput->setGeometry(left, f.y() + pad, f.x() + f.width() - pad - left, h);
}

void FrmChat::PlaceSlap() {
  // The slap square is the shorter side of the avatar picture, or of the empty box, centred on it.
  const QRect over = ImgAvatar->pixmap().isNull() ? avatarBox_ : ImgAvatar->geometry();
  const int side = qMin(over.width(), over.height());
  imgSlap->setGeometry(over.x() + (over.width() - side) / 2, over.y() + (over.height() - side) / 2, side, side);
  imgSlap->raise();
}

QString FrmChat::PicturePath(const QString& name) const { return table::PicturesFolder(parts_.AppPath) + name; }

QString FrmChat::AvatarsFolder() const { return parts_.UserPath + kAvatarsDir; }

// Quick-chat texts are written back when the window is destroyed.
FrmChat::~FrmChat() { SaveQuickChat(); }

QString FrmChat::SoundsFolder() const { return parts_.UserPath + kSoundsFolder; }

void FrmChat::LoadQuickChat() {
  const QString path = parts_.UserPath + kChatSavFileName;
  if (!parts_.UserPath.isEmpty() && QFileInfo(path).isFile()) {
    platform::RecordFile file;
    // Records are numbered from 1 to match the buttons; with no user folder or no file the texts
    // stay as they were.
    if (file.Open(path, kChatSavRecordLength, true)) {
      for (int i = 1; i <= kQuickChatButtons; ++i) QuickChatTexts[i] = ChatSavRecord::Decode(file.Read(i)).Text;
    }
  }
  // Every button gets its tip, read or not, so empty ones show kEmptyButtonTip.
  for (int i = 1; i <= kQuickChatButtons; ++i) SetButtonTip(i);
}

void FrmChat::SaveQuickChat() const {
  if (parts_.UserPath.isEmpty()) return;
  platform::RecordFile file;
  // A file that cannot be opened means nothing is saved, without a message.
  if (!file.Open(parts_.UserPath + kChatSavFileName, kChatSavRecordLength)) return;
  for (int i = 1; i <= kQuickChatButtons; ++i) file.Write(i, ChatSavRecord{QuickChatTexts[i]}.Encode());
}

void FrmChat::SetButtonTip(int index) {
  CmdChat[index]->setToolTip(QuickChatTexts[index].isEmpty() ? QString(kEmptyButtonTip) : QuickChatTexts[index]);
}

// The inverse of ForView: text given as "a\r\nb" shows as "a\nb" and comes back as "a\r\nb".
QString FrmChat::Log() const { return txtLog->toPlainText().replace(QChar('\n'), vb::kCrLf); }

void FrmChat::SetLog(const QString& text) { txtLog->setPlainText(ForView(text)); }

// Inserts at the end wherever the player's cursor was, then scrolls so the new text shows.
void FrmChat::AppendLog(const QString& text) {
  QTextCursor cursor = txtLog->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ForView(text));
  txtLog->setTextCursor(cursor);
  txtLog->ensureCursorVisible();
}

// Keeps only the last part of the log, as long as kept in view form, by deleting everything before
// it. A log of 500 characters with kept at 120 after conversion loses its first 380; a log no
// longer than kept is left alone.
void FrmChat::KeepLogEnd(const QString& kept) {
  QTextCursor cursor(txtLog->document());
  cursor.movePosition(QTextCursor::End);
  // The length is taken after conversion because the view holds one character where the kept text
  // has CR LF.
  const int cut = cursor.position() - static_cast<int>(ForView(kept).size());
  if (cut <= 0) return;
  cursor.setPosition(0);
  cursor.setPosition(cut, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void FrmChat::FocusLogEnd() {
  txtLog->setFocus();
  ScrollLogEnd();
}

void FrmChat::ScrollLogEnd() {
  QTextCursor cursor = txtLog->textCursor();
  cursor.movePosition(QTextCursor::End);
  txtLog->setTextCursor(cursor);
  txtLog->ensureCursorVisible();
}

void FrmChat::GetSoundList() {
  LstWavs->clear();
  // Row 0 is the prompt and the last row is the add entry; the sound rows between them are sorted
  // by name, ignoring case, and shown without their extension.
  LstWavs->addItem(kSelectSound);
  const QFileInfoList files = QDir(SoundsFolder()).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) {
    if (!f.fileName().endsWith(QLatin1String(kSoundExtension), Qt::CaseInsensitive) || f.fileName().size() < 4)
      continue;
    auto* item = new QListWidgetItem(f.fileName().chopped(4), LstWavs);
    // Marks a row as a real sound file; LstWavs_Delete refuses rows without this mark.
    item->setData(Qt::UserRole, 1);
  }
  LstWavs->addItem(kAddSound);
  LstWavs->setCurrentRow(0);
}

void FrmChat::GetIconList() {
  LstIcons->clear();
  // The empty first entry stands for the prompt row, so IconFiles[row] always matches LstIcons
  // row.
  IconFiles = QStringList{QString()};
  LstIcons->addItem(kSelectIcon);
  const QFileInfoList files =
      QDir(parts_.UserPath + kIconsFolder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) {
    const QString name = f.fileName();
    const auto endsWith = [&name](const char* e) { return name.endsWith(QLatin1String(e), Qt::CaseInsensitive); };
    if (name.size() < 5 || std::none_of(kIconExtensions.begin(), kIconExtensions.end(), endsWith)) continue;
    IconFiles << name;
    LstIcons->addItem(name.chopped(4));
  }
  LstIcons->setCurrentRow(0);
}

void FrmChat::IconShow(bool show, const QString& path) {
  if (show) {
    const QPixmap picture(path);
    // A picture that fails to load leaves the icon and layout as they were.
    if (picture.isNull()) return;
    imgIcon->setPixmap(picture);
    imgIcon->show();
    imgIcon->raise();
  } else {
    imgIcon->hide();
    // Only hiding clears IconChosen; LstIcons_Click is what sets it.
    IconChosen = false;
  }
  LayoutInput();
}

std::optional<ChosenIcon> FrmChat::ChosenIconEntry() const {
  const int row = LstIcons->currentRow();
  // There is no entry unless an icon was chosen and the selected row is past the prompt.
  if (!IconChosen || row < 1 || row >= IconFiles.size()) return std::nullopt;
  return ChosenIcon{IconFiles[row], LstIcons->item(row)->text()};
}

std::optional<ChosenIcon> FrmChat::SelectIcon(const QString& listName) {
  // Row 0 is the prompt and is skipped; the first listed name equal to listName, ignoring case, is
  // selected and acted on as if clicked.
  for (int row = 1; row < LstIcons->count(); ++row) {
    if (LstIcons->item(row)->text().compare(listName, Qt::CaseInsensitive) != 0) continue;
    LstIcons->setCurrentRow(row);
    LstIcons_Click(row);
    return ChosenIconEntry();
  }
  return std::nullopt;
}

void FrmChat::CmdChat_Click(int index) {
  // An edit in progress is stored first, unless the line still shows the prompt, so pressing
  // another button does not lose it.
  if (!txtbutton->isHidden() && txtbutton->text() != QLatin1String(kButtonPrompt)) txtbutton_Enter();
  txtbutton->hide();
  LstWavs->hide();
  LstIcons->hide();
  // The text goes into the input line only; sending is left to the player.
  txtInput->setText(QuickChatTexts[index]);
}

void FrmChat::CmdChat_RightClick(int index) {
  EditIndex = index;
  txtbutton->setText(QuickChatTexts[index].isEmpty() ? QString(kButtonPrompt) : QuickChatTexts[index]);
  const QRect b = CmdChat[index]->geometry();
  const int twips = parts_.screen.TwipsPerPixel(), w = width() * 3 / 5;
  // The edit line is 3/5 of the window wide, offset 200 twips right and 300 twips up from the
  // button, and kept inside the window. At 15 twips per pixel, for a button at 69, 197 in a window
  // 330 wide, w is 198, x is min(82, 132) = 82 and y is 177.
  txtbutton->setGeometry(qMin(b.x() + 200 / twips, width() - w), qMax(0, b.y() - 300 / twips), w, b.height() + 4);
  txtbutton->show();
  txtbutton->raise();
  txtbutton->setFocus();
  txtbutton->selectAll();
}

void FrmChat::txtbutton_Enter() {
  // Guards against Enter before any button was right-clicked.
  if (EditIndex < 1 || EditIndex > kQuickChatButtons) return;
  QuickChatTexts[EditIndex] = txtbutton->text();
  SetButtonTip(EditIndex);
  txtbutton->hide();
}

void FrmChat::LstWavs_Click(int row) {
  // Choosing a sound drops any chosen icon.
  IconShow(false);
  const bool open = !LstWavs->isHidden();
  if (!open || row < 0 || row >= LstWavs->count()) return;
  LstWavs->hide();
  const QString name = LstWavs->item(row)->text();
  if (name == QLatin1String(kAddSound)) return Add_Sounds();
  if (name == QLatin1String(kSelectSound)) return;
  // The input becomes a "WAV" line with the sound's name; SLAP is sent as "<SLAP>" instead and its
  // sound is also played here.
  txtInput->setText("WAV " + name);
  if (name.compare(QLatin1String("SLAP"), Qt::CaseInsensitive) == 0) {
    txtInput->setText(QStringLiteral("<SLAP>"));
    if (parts_.sound) parts_.sound->Play(ResolveSound(parts_.UserPath, kSlapSound));
  }
  WavFile = name + ".wav";
  // During setting up the sound is only played; otherwise the line is sent at once through
  // sendClicked.
  if (parts_.settingUp && parts_.settingUp()) {
    if (parts_.sound) parts_.sound->Play(ResolveSound(parts_.UserPath, WavFile));
  } else {
    emit sendClicked();
  }
}

void FrmChat::LstWavs_Delete(int row) {
  if (row < 0 || row >= LstWavs->count() || LstWavs->item(row)->data(Qt::UserRole).toInt() != 1 || !parts_.ui) return;
  const QString name = LstWavs->item(row)->text();
  // These two sounds are refused with a message, and the No button is the default for the others.
  if (name.compare(QLatin1String("cash_register"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("slap"), Qt::CaseInsensitive) == 0) {
    parts_.ui->MsgBox(kBuiltInSoundText, platform::vbInformation, kDeleteWavTitle);
    return;
  }
  if (parts_.ui->MsgBox(kDeleteQuestion + name, platform::vbYesNo | platform::vbDefaultButton2, kDeleteTitle) ==
      platform::vbNo)
    return;
  // The listed name came from the folder itself; it is still checked as a bare name.
  const QString file = ResolveSound(parts_.UserPath, name + ".wav");
  if (!file.isEmpty()) {
    // The owner's write permission is set before removal so a read-only file can go too.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    QFile::remove(file);
  }
  GetSoundList();
}

void FrmChat::Add_Sounds() {
  if (!parts_.ui) return;
  const auto chosen = parts_.ui->GetOpenFileName(
      {QStringLiteral("Import Wav Sound"), parts_.DocsPath, QStringLiteral("Sounds (*.wav)|*.wav")});
  if (!chosen || chosen->path.isEmpty()) return;
  if (!QDir().mkpath(SoundsFolder())) return;
  // The sound keeps its file name inside the Sounds folder.
  const QString target = QDir(SoundsFolder()).filePath(QFileInfo(chosen->path).fileName());
  // A file chosen from the Sounds folder itself stays where it is.
  if (QFileInfo(target).canonicalFilePath() != QFileInfo(chosen->path).canonicalFilePath()) {
    // A copy that fails leaves the sound of that name as it was.
    if (const QString problem = platform::CopyWholeFile(chosen->path, target, true); !problem.isEmpty())
      parts_.ui->MsgBox("The sound could not be copied to " + target + ": " + problem, platform::vbExclamation,
                        QString());
  }
  // The list is rebuilt whether or not the copy worked.
  GetSoundList();
}

void FrmChat::LstIcons_Click(int row) {
  LstIcons->hide();
  if (row < 1 || row >= IconFiles.size()) return;
  // The path comes from IconFiles, which holds the full file name where the list shows it without
  // its extension.
  IconShow(true, parts_.UserPath + kIconsFolder + "/" + IconFiles[row]);
  IconChosen = true;
  txtInput->setFocus();
}

void FrmChat::cmdOnTop_Click() {
  // The first click pins the window and shows the pinned icon; the next unpins it and shows the
  // pulled-out icon again.
  keepOnTop_.SetOnTop(PinToggle);
  keepOnTop_.TopForm(this);
  cmdOnTop->setIcon(imgPin[PinToggle ? 0 : 1]);
  PinToggle = !PinToggle;
}

void FrmChat::cmdSize_Click() {
  // When shrinking, every child's geometry and font and the window size are recorded; when
  // growing, they are put back over the scaled result, so repeated toggles come back exactly to
  // the recorded layout.
  if (!SizeToggle) {
    beforeShrink_.clear();
    for (QWidget* w : findChildren<QWidget*>()) beforeShrink_.push_back({w, w->geometry(), w->font()});
    sizeBeforeShrink_ = size();
  }
  scaling_.ScaleForm(*this, table::kScaleToggle, SizeToggle ? table::kSizeLarger : table::kSizeSmaller, 0, 0);
  if (SizeToggle && !beforeShrink_.empty()) {
    for (const Placed& p : beforeShrink_) {
      p.widget->setGeometry(p.geometry);
      p.widget->setFont(p.font);
    }
    resize(sizeBeforeShrink_);
    beforeShrink_.clear();
  }
  LayoutInput();
  ArrangeChatButtons();
  table::PlaceFormLines(*this, lines_, parts_.screen.TwipsPerPixel());
  SizeToggle = !SizeToggle;
}

void FrmChat::ShowBackground(const QImage& picture, std::uint32_t MatColor) {
  QPalette palette = this->palette();
  const QColor mat(MatColor & 0xFF, (MatColor >> 8) & 0xFF, (MatColor >> 16) & 0xFF);
  palette.setBrush(QPalette::Window, picture.isNull() ? QBrush(mat) : QBrush(QPixmap::fromImage(picture)));
  setPalette(palette);
  setAutoFillBackground(true);
}

void FrmChat::cmdText_Click(int index) {
  for (QWidget* w : {static_cast<QWidget*>(txtLog), static_cast<QWidget*>(txtInput)}) {
    QFont font = w->font();
    // Only the log and input line change, by 2 points a click and never below 4 points.
    font.setPointSizeF(qMax(4.0, font.pointSizeF() + (index == 0 ? 2 : -2)));
    w->setFont(font);
  }
}

void FrmChat::imgHelp_Click() {
  if (parts_.ShowHelpKeyword) parts_.ShowHelpKeyword(QString::fromLatin1(kChatHelpKeyword));
}

// A reference: when the opponent's avatar name is given, reads and writes go to it, else to the
// window's own name.
QString& FrmChat::Avatar() { return parts_.OpponentAvatar ? *parts_.OpponentAvatar : ownAvatar_; }

void FrmChat::ScaleAvatar(const QString& Name) {
  // The name comes from the opponent's record: only a bare name is looked up.
  if (!BareFileName(Name)) return;
  // The default avatar comes from the program's Data folder, any other from the player's avatars
  // folder.
  const QString path = Name == QLatin1String(kDefaultAvatar) ? parts_.AppPath + "Data/" + kAvatarsDir + "/" + Name
                                                             : AvatarsFolder() + "/" + Name;
  const QPixmap picture(path);
  if (picture.isNull()) return;
  // The picture fits inside the box keeping its shape, top-aligned and centred across it: a 200 by
  // 100 picture in a 97 by 121 box becomes 97 by 48.
  const QSize fitted = picture.size().scaled(avatarBox_.size(), Qt::KeepAspectRatio);
  ImgAvatar->setPixmap(picture.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  ImgAvatar->setGeometry(avatarBox_.x() + (avatarBox_.width() - fitted.width()) / 2, avatarBox_.y(), fitted.width(),
                         fitted.height());
  ImgAvatar->show();
  // The full path of the picture now shown.
  shownAvatar_ = path;
  PlaceSlap();
}

void FrmChat::Add_Avatars() {
  if (!parts_.ui) return;
  const QString folder = AvatarsFolder();
  if (!QDir().mkpath(folder)) return;
  QString& avatar = Avatar();
  const auto chosen = parts_.ui->GetOpenFileName({kAvatarTitle, folder, table::kPictureFilter});
  if (chosen && !chosen->path.isEmpty()) {
    const QFileInfo source(chosen->path);
    QString name = source.fileName();
    const bool inFolder = source.absoluteDir().canonicalPath() == QDir(folder).canonicalPath();
    // A name longer than the record's field would be cut there and not be
    // found again: such a picture is copied under a name that fits.
    if (!inFolder || name.size() > kAvatarNameLimit) {
      name = AvatarImportName(folder, name);
      const QString target = folder + "/" + name;
      if (QFileInfo(target).canonicalFilePath() != source.canonicalFilePath()) {
        if (const QString problem = platform::CopyWholeFile(source.absoluteFilePath(), target, true);
            !problem.isEmpty()) {
          if (parts_.ui)
            parts_.ui->MsgBox(table::PictureNotCopiedText(target, problem), platform::vbExclamation, QString());
          return;
        }
      }
    }
    avatar = name;
  }
  // The code from here runs also after a cancelled dialog: a name that is not bare or names no
  // file in the folder falls back to the default avatar, and only a valid, non-default one is
  // passed to KeepAvatar.
  if (avatar.isEmpty() || avatar == QLatin1String(kDefaultAvatar)) return;
  if (!BareFileName(avatar) || !QFileInfo(folder + "/" + avatar).isFile()) {
    avatar = kDefaultAvatar;
    ScaleAvatar(avatar);
    return;
  }
  ScaleAvatar(avatar);
  if (parts_.KeepAvatar) parts_.KeepAvatar(avatar);
}

void FrmChat::AvatarSlap() {
  PlaceSlap();
  imgSlap->show();
  imgSlap->raise();
  if (parts_.sound) parts_.sound->Play(ResolveSound(parts_.UserPath, kSlapSound));
}

void FrmChat::ImgAvatar_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift) {
  // A right-click picks a picture; Ctrl alone, compared exactly, resets to the default; every
  // other release slaps.
  if (button == Qt::RightButton) return Add_Avatars();
  if (shift == Qt::ControlModifier) {
    Avatar() = kDefaultAvatar;
    ScaleAvatar(kDefaultAvatar);
    return;
  }
  AvatarSlap();
}

void FrmChat::imgSlap_Click() {
  imgSlap->hide();
  // This sound comes straight from the data folder, not through ResolveSound.
  if (parts_.sound) parts_.sound->Play(parts_.DataPath + kSlapGoneSound);
}

bool FrmChat::eventFilter(QObject* watched, QEvent* event) {
  // The picture clicks act on release; their presses are swallowed below so they start no drag.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == ImgAvatar) {
      ImgAvatar_MouseUp(mouse->button(), mouse->modifiers());
      return true;
    }
    if (watched == imgSlap && mouse->button() == Qt::LeftButton) {
      imgSlap_Click();
      return true;
    }
    if (watched == imgHelp && mouse->button() == Qt::LeftButton) {
      imgHelp_Click();
      return true;
    }
  }
  // Presses on the pictures are theirs, not the start of a drag.
  if (event->type() == QEvent::MouseButtonPress && (watched == ImgAvatar || watched == imgSlap || watched == imgHelp))
    return true;
  if (watched == LstWavs && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    LstWavs_Delete(LstWavs->currentRow());
    return true;
  }
  // A press on the input line closes the sound list and the edit line and is then passed on.
  if (watched == txtInput && event->type() == QEvent::MouseButtonPress) {
    LstWavs->hide();
    txtbutton->hide();
  }
  if (watched == txtInput && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace on an empty input line removes the chosen icon.
    if (key->key() == Qt::Key_Backspace && txtInput->text().isEmpty() && IconChosen) IconShow(false);
  }
  if (watched == lblChat && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle())
    windowHandle()->startSystemMove();
  return QWidget::eventFilter(watched, event);
}

void FrmChat::keyPressEvent(QKeyEvent* event) {
  // Only F9 and F12 without Shift, Ctrl or Alt are sent on to the table, as a copy of the key
  // event, so its keys work while the chat window has focus.
  const bool tableKey = (event->key() == Qt::Key_F9 || event->key() == Qt::Key_F12) &&
                        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  if (tableKey && parentWidget()) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                   event->nativeModifiers(), event->text());
    QCoreApplication::sendEvent(parentWidget(), &copy);
    return;
  }
  QWidget::keyPressEvent(event);
}

void FrmChat::mousePressEvent(QMouseEvent* event) {
  // A press on the window's own background drags it, as it has no frame.
  if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  QWidget::mousePressEvent(event);
}

}  // namespace net
