/*
 * Shows the player's scores in a four-tab dialog: single games, matches, high scores and Internet
 * games. Each tab's grids are filled by reading the record files held in ScoreFiles. The records
 * are turned into GridContent by the Print...Rows and HighStuffRows builders and handed to
 * FillGrid, which sizes each grid to its contents. The maintenance buttons pass their index to
 * dialogs::cmdMaintenance, cmdNetMaintain or cmdClear, show the returned message in its label and
 * redraw what changed when the result is done. The handlers share two pieces of state:
 * SelectedPlayer, set by clicks on a grid's first column, and filling_, which mutes the opponent
 * list while it is rebuilt.
 */
#include "dialogs/frm_scores.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/recordfile.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "play/records/high_scores.h"
#include "play/records/players.h"
#include "play/state/connection_index.h"
#include "table/card_table.h"

namespace dialogs {

namespace {

// Extra pixels added to each column's measured text width.
constexpr int kCellPadding = 10;
// The GridNetScores row, counting the heading row as 0, that gets the matches tooltip.
constexpr int kNetScoresRowTip = 3;
inline constexpr char kPointsTip[] = "Highest points won in a single game";

// Any alignment other than Center and Right is drawn left-aligned.
Qt::Alignment AlignOf(CellAlign a) {
  switch (a) {
    case CellAlign::Center: return Qt::AlignCenter;
    case CellAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Grids are read-only and have no headers or scroll bars; FillGrid later gives them a fixed size
// that shows every cell. Mouse tracking lets cellEntered fire without a button held, which the
// tooltips rely on. Each row is the font height plus 6 pixels.
QTableWidget* NewGrid(const QString& name, QWidget* parent) {
  auto* grid = new QTableWidget(parent);
  grid->setObjectName(name);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grid->setMouseTracking(true);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  return grid;
}

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

// Row 0 holds the column headings in bold, so data row r goes to grid row r + 1. clear removes the
// old items but keeps the old counts, so both counts are set again here.
void FillGrid(QTableWidget* grid, const GridContent& g) {
  grid->clear();
  const int cols = static_cast<int>(g.columns.size());
  grid->setColumnCount(cols);
  grid->setRowCount(static_cast<int>(g.rows.size()) + 1);
  QFont bold = grid->font();
  bold.setBold(true);
  const QFontMetrics fmBold(bold);
  const QFontMetrics fm(grid->font());
  for (int c = 0; c < cols; ++c) {
    auto* head = new QTableWidgetItem(g.columns[c].heading);
    head->setFont(bold);
    head->setTextAlignment(AlignOf(g.columns[c].align));
    grid->setItem(0, c, head);
    // As wide as its heading, its longest allowed value and whatever it
    // holds now, and never narrower than a width it was given.
    int needed = std::max(fmBold.horizontalAdvance(g.columns[c].heading),
                          fm.horizontalAdvance(QString(g.columns[c].valueChars, u'W')));
    for (const auto& row : g.rows)
      if (c < static_cast<int>(row.size())) needed = std::max(needed, fmBold.horizontalAdvance(row[c].text));
    // A width in twips only sets a minimum. Example: a column allowing 8 value characters measures
    // eight W's in the normal font against its bold heading, then against each bold cell text,
    // adds 10 pixels and keeps that result unless its given width is wider.
    const int fixed = c < static_cast<int>(g.widthsTwips.size()) ? platform::TwipsToPixels(g.widthsTwips[c]) : 0;
    grid->setColumnWidth(c, std::max(fixed, needed + kCellPadding));
  }
  for (int r = 0; r < static_cast<int>(g.rows.size()); ++r) {
    // A row shorter than the column list leaves its last cells empty, and extra cells in a longer
    // row are dropped.
    for (int c = 0; c < cols && c < static_cast<int>(g.rows[r].size()); ++c) {
      const GridCell& cell = g.rows[r][c];
      auto* item = new QTableWidgetItem(cell.text);
      item->setTextAlignment(AlignOf(cell.align));
      if (cell.backColor) item->setBackground(table::ColorFromBgr(*cell.backColor));
      // A heading cell takes the button colour, which overrides any back colour set on it.
      if (cell.heading) item->setBackground(grid->palette().button());
      grid->setItem(r + 1, c, item);
    }
  }
  // The fixed size is the sum of the column widths and row heights plus the frame on both sides;
  // with the scroll bars off, this is what makes every cell visible.
  int width = 2 * grid->frameWidth(), height = 2 * grid->frameWidth();
  for (int c = 0; c < cols; ++c) width += grid->columnWidth(c);
  for (int r = 0; r < grid->rowCount(); ++r) height += grid->rowHeight(r);
  grid->setFixedSize(width, height);
  grid->show();
}

namespace {

// A table with nothing to show is not shown at all.
void HideGrid(QTableWidget* grid) {
  grid->clear();
  grid->setRowCount(0);
  grid->hide();
}

}  // namespace

// The tabs are built first, because ShowTabPictures and ConnectControls need every tab and button
// to exist.
FrmScores::FrmScores(ScoreFiles files, QWidget* parent) : QDialog(parent), files_(std::move(files)) {
  setObjectName("frmScores");
  setWindowTitle("Scores and Stats");
  auto* outer = new QVBoxLayout(this);
  tbsScores = new QTabWidget(this);
  tbsScores->setObjectName("tbsScores");
  outer->addWidget(tbsScores);
  BuildSingleGamesTab();
  BuildMatchesTab();
  BuildHighScoresTab();
  BuildInternetTab();
  ShowTabPictures();
  ConnectControls();

  // Every tab is filled once, the last one shown first.
  for (int tab : {3, 2, 1, 0}) {
    // Blocking the tab widget's signals keeps each switch from running the currentChanged handler,
    // so each tab is filled only by the explicit call and the loop ends on tab 0.
    const QSignalBlocker block(tbsScores);
    tbsScores->setCurrentIndex(tab);
    tbsScores_Click(tab);
  }
  PrintNames();
  // Fits the window to the Single Games tab, which is now current.
  FitToTab(tbsScores->currentIndex());
}

void FrmScores::BuildSingleGamesTab() {
  auto* tab0 = new QWidget;
  auto* v0 = new QVBoxLayout(tab0);
  lblScoresSingle = NewLabel("lblScoresSingle", "Single Game Scores", tab0);
  GridScores = NewGrid("GridScores", tab0);
  lblSingleMessage = NewLabel("lblSingleMessage", "", tab0);
  fraMaintain = new QGroupBox("Scoreboard Maintenance", tab0);
  fraMaintain->setObjectName("fraMaintain");
  auto* g0 = new QHBoxLayout(fraMaintain);
  // Buttons 0 to 3 sit on this tab and 4 and 5 on the Matches tab; one array holds all six so
  // cmdMaintenance can treat them by index.
  for (int i = 0; i <= 3; ++i) {
    cmdMaintenance[i] = new QPushButton(MaintenanceCaption(i), fraMaintain);
    g0->addWidget(cmdMaintenance[i]);
  }
  cmdMaintenance[2]->setToolTip("Clear this player's scores");
  cmdMaintenance[3]->setToolTip("Clear every player's scores");
  v0->addWidget(lblScoresSingle);
  v0->addWidget(GridScores, 0, Qt::AlignHCenter);
  v0->addWidget(lblSingleMessage);
  v0->addStretch();
  v0->addWidget(fraMaintain);
  tbsScores->addTab(tab0, "Single Games");
}

void FrmScores::BuildMatchesTab() {
  auto* tab1 = new QWidget;
  auto* v1 = new QVBoxLayout(tab1);
  lblScoresMatch = NewLabel("lblScoresMatch", "Match Game Scores", tab1);
  GridMatches = NewGrid("GridMatches", tab1);
  lblSelectMatch = NewLabel("lblSelectMatch", "", tab1);
  lblMatch = NewLabel("lblMatch", "Last/Ongoing Match Game:", tab1);
  GridMatch = NewGrid("GridMatch", tab1);
  fraMaintainMatch = new QGroupBox("Matches Maintenance", tab1);
  fraMaintainMatch->setObjectName("fraMaintainMatch");
  auto* g1 = new QHBoxLayout(fraMaintainMatch);
  for (int i = 4; i <= 5; ++i) {
    cmdMaintenance[i] = new QPushButton(MaintenanceCaption(i), fraMaintainMatch);
    g1->addWidget(cmdMaintenance[i]);
  }
  v1->addWidget(lblScoresMatch);
  v1->addWidget(GridMatches, 0, Qt::AlignHCenter);
  v1->addWidget(lblSelectMatch);
  v1->addWidget(lblMatch);
  v1->addWidget(GridMatch, 0, Qt::AlignHCenter);
  v1->addStretch();
  v1->addWidget(fraMaintainMatch);
  tbsScores->addTab(tab1, "Matches");
}

void FrmScores::BuildHighScoresTab() {
  auto* tab2 = new QWidget;
  auto* v2 = new QVBoxLayout(tab2);
  imgTrophy = NewLabel("imgTrophy", "", tab2);
  GridHigh = NewGrid("GridHigh", tab2);
  cmdClear = new QPushButton("Clear High Scores", tab2);
  cmdClear->setObjectName("cmdClear");
  // The trophy stands beside the twenty places, not above them: the tallest
  // tab sets the height of all four.
  auto* h2 = new QHBoxLayout;
  h2->addWidget(imgTrophy, 0, Qt::AlignTop);
  h2->addWidget(GridHigh);
  v2->addLayout(h2);
  v2->addWidget(cmdClear, 0, Qt::AlignHCenter);
  tbsScores->addTab(tab2, "High Scores");
}

void FrmScores::BuildInternetTab() {
  auto* tab3 = new QWidget;
  auto* v3 = new QVBoxLayout(tab3);
  auto* choose = new QHBoxLayout;
  lblChooseNet = NewLabel("lblChooseNet", "Choose Net Opponent:", tab3);
  cboNetPlayers = new QComboBox(tab3);
  cboNetPlayers->setObjectName("cboNetPlayers");
  cboNetPlayers->setToolTip("Choose Opponent to view Scores");
  choose->addWidget(lblChooseNet);
  choose->addWidget(cboNetPlayers, 1);
  lblNetScores = NewLabel("lblNetScores", "Internet scores for", tab3);
  lblNetName = NewLabel("lblNetName", "", tab3);
  GridNetScores = NewGrid("GridNetScores", tab3);
  lblNetMatch = NewLabel("lblNetMatch", "Last/Ongoing Internet Match Game:", tab3);
  GridNetMatch = NewGrid("GridNetMatch", tab3);
  fraNetMain = new QGroupBox("Internet Scoreboard Maintenance", tab3);
  fraNetMain->setObjectName("fraNetMain");
  auto* g3 = new QHBoxLayout(fraNetMain);
  for (int i = 0; i <= 3; ++i) {
    cmdNetMaintain[i] = new QPushButton(NetMaintainCaption(i), fraNetMain);
    g3->addWidget(cmdNetMaintain[i]);
  }
  cmdNetMaintain[2]->setToolTip("Clear your Scores with this Opponent");
  cmdNetMaintain[3]->setToolTip("Clear your Scores with ALL your Opponents");
  LblNetMain = NewLabel("LblNetMain", "", tab3);
  v3->addLayout(choose);
  v3->addWidget(lblNetScores);
  v3->addWidget(lblNetName);
  v3->addWidget(GridNetScores, 0, Qt::AlignHCenter);
  v3->addWidget(lblNetMatch);
  v3->addWidget(GridNetMatch, 0, Qt::AlignHCenter);
  v3->addStretch();
  v3->addWidget(LblNetMain);
  v3->addWidget(fraNetMain);
  tbsScores->addTab(tab3, "Internet");
}

// The tabs show only their pictures; without them, their captions.
void FrmScores::ShowTabPictures() {
  const char* const tabPictures[] = {"scores-tab-single.png", "scores-tab-matches.png", "scores-tab-high.png",
                                     "scores-tab-internet.png"};
  for (int tab = 0; tab < 4; ++tab) {
    // A picture is looked up by name in the pictures folder, and a missing one leaves that tab's
    // caption in place.
    const QPixmap label(files_.picturesFolder + QString::fromLatin1(tabPictures[tab]));
    if (label.isNull()) continue;
    // The icon size follows the last picture loaded.
    tbsScores->setIconSize(label.size());
    tbsScores->setTabIcon(tab, QIcon(label));
    tbsScores->setTabText(tab, QString());
  }
  // The trophy is set even when its file is missing, which leaves the label blank.
  imgTrophy->setPixmap(QPixmap(files_.picturesFolder + QStringLiteral("scores-trophy.png")));
  // Every tab's picture shows; the window is as wide as the tab row needs.
  tbsScores->setUsesScrollButtons(false);
}

void FrmScores::ConnectControls() {
  for (int i = 0; i <= 5; ++i)
    connect(cmdMaintenance[i], &QPushButton::clicked, this, [this, i] { cmdMaintenance_Click(i); });
  for (int i = 0; i <= 3; ++i)
    connect(cmdNetMaintain[i], &QPushButton::clicked, this, [this, i] { cmdNetMaintain_Click(i); });
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  // The window has no default button: Enter never starts a deletion, and
  // Esc closes it.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  connect(tbsScores, &QTabWidget::currentChanged, this, [this](int tab) {
    tbsScores_Click(tab);
    FitToTab(tab);
  });
  // Ignored while filling_ is set, so clearing and refilling the list does not show an opponent's
  // scores part way through.
  connect(cboNetPlayers, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) cboNetPlayers_Click();
  });
  // Only these two grids choose a player for maintenance.
  for (QTableWidget* grid : {GridScores, GridMatches})
    connect(grid, &QTableWidget::cellClicked, this, [this, grid](int r, int c) { Grid_Click(grid, r, c); });
  // Column 4 gets the points tooltip in both score grids.
  connect(GridScores, &QTableWidget::cellEntered, this,
          [this](int, int c) { GridScores->setToolTip(c == 4 ? QString::fromLatin1(kPointsTip) : QString()); });
  connect(GridNetScores, &QTableWidget::cellEntered, this, [this](int r, int c) {
    GridNetScores->setToolTip(c == 4                  ? QString::fromLatin1(kPointsTip)
                              : r == kNetScoresRowTip ? QStringLiteral("Matches played against your opponent")
                                                      : QString());
  });
}

