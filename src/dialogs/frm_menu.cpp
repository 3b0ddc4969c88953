/*
 * Shows a menu as a frameless tool window kept on top, with a wood or metal band across its top
 * and one list of rows built from the menu number and the game's state. LoadList stores the menu
 * and its songs, and Fill builds the rows, sizes the list and window from them and places the
 * shortcut column. The list's items are added from rows_ in order, so a list row number indexes
 * rows_. The list reports pointer moves and presses as signals: a move makes the row under the
 * pointer current, and a press goes through lstMenu_MouseDown, which may open a popup first and
 * then either keeps the window open or emits chosen and unloads it.
 */
#include "dialogs/frm_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "media/music.h"
#include "platform/key_translator.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/wait.h"
#include "play/records/player.h"
#include "play/records/score_records.h"
#include "play/state/net_state.h"
#include "play/window/frm_play.h"
#include "play/window/menu_commands.h"

namespace dialogs {

namespace {

constexpr int kListLeft = 210, kListTop = 180, kListWidth = 2800;  // twips
constexpr int kWindowExtraWidth = 500, kWindowExtraHeight = 400;
constexpr int kBandHeight = 510;
constexpr double kFontPoints = 9.75;

int Px(int twips) { return platform::TwipsToPixels(twips); }

// Draws a row's caption, and its shortcut text at the tab stop.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  explicit TabStopDelegate(MenuList* list) : QStyledItemDelegate(list), list_(list) {}
  // The style draws the row's background and selection with the text removed, so that the caption
  // (the part before the first tab) and the shortcut (the part after it) can be drawn here at two
  // places; a row without a tab is drawn whole at the left. The shortcut starts TabStopPixels to
  // the right of the caption, inside a rectangle inset 3 pixels on the left and 2 on the right.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const int tab = text.indexOf(u'\t');
    const QRect r = opt.rect.adjusted(3, 0, -2, 0);
    painter->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                                                       : opt.palette.text().color());
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, tab < 0 ? text : text.left(tab));
    if (tab >= 0)
      painter->drawText(r.adjusted(list_->TabStopPixels, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text.mid(tab + 1));
  }

 private:
  MenuList* list_;
};

}  // namespace

MenuList::MenuList(QWidget* parent) : QListWidget(parent) {
  // Tracking on both the list and its viewport makes moves arrive with no button held, which the
  // hover highlight needs.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setFrameShape(QFrame::Box);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::NoFocus);
  setItemDelegate(new TabStopDelegate(this));
}

// Neither override calls the base handler, so a press never changes the selection by itself; what
// a press does is left to lstMenu_MouseDown.
void MenuList::mouseMoveEvent(QMouseEvent* event) { emit hovered(event->position().toPoint()); }
void MenuList::mousePressEvent(QMouseEvent* event) { emit pressed(event->button(), event->position().toPoint()); }
void MenuList::leaveEvent(QEvent* event) {
  QListWidget::leaveEvent(event);
  // The point (-1, -1) tells the hover handler that the pointer has left, which clears the
  // highlight.
  emit hovered({-1, -1});
}

FrmMenu::FrmMenu(const MenuListParts& parts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), p_(parts) {
  setObjectName("frmMenu");
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  QFont font("Arial");
  font.setPointSizeF(kFontPoints);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(64, 44, 28));
  setPalette(pal);
  setAutoFillBackground(true);

  const table::TablePictures& pictures = p_.table.pictures;
  // Band 0 is the wood picture and band 1 the metal one; both start hidden and Fill shows the one
  // that matches the player's place holders.
  const QImage* bands[2] = {&pictures.menuBandWood, &pictures.menuBandMetal};
  for (int k = 0; k < 2; ++k) {
    imgTop[k] = new QLabel(this);
    imgTop[k]->setScaledContents(true);
    imgTop[k]->setPixmap(QPixmap::fromImage(*bands[k]));
    imgTop[k]->setGeometry(0, 0, Px(3250), Px(kBandHeight));
    imgTop[k]->hide();
  }
  lstMenu = new MenuList(this);
  lstMenu->setObjectName("lstMenu");
  QPalette listPal = lstMenu->palette();
  listPal.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  lstMenu->setPalette(listPal);
  lstMenu->setGeometry(Px(kListLeft), Px(kListTop), Px(kListWidth), Px(kListWidth));
  // The row under the pointer becomes current, which the delegate paints as selected; off the
  // rows, or once the pointer has left, no row is.
  connect(lstMenu, &MenuList::hovered, this, [this](QPoint at) {
    QListWidgetItem* item = at.x() < 0 ? nullptr : lstMenu->itemAt(at);
    if (item) {
      lstMenu->setCurrentItem(item);
    } else {
      lstMenu->clearSelection();
      lstMenu->setCurrentRow(-1);
    }
  });
  connect(lstMenu, &MenuList::pressed, this, [this](Qt::MouseButton b, QPoint at) { lstMenu_MouseDown(b, at); });

  onTop_.SetOnTop(true);
  onTop_.TopForm(this);
}