void FrmScores::FitToTab(int tab) {
  // As tall as the tab shown, so that a short tab stands over no empty
  // area left by a taller one; the width stays the widest tab's. The tab
  // widget's own height allows for its tallest page.
  tbsScores->setMinimumHeight(0);
  tbsScores->setMaximumHeight(QWIDGETSIZE_MAX);
  int tallest = 0;
  for (int i = 0; i < tbsScores->count(); ++i) tallest = std::max(tallest, tbsScores->widget(i)->sizeHint().height());
  const int shown = tbsScores->widget(tab) ? tbsScores->widget(tab)->sizeHint().height() : tallest;
  // Example: a tab widget hint of 500 with its tallest page at 400 and the shown page at 250 gives
  // 350. With no page at that index, the tallest is used and the height stays at the hint.
  tbsScores->setFixedHeight(tbsScores->sizeHint().height() - tallest + shown);
  // adjustSize then shrinks or grows the dialog around the new height.
  adjustSize();
}

// Opens the dialog at a tab: 3 for Internet and 1 for Matches; any other value changes nothing.
void FrmScores::LoadTab(int TabNo) {
  if (TabNo == 3) {
    // While online, all six single-game and match buttons and Internet buttons 0 and 1 are
    // disabled.
    if (play::IsOnline(files_.NetConnIndex)) {
      for (QPushButton* b : cmdMaintenance) b->setEnabled(false);
      cmdNetMaintain[0]->setEnabled(false);
      cmdNetMaintain[1]->setEnabled(false);
    }
    // setCurrentIndex runs the currentChanged handler only when the index changes. The Matches
    // branch reprints the current match itself either way.
    tbsScores->setCurrentIndex(3);
  } else if (TabNo == 1) {
    tbsScores->setCurrentIndex(1);
    PrintMatch();
  }
}

// Redraws one tab from the files; tab 1 redraws both the match list and the current match.
void FrmScores::tbsScores_Click(int tab) {
  switch (tab) {
    case 0: PrintNames(); break;
    case 1:
      PrintMatches();
      PrintMatch();
      break;
    case 2: HighStuff(); break;
    case 3: {
      // Without an open opponents file, the tab shows a placeholder and its maintenance frame is
      // disabled.
      if (!files_.opponents || !files_.opponents->NetFileOpen()) {
        NoOpponents();
        break;
      }
      lblNetName->setText(PlayerName());
      fraNetMain->setEnabled(true);
      NetComboFill();
      // NetScoreRecNo is a 1-based record number and the list index is 0-based. Example: record 4
      // selects entry 3, and 0 selects the first entry.
      const int entry = files_.net.NetScoreRecNo != 0 ? files_.net.NetScoreRecNo - 1 : 0;
      if (entry < cboNetPlayers->count()) {
        cboNetPlayers->setCurrentIndex(entry);
        // Called directly as well, since setCurrentIndex sends no signal when the entry is already
        // current.
        cboNetPlayers_Click();
      }
      break;
    }
    default: break;
  }
}

// The placeholder item is added with filling_ set, so the list handler does not run on it.
void FrmScores::NoOpponents() {
  lblNetName->setText("No Internet games played by " + PlayerName());
  filling_ = true;
  cboNetPlayers->clear();
  cboNetPlayers->addItem("Opponent names");
  filling_ = false;
  HideGrid(GridNetScores);
  HideGrid(GridNetMatch);
  lblNetMatch->hide();
  fraNetMain->setEnabled(false);
}