FrmMenu::~FrmMenu() = default;

void FrmMenu::LoadList(int MenuId, const QStringList& songs) {
  menuId_ = MenuId;
  songs_ = songs;
  Fill();
}

void FrmMenu::Fill() {
  MenuRowState state;
  state.MatchOn = p_.scores.MatchOn;
  state.NetConnIndex = p_.net.NetConnIndex;
  state.NetIsHost = p_.menus.NetIsHost();
  state.StatusBarVisible = !p_.table.sbrStatus->isHidden();
  state.Songs = songs_;
  rows_ = BuildMenuRows(menuId_, state);

  const int listWidth = Px(kListWidth + MenuExtraWidth(menuId_));
  // Dialog units are quarters of the font's average character; the keys
  // column stays inside the list whatever font stands in for Arial.
  const QFontMetrics metrics(font());
  int keysWidth = 0;
  for (const MenuListRow& row : rows_) {
    const int tab = row.Text.indexOf(u'\t');
    if (tab >= 0) keysWidth = std::max(keysWidth, metrics.horizontalAdvance(row.Text.mid(tab + 1)));
  }
  // The menu's tab stop is in dialog units and becomes pixels as stop * average character width /
  // 4, but is pulled left when the widest shortcut would pass the list width less 12 pixels. For
  // example, a stop of 100 with a 7-pixel average gives 175; with a 187-pixel list and 60-pixel
  // keys the limit is 187 - 60 - 12 = 115, so 115 is used.
  lstMenu->TabStopPixels = std::min(MenuTabStop(menuId_) * metrics.averageCharWidth() / 4, listWidth - keysWidth - 12);
  // Long song names scroll sideways.
  lstMenu->setHorizontalScrollBarPolicy(menuId_ == play::kMenuMusic ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  lstMenu->clear();
  for (const MenuListRow& row : rows_) lstMenu->addItem(row.Text);
  const int windowWidth = listWidth + Px(kWindowExtraWidth);
  const int band = p_.player.WoodPlaceHolders ? 0 : 1;
  imgTop[band]->setGeometry(0, 0, windowWidth, Px(kBandHeight));
  imgTop[band]->show();
  imgTop[1 - band]->hide();
  if (menuId_ == play::kMenuMusic && !rows_.empty()) lstMenu->setCurrentRow(0);
  // The first row's height stands for every row, and an empty list keeps its current height. For
  // example, 8 rows of 18 pixels, a 1-pixel frame and a 6-pixel margin give 8 * 18 + 2 + 6 = 152
  // pixels.
  const int itemHeight = rows_.empty() ? 0 : lstMenu->sizeHintForRow(0);
  int listHeight = lstMenu->height();
  if (itemHeight > 0)
    listHeight = static_cast<int>(rows_.size()) * itemHeight + 2 * lstMenu->frameWidth() +
                 Px(MenuBottomMargin(menuId_, static_cast<int>(songs_.size())));
  lstMenu->resize(listWidth, listHeight);
  resize(windowWidth, listHeight + Px(kWindowExtraHeight));
}

void FrmMenu::Place(int leftTwips, int topTwips) { move(Px(leftTwips), Px(topTwips)); }

QPoint FrmMenu::PopupPoint() const { return QCursor::pos(); }

void FrmMenu::lstMenu_MouseDown(Qt::MouseButton button, QPoint at) {
  play::MenuCommands& menus = p_.menus;
  table::FrmPic& pic = p_.table.frmPic;
  QListWidgetItem* item = lstMenu->itemAt(at);
  const int index = item ? lstMenu->row(item) : -1;
  const MenuListRow* row = index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[index] : nullptr;

  if (menuId_ == play::kMenuMusic) {
    if (!row || row->Separator) return;
    const int n = static_cast<int>(songs_.size());
    if (button == Qt::RightButton) {
      const int song = SongOfRow(index, n);
      if (song == 0) return;
      // The flag is cleared before the popup so that only a removal chosen in this popup counts;
      // after a removal the names are read again and the list is refilled in place, and the window
      // stays open.
      pic.RemoveSongRequested = false;
      pic.PopupMenu(*pic.Music, PopupPoint());
      if (pic.RemoveSongRequested) {
        pic.RemoveSongRequested = false;
        p_.music.RemoveSong(song);
        songs_ = p_.music.SongNames();
        Fill();
      }
      return;
    }
    row_ = row->Command;
    Chosen();
    return;
  }

  // A press below the last row leaves row null, so none of the branches below applies and Chosen
  // closes the window with command -1.
  row_ = row ? row->Command : -1;
  if (row && row->Separator) return;
  // The sound and first-player rows show the value in force in their popup and close the window
  // only when the popup changed that value; dismissing the popup or picking the same value keeps
  // the list open.
  if (row && menuId_ == play::kMenuOptions && row->Command == play::kOptSound) {
    const bool wasOn = p_.player.SoundOn;
    pic.mnuNoise[0]->setChecked(wasOn);
    pic.mnuNoise[1]->setChecked(!wasOn);
    pic.NoiseControl->setDefaultAction(pic.mnuNoise[wasOn ? 0 : 1]);
    pic.PopupMenu(*pic.NoiseControl, PopupPoint());
    if (p_.player.SoundOn == wasOn) return;
  } else if (row && menuId_ == play::kMenuOptions && row->Command == play::kOptWhoGoesFirst) {
    const std::int16_t before = p_.player.FirstPlayerRule;
    for (int i = 0; i < 3; ++i) pic.mnuFirst[i]->setChecked(i == before);
    if (before >= 0 && before <= 2) pic.PlaysFirst->setDefaultAction(pic.mnuFirst[before]);
    pic.PopupMenu(*pic.PlaysFirst, PopupPoint());
    if (p_.player.FirstPlayerRule == before) return;
  } else if (row && menuId_ == play::kMenuOptions && row->Command == play::kOptAddRemoveBackground) {
    // Online in the peer's turn the background may not change; say so
    // before offering it.
    if (menus.RefusedInPeersTurn()) return;
    pic.BackgroundItem = 0;
    pic.PopupMenu(*pic.Tile, PopupPoint());
    const int choice = pic.BackgroundItem;
    menus.PanelHide();
    if (choice == 1) menus.ManageBackground("Add");
    if (choice == 2) menus.ManageBackground("Remove");
  } else if (row && menuId_ == play::kMenuHelp && row->Command == play::kHelpWebSite) {
    pic.NetLinkItem = 0;
    pic.PopupMenu(*pic.ToInternet, PopupPoint());
    if (pic.NetLinkItem != 1 && pic.NetLinkItem != 2) return;
  }
  Chosen();
}

void FrmMenu::Chosen() {
  emit chosen(row_);
  Unload();
}

void FrmMenu::Unload() {
  // Unload is reached from Chosen and from closeEvent; the flag makes every step after it run
  // once.
  if (unloaded_) return;
  unloaded_ = true;
  onTop_.SetOnTop(false);
  onTop_.TopForm(this);
  hide();
  emit closed();
  // Waking comes before release; deleteLater lets the event being handled, such as the press that
  // chose a row, finish before the window is destroyed.
  p_.wait.Wake();
  deleteLater();
}

void FrmMenu::keyPressEvent(QKeyEvent* event) {
  const platform::VirtualKey vk = platform::TranslateKey(*event);
  // The key is not passed to QWidget, so every key goes to the menu shortcuts as a translated key
  // code and shift state.
  p_.menus.KeyShortcut(vk.KeyCode, vk.Shift);
}

void FrmMenu::closeEvent(QCloseEvent* event) {
  // The close is refused so that the window goes through Unload, which hides and releases it
  // itself and emits closed once.
  event->ignore();
  Unload();
}

}  // namespace dialogs