void FrmScores::NetComboFill() {
  filling_ = true;
  cboNetPlayers->clear();
  if (files_.opponents)
    for (const QString& name : files_.opponents->NetPlayerNames()) cboNetPlayers->addItem(vb::TrimRecord(name));
  filling_ = false;
}

// Finds the chosen name's 1-based record number by its position in NetPlayerNames; a name that is
// not found changes nothing.
void FrmScores::cboNetPlayers_Click() {
  if (!files_.opponents || !files_.opponents->NetFileOpen()) return;
  const QStringList names = files_.opponents->NetPlayerNames();
  const QString text = cboNetPlayers->currentText();
  for (int i = 1; i <= names.size(); ++i) {
    if (vb::TrimRecord(names[i - 1]) == text) {
      PrintNetNames(i);
      // PrintNetMatch reads by the list index, not by the position found here.
      PrintNetMatch();
      return;
    }
  }
}

namespace {

// Gives nothing when there is no file, the file is closed, the record number is below 1 (as list
// index -1 plus 1 gives) or the record is not the fixed record length.
std::optional<play::ScoreRec> ReadOpponent(const play::NetScoreFile& net, int n) {
  if (!net.File || !net.File->IsOpen() || n < 1) return std::nullopt;
  const QByteArray bytes = net.File->Read(n);
  if (bytes.size() != play::kNetScoreRecordLength) return std::nullopt;
  return play::ScoreRec::Decode(bytes);
}

}  // namespace

void FrmScores::PrintNetNames(int RecNo) {
  const auto rec = ReadOpponent(files_.net, RecNo);
  if (!rec) {
    // A record that cannot be read hides the grid instead of showing the previous opponent's
    // scores.
    HideGrid(GridNetScores);
    return;
  }
  FillGrid(GridNetScores, PrintNetNamesRows(PlayerName(), *rec));
}

void FrmScores::PrintNetMatch() {
  const auto rec = ReadOpponent(files_.net, cboNetPlayers->currentIndex() + 1);
  if (!rec) {
    HideGrid(GridNetMatch);
    lblNetMatch->hide();
    return;
  }
  FillGrid(GridNetMatch, PrintNetMatchRows(PlayerName(), *rec));
  // The heading label is shown only together with its grid.
  lblNetMatch->show();
}

void FrmScores::PrintNames() {
  const auto records = ReadPlayerRecords(files_.players);
  // A failed read reports the file path and leaves the grid as it was.
  if (!records) return ShowReadError(files_.players.Path());
  FillGrid(GridScores, PrintNamesRows(*records));
}

void FrmScores::PrintMatches() {
  const auto records = ReadPlayerRecords(files_.players);
  if (!records) return ShowReadError(files_.players.Path());
  FillGrid(GridMatches, PrintMatchesRows(*records));
}

void FrmScores::PrintMatch() {
  const int cp = files_.player.CurrentPlayer;
  play::PlayerRecord current;
  // A current player number outside the record range leaves current as a default-constructed
  // record, and the grid is filled from that.
  if (play::IsPlayerRecordNumber(cp)) {
    const QByteArray bytes = files_.players.Read(cp);
    // A record of the wrong length is reported, and the match grid is not redrawn.
    if (bytes.size() != play::kPlayerRecordLength) return ShowReadError(files_.players.Path());
    current = play::PlayerRecord::Decode(bytes);
  }
  FillGrid(GridMatch, PrintMatchRows(current));
  lblMatch->setText(MatchLabelText(current));
}

// Fills the grid from an empty list without reading the file.
void FrmScores::SetUpGridHigh() { FillGrid(GridHigh, HighStuffRows({})); }

void FrmScores::HighStuff() {
  // A damaged file is kept aside by the read; the list then shows empty.
  const play::HighScoreFile read = play::ReadHighScoreFile(files_.highScorePath);
  // The builder gets a copy of the list that was read.
  FillGrid(GridHigh, HighStuffRows({read.list.begin(), read.list.end()}));
  const QString text = read.Text(files_.highScorePath);
  // Whatever the read reports about the file is shown in a message.
  if (!text.isEmpty()) files_.ui.MsgBox(text, platform::vbExclamation, "Scores");
}

void FrmScores::ShowReadError(const QString& path) {
  files_.ui.MsgBox("The scores could not be read from\n" + path, platform::vbExclamation, "Scores");
}

void FrmScores::Grid_Click(QTableWidget* grid, int row, int col) {
  (grid == GridScores ? lblSingleMessage : lblSelectMatch)->clear();
  SelectedPlayer = 0;
  if (col == 0 && row >= 1) SelectedPlayer = row;
}

void FrmScores::Show(const MaintenanceResult& result) {
  switch (result.label) {
    case MessageLabel::lblSingleMessage: lblSingleMessage->setText(result.message); break;
    case MessageLabel::lblSelectMatch: lblSelectMatch->setText(result.message); break;
    case MessageLabel::LblNetMain: LblNetMain->setText(result.message); break;
    case MessageLabel::None: break;
  }
}

void FrmScores::cmdMaintenance_Click(int index) {
  // Buttons 4 and 5 belong to the Matches tab and look at its grid; the others look at the
  // single-games grid.
  QTableWidget* grid = index >= 4 ? GridMatches : GridScores;
  const QTableWidgetItem* cell = grid->currentItem();
  // No current cell, or one holding only spaces, counts as empty.
  const bool cellEmpty = !cell || cell->text().trimmed().isEmpty();
  const MaintenanceResult result = dialogs::cmdMaintenance(files_, index, SelectedPlayer, cellEmpty);
  Show(result);
  // Only a finished action clears the selection and redraws the single-game list, the match list
  // and the current match.
  if (!result.done) return;
  SelectedPlayer = 0;
  PrintNames();
  PrintMatches();
  PrintMatch();
}

void FrmScores::cmdNetMaintain_Click(int index) {
  // -1 tells cmdNetMaintain that no opponent can be chosen.
  const int listIndex = files_.opponents && files_.opponents->NetFileOpen() ? cboNetPlayers->currentIndex() : -1;
  const MaintenanceResult result = dialogs::cmdNetMaintain(files_, index, listIndex);
  // After buttons 0 and 1 the whole Internet tab is rebuilt, list included. After any other button
  // only the grids are redrawn: at the first record for button 3 and at the chosen opponent's
  // record otherwise.
  if (result.done && (index == 0 || index == 1)) {
    tbsScores_Click(3);
  } else if (result.done) {
    PrintNetNames(index == 3 ? 1 : listIndex + 1);
    PrintNetMatch();
  }
  // The message is shown after the redraw, which leaves LblNetMain untouched.
  Show(result);
}

void FrmScores::cmdClear_Click() {
  // Only a finished clear redraws the list, from an empty list and without reading the file.
  if (dialogs::cmdClear(files_).done) SetUpGridHigh();
}

}  // namespace dialogs
