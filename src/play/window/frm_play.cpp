/*
 * Implements the main window on top of the card table. Most table-view calls pass straight to the
 * CardTable base or its labels, and the rest handles the window frame. Placement is kept in twips
 * and turned into pixels with the screen's twips per pixel. The window frame is estimated until
 * the window manager has drawn it, and then CheckFramed may reapply the placement. Resize and
 * state-change events meet in Form_Resize, which pauses the clock on a minimise and restarts
 * tmrResize so RelayoutNow lays the table out once resizing settles. tmrClock, clock and fraPause
 * together keep the elapsed time and the pause, and the status bar panels answer clicks for undo,
 * the pause, the music and the match points.
 */
#include "play/window/frm_play.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <cmath>

#include "media/music.h"
#include "platform/key_translator.h"
#include "platform/ui.h"
#include "platform/version.h"
#include "play/game/match_panel.h"
#include "play/state/top_level_command.h"

namespace play {

namespace {

using platform::kProgramTitle;
constexpr const char* kResetMatchTitle = "Reset Match Points";
constexpr const char* kMusicUnavailableTitle = "Music Unavailable";
constexpr int kFrameCheckMs = 50;  // how often the first show looks for the real frame
// Forty checks fifty milliseconds apart give the window manager about two seconds to frame the
// window; after that CheckFramed gives up and runs the pending callback anyway.
constexpr int kFrameChecks = 40;   // and for how long

}  // namespace

namespace {

// The table's own services with the neighbours it calls.
table::CardTableServices WithNeighbours(table::CardTableServices services, const FrmPlayNeighbours& neighbours) {
  // services arrives as a copy, so the caller's table services are untouched, and this combined
  // copy is what the CardTable base is built with.
  services.neighbours = neighbours.counts;
  services.tableauCards = neighbours.tableauCards;
  services.backgroundPainting = neighbours.pictures;
  services.dropRules = neighbours.dropRules;
  services.popupOptions = neighbours.popupOptions;
  return services;
}

}  // namespace

FrmPlay::FrmPlay(const table::CardTableServices& services, PlayState& state, const NetState& net,
                 const platform::ScreenMetrics& screen, FrmPlayNeighbours neighbours, GameClock::Now now,
                 QWidget* parent)
    : table::CardTable(WithNeighbours(services, neighbours), parent),
      clock(std::move(now)),
      playState_(state),
      net_(net),
      screen_(screen),
      around_(std::move(neighbours)) {
  setObjectName("frmPlay");
  setWindowTitle(kProgramTitle);
  // A null icon image leaves the window's default icon.
  if (!pictures.icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(pictures.icon)));

  sbrStatus = new StatusBar(this);
  connect(sbrStatus, &StatusBar::mouseDown, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int) { sbrStatus_MouseDown(button, x); });
  connect(sbrStatus, &StatusBar::panelClick, this, [this](int panel) { sbrStatus_PanelClick(panel); });

  tmrClock.setInterval(kClockTickMs);
  connect(&tmrClock, &QTimer::timeout, this, [this] { tmrClock_Timer(); });
  // tmrResize repeats every kResizeDelayMs until RelayoutNow stops it. frameWatch_ polls only
  // after RefitWhenFramed starts it.
  tmrResize.setInterval(kResizeDelayMs);
  connect(&tmrResize, &QTimer::timeout, this, [this] { tmrResize_Timer(); });
  frameWatch_.setInterval(kFrameCheckMs);
  connect(&frameWatch_, &QTimer::timeout, this, [this] { CheckFramed(); });

  connect(this, &table::CardTable::pauseFrameClicked, this, [this] { PauseTiming(); });
  // The minimum outer size in twips is recomputed for the LargeFonts setting, replacing the
  // header's defaults; FitMainWindow refreshes it again.
  const auto minimum = table::MinimumFormSize(settings_.LargeFonts);
  MinFormWidth = minimum.MinFormWidth;
  MinFormHeight = minimum.MinFormHeight;
}

FrmPlay::~FrmPlay() = default;

// ---- The table view ----

void FrmPlay::PaintCard(table::PileControl pile, int index, table::CardCode card, int sound) {
  table::CardTable::PaintCard(pile, index, card, sound);
}

void FrmPlay::ShowEmpty(table::PileControl pile, int index) { table::CardTable::PaintCard(pile, index, 0, 88); }

void FrmPlay::BringToFront(table::PileControl pile, int index) { table::CardTable::BringToFront(Pile(pile, index)); }

void FrmPlay::EnablePiles(bool enabled) { table::CardTable::EnablePiles(enabled); }

void FrmPlay::LayOutPiles() {
  // A relayout still pending (the window manager framing the window at
  // start-up, a resize just made) is done before the first card is dealt,
  // not between the deal's slides.
  if (tmrResize.isActive() && !Animating()) RelayoutNow();
  table::CardTable::LayOutPiles();
}

namespace {

QLabel* LabelOf(const table::CardTable& t, table::TableLabel label) {
  using table::TableLabel;
  switch (label) {
    case TableLabel::lblMessage: return t.lblMessage;
    case TableLabel::lblTurn: return t.lblTurn;
    case TableLabel::StatusMsg: return t.StatusMsg;
    case TableLabel::lblWAIT: return t.lblWAIT;
    case TableLabel::lblOHandCnt: return t.lblOHandCnt;
    case TableLabel::lblOResCnt: return t.lblOResCnt;
    case TableLabel::lblOWasteCnt: return t.lblOWasteCnt;
    case TableLabel::lblPHandCnt: return t.lblPHandCnt;
    case TableLabel::lblPResCnt: return t.lblPResCnt;
    case TableLabel::lblPWasteCnt: return t.lblPWasteCnt;
  }
  // An enumerator with no case here gives nullptr, which SetLabel, Label and SetLabelVisible treat
  // as nothing to do.
  return nullptr;
}

}  // namespace

void FrmPlay::SetLabel(table::TableLabel label, const QString& text) {
  if (QLabel* l = LabelOf(*this, label)) l->setText(text);
  // Shown as a panel, the message line fits its new text.
  if (label == table::TableLabel::lblMessage) FitMessagePanel();
}

QString FrmPlay::Label(table::TableLabel label) const {
  const QLabel* l = LabelOf(*this, label);
  return l ? l->text() : QString();
}

void FrmPlay::SetTabCount(int pile, const QString& text) {
  // lblTabCnt is indexed from 1, and pile numbers outside 1 to kSharedPiles are ignored.
  if (pile >= 1 && pile <= table::kSharedPiles) lblTabCnt[pile]->setText(text);
}

void FrmPlay::SetImageVisible(table::TableImage image, bool visible) {
  QWidget* control = nullptr;
  switch (image) {
    case table::TableImage::imgTurnPlayer: control = imgTurnPlayer; break;
    case table::TableImage::imgTurnOpponent: control = imgTurnOpponent; break;
    case table::TableImage::imgIcon: control = imgIcon; break;
    case table::TableImage::cmdDone: control = cmdDone; break;
    case table::TableImage::cmdDeal: control = cmdDeal; break;
    case table::TableImage::picHand1: control = picHand[1]; break;
  }
  // An image with no case leaves control null, and nothing changes.
  if (control) control->setVisible(visible);
}

void FrmPlay::SetIconPicture(const QString& file) {
  // An empty name, or a file that fails to load, clears the icon. Otherwise the picture is fitted
  // into the icon's current size, keeping its proportions.
  const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
  if (picture.isNull()) {
    imgIcon->clear();
    return;
  }
  imgIcon->setPixmap(picture.scaled(imgIcon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void FrmPlay::SetLabelVisible(table::TableLabel label, bool visible) {
  if (QLabel* l = LabelOf(*this, label)) l->setVisible(visible);
}

// The logo is the media services' to paint.
void FrmPlay::ShowLogo(bool show) {
  if (pictures_) pictures_->ShowLogo(show);
}

void FrmPlay::SetCardFrameVisible(int index, bool visible) {
  // Only frames 0 to 6 exist; other indexes are ignored.
  if (index >= 0 && index <= 6) lblCardFrame[index]->setVisible(visible);
}

void FrmPlay::SetCardFrameBackStyle(int index, int backStyle) { SetFrameBackStyle(index, backStyle); }

void FrmPlay::SetStatusPanel(int panel, const QString& text) { sbrStatus->SetText(panel, text); }

void FrmPlay::StartClock() { StartClockAt(0); }

void FrmPlay::StartClockAt(double elapsedSeconds) {
  clock.Start(elapsedSeconds);
  fraPause->hide();
  tmrClock.start();
  // One tick is run at once, so the panel shows the starting time without waiting the first
  // kClockTickMs.
  tmrClock_Timer();
}

std::int64_t FrmPlay::ElapsedSeconds() const { return clock.ElapsedSeconds(); }

void FrmPlay::StopClock() {
  tmrClock.stop();
  clock.Stop();
}

void FrmPlay::SetStatusPanelToolTip(int panel, const QString& text) { sbrStatus->SetToolTip(panel, text); }

void FrmPlay::ShowMusicUnavailable(const QString& reason) {
  musicUnavailableText_ = reason;
  sbrStatus->SetText(kPanelMusic, media::kNoMusicText);
  sbrStatus->SetToolTip(kPanelMusic, reason);
  // The panel grows to hold its text; the player's panel gives way.
  const int needed = sbrStatus->fontMetrics().horizontalAdvance(QString(media::kNoMusicText)) + 10;
  if (sbrStatus->Width(kPanelMusic) < needed) {
    sbrStatus->SetWidth(kPanelMusic, needed);
    SizeStatusBar();
  }
}

void FrmPlay::AnimateCard(table::PileControl source, int sourceIndex, table::CardCode card, table::PileControl target,
                          int targetIndex) {
  table::CardTable::AnimateCard(source, sourceIndex, card, target, targetIndex);
}

void FrmPlay::SetPileVisible(table::PileControl pile, int index, bool visible) {
  if (QWidget* box = Pile(pile, index)) box->setVisible(visible);
}

// The cover moves across to the pile, as its Left is set on the table.
void FrmPlay::MoveSmokeTo(table::PileControl pile, int index) {
  if (QWidget* box = Pile(pile, index)) picSmoke[0]->move(box->x(), picSmoke[0]->y());
}

void FrmPlay::ClearTable() { table::CardTable::ClearTable(); }

// ---- Window fitting and placement ----

table::ScreenTwips FrmPlay::ScreenInTwips() const {
  // Each pixel measure is multiplied by TwipsPerPixel, so at 15 twips per pixel an available width
  // of 1280 becomes 19200.
  const int tpp = screen_.TwipsPerPixel();
  return {screen_.availWidth * tpp, screen_.availHeight * tpp, tpp, tpp, settings_.LargeFonts,
          screen_.availLeft * tpp,  screen_.availTop * tpp};
}

// Before the window is shown and framed, the frame is estimated: a title
// bar of the desktop's caption height and the style's border around it.
QSize FrmPlay::FrameExtra() const {
  // A widget embedded in another has no window frame of its own.
  if (!isWindow()) return {0, 0};
  // Once the window is shown, the real frame is the difference between the frame geometry and the
  // client size.
  if (isVisible()) return frameGeometry().size() - size();
  // Platforms that draw no windows on a screen give them no frame.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {0, 0};
  // The border is one pixel less than the style's frame width, never negative. A metric of 3 gives
  // a border of 2, so the frame adds 4 pixels across and the caption height plus 4 down.
  const int border = std::max(0, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) - 1);
  return {2 * border, screen_.captionHeight + 2 * border};
}

void FrmPlay::RefitWhenFramed(std::function<void()> done) {
  framedDone_ = std::move(done);
  frameChecks_ = 0;
  frameWatch_.start();
  // Checked at once, so a window that is already framed stops the watch and runs done immediately.
  CheckFramed();
}

void FrmPlay::CheckFramed() {
  const QSize real = frameGeometry().size() - size();
  // Framed means the window is shown and its frame adds to both width and height, since
  // QSize::isEmpty is true when either is zero.
  const bool framed = isVisible() && !real.isEmpty();
  // Until the window is framed, each tick returns, for at most kFrameChecks ticks. After that the
  // watch stops and done runs without a refit.
  if (!framed && ++frameChecks_ < kFrameChecks) return;
  frameWatch_.stop();
  // intended_.Width stays 0 until ApplyPlacement has run, so nothing is refitted before a
  // placement exists, nor while the window is maximised or minimised.
  if (framed && !isMaximized() && !isMinimized() && intended_.Width > 0) {
    const QPoint at = frameGeometry().topLeft();
    // A shift of the frame's corner no larger than the frame's width plus height, in pixels, does
    // not count as a move.
    const bool moved = (at - placedAt_).manhattanLength() > real.width() + real.height();
    const double tpp = screen_.TwipsPerPixel();
    const bool sizeOff = std::lround(intended_.Width / tpp) != frameGeometry().width() ||
                         std::lround(intended_.Height / tpp) != frameGeometry().height();
    // The placement is reapplied only when the size is off. At 15 twips per pixel an intended
    // width of 12000 is 800 pixels, so a frame 798 wide from the estimated border is refitted, now
    // with the real frame in FrameExtra.
    if (!moved && sizeOff) ApplyPlacement(intended_);
  }
  // The callback is taken out and cleared before it runs, so a done that calls RefitWhenFramed
  // again keeps its new callback. A moved-from std::function is not guaranteed to be empty.
  if (auto done = std::move(framedDone_)) {
    framedDone_ = nullptr;
    done();
  }
}

table::WindowTwips FrmPlay::WindowPlacementTwips() const {
  const int tpp = screen_.TwipsPerPixel();
  // While the window is maximised or minimised the normal geometry is used, so the saved size is
  // the one the window returns to.
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  const QSize outer = normal.size() + FrameExtra();
  // A shown, unmaximised window gives its frame's corner; otherwise the client's corner from the
  // normal geometry is used.
  const QPoint topLeft = isWindow() && isVisible() && !isMaximized() ? frameGeometry().topLeft() : normal.topLeft();
  return {double(topLeft.x()) * tpp, double(topLeft.y()) * tpp, double(outer.width()) * tpp,
          double(outer.height()) * tpp};
}

void FrmPlay::ApplyPlacement(const table::WindowTwips& w) {
  const double tpp = screen_.TwipsPerPixel();
  const QSize extra = FrameExtra();
  // The placement is the outer size in twips, and the client gets that size in pixels minus the
  // frame, at least 1. For example, 12000 twips at 15 per pixel is 800, and less a 10-pixel frame
  // that gives 790.
  const int width = std::max(1, int(std::lround(w.Width / tpp)) - extra.width());
  const int height = std::max(1, int(std::lround(w.Height / tpp)) - extra.height());
  resize(width, height);
  move(int(std::lround(w.Left / tpp)), int(std::lround(w.Top / tpp)));
  // Kept for CheckFramed, which compares them with where the window manager actually put the
  // frame.
  intended_ = w;
  placedAt_ = QPoint(int(std::lround(w.Left / tpp)), int(std::lround(w.Top / tpp)));
}

void FrmPlay::FitMainWindow() {
  const auto minimum = table::MinimumFormSize(settings_.LargeFonts);
  MinFormWidth = minimum.MinFormWidth;
  MinFormHeight = minimum.MinFormHeight;
  // The window leaves the maximised or minimised state so the fitted size and place take effect.
  setWindowState(Qt::WindowNoState);
  ApplyPlacement(table::FitMainWindow(ScreenInTwips()));
  // The table area depends on the new placement, so it must come after ApplyPlacement.
  ComputeTableArea();
}

void FrmPlay::ComputeTableArea() {
  const auto w = WindowPlacementTwips();
  const int tpp = screen_.TwipsPerPixel();
  const auto offsets = table::ComputeTableArea(w.Width, w.Height, tpp, tpp);
  SetTableOffsets(offsets.TableOffsetX, offsets.TableOffsetY);
}

table::StoredPlacement FrmPlay::SaveWindowPlacement() const {
  return table::SaveWindowPlacement(WindowPlacementTwips());
}

bool FrmPlay::RestoreWindowPlacement(table::StoredPlacement& stored) {
  // Any nonzero stored state maximises the window, and the stored size and place are not applied.
  if (stored.WindowState != 0) {
    setWindowState(Qt::WindowMaximized);
    WindowMaximized = true;
    return true;
  }
  if (table::PlacementFits(stored, ScreenInTwips(), {MinFormWidth, MinFormHeight})) {
    setWindowState(Qt::WindowNoState);
    ApplyPlacement(
        {double(stored.WindowLeft), double(stored.WindowTop), double(stored.WindowWidth), double(stored.WindowHeight)});
    return true;
  }
  // A placement that does not fit the screen or the minimum size is replaced by the fitted one and
  // written back into stored. Returning false tells the caller to write it.
  FitMainWindow();
  stored = SaveWindowPlacement();
  return false;
}

// ---- Resize and relayout ----

void FrmPlay::resizeEvent(QResizeEvent* event) {
  table::CardTable::resizeEvent(event);
  // The status bar is moved to the new bottom edge on every resize, before the deferred relayout.
  PlaceStatusBar();
  Form_Resize();
}

void FrmPlay::changeEvent(QEvent* event) {
  table::CardTable::changeEvent(event);
  // A window state change also runs Form_Resize, so a minimise or restore reaches it even without
  // a resize event.
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

void FrmPlay::Form_Resize() {
  if (state_.StartingUp) return;
  if (isMinimized()) {
    // Form_Resize is reached from both resize and state-change events, and lastMinimised_ lets a
    // minimise act only once.
    if (lastMinimised_) return;
    lastMinimised_ = true;
    if (!fraPause->isVisible()) {
      const bool wasPaused = clock.GamePaused;
      PauseTiming();
      // This is true only when this call started the pause: the clock was running, PauseTiming
      // paused it and a start time was recorded. PauseTiming refuses on the opponent's turn and
      // online.
      minimisePaused_ = !wasPaused && clock.GamePaused && clock.PauseStartTime != 0;
    }
    around_.frame->MainWindowMinimised();
    return;
  }
  // While the splash window is open, the rest is skipped unless WindowMaximized was already set.
  if (around_.splash->IsOpen() && !WindowMaximized) return;
  around_.frame->MainWindowShown(windowState());
  around_.menus->UnloadMenuWindow();
  WindowMaximized = windowState() != Qt::WindowNoState;
  // Coming back from a minimise returns before the relayout timer is restarted.
  if (lastMinimised_) {
    lastMinimised_ = false;
    // Only the clock stopped by the minimise resumes; a pause the player
    // made stays, and so does a clock that was not running.
    if (minimisePaused_ && !fraPause->isVisible()) SetPauseFrozen(false);
    minimisePaused_ = false;
    return;
  }
  // Stopping and starting again pushes the relayout back, so a run of resize events gives one
  // relayout kResizeDelayMs (200 ms) after the last.
  tmrResize.stop();
  tmrResize.start();
}

void FrmPlay::tmrResize_Timer() {
  // The table is laid out once the user lets go of the window frame, and
  // never under a sliding card: it would go home to a stale place.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
  // Either return leaves tmrResize running, so the relayout is tried again 200 ms later.
  if (Animating()) return;
  RelayoutNow();
}

void FrmPlay::RelayoutNow() {
  tmrResize.stop();
  if (isMinimized()) return;
  const auto w = WindowPlacementTwips();
  const double tpp = screen_.TwipsPerPixel();
  // MinFormWidth and MinFormHeight are outer sizes in twips. The client is grown to the minimum in
  // pixels, rounded up, less the frame, and neither side shrinks. For example, 13785 twips at 15
  // per pixel is 919, so with a 10-pixel frame the client becomes at least 909 wide.
  if (!isMaximized() && (w.Width < MinFormWidth || w.Height < MinFormHeight)) {
    const QSize extra = FrameExtra();
    resize(std::max<int>(width(), int(std::ceil(MinFormWidth / tpp)) - extra.width()),
           std::max<int>(height(), int(std::ceil(MinFormHeight / tpp)) - extra.height()));
    // The timer is stopped again in case the resize restarted it through Form_Resize, since the
    // layout follows at once.
    tmrResize.stop();
  }
  LayoutTable();
}

void FrmPlay::LayoutTable() {
  // A shown tableau cards window is hidden before the table is laid out again.
  if (tableauCards_ && tableauCards_->TableauCardsWindowShown()) tableauCards_->HideTableauCardsWindow();
  // The status bar is placed and sized before the table area is computed and the piles and
  // controls are arranged. The background is repainted last, and only once the pictures are
  // listed.
  PlaceStatusBar();
  SizeStatusBar();
  ComputeTableArea();
  ArrangePiles();
  ArrangeControls();
  if (pictures_ && pictures_->Listed()) pictures_->ShowBackground();
}

void FrmPlay::PlaceStatusBar() {
  sbrStatus->setGeometry(0, height() - sbrStatus->height(), width(), sbrStatus->height());
  sbrStatus->raise();
}

void FrmPlay::SizeStatusBar() {
  if (state_.StartingUp) return;
  // When the window is maximised, the screen's pixel width is used instead of the window's.
  const int available = WindowMaximized ? screen_.widthPixels : width();
  int others = 0;
  for (int i = 2; i <= sbrStatus->PanelCount(); ++i) others += sbrStatus->Width(i);
  // The player's panel takes what panels 2 onward leave. With 1000 pixels available and 600 taken
  // it gets 400, and it never goes below 0.
  sbrStatus->SetWidth(kPanelPlayer, std::max(0, available - others));
  // The music and match panels' edges are kept for the right-click hit tests in
  // sbrStatus_MouseDown.
  MusicPanelLeft = sbrStatus->Left(kPanelMusic);
  MusicPanelWidth = sbrStatus->Width(kPanelMusic);
  MatchPanelLeft = sbrStatus->Left(kPanelMatch);
  MatchPanelWidth = sbrStatus->Width(kPanelMatch);
}

// ---- Status bar ----

void FrmPlay::sbrStatus_MouseDown(Qt::MouseButton button, int x) {
  // A TopLevelCommand is held for the whole handler, even when the press is not a right-click and
  // the handler returns at once.
  TopLevelCommand command(wait_, playState_, this);
  if (button != Qt::RightButton) return;
  if (x >= MusicPanelLeft && x < MusicPanelLeft + MusicPanelWidth) {
    // Set first: the menu waits, and the click that ends the press comes
    // during that wait.
    IgnorePanelClick = true;
    around_.music->ShowMusicMenu();
    return;
  }
  if (x < MatchPanelLeft || x >= MatchPanelLeft + MatchPanelWidth) return;
  // The match target can only be changed during an offline match.
  if (!around_.match->MatchOn() || net_.Online()) return;
  // Set before the message box for the same reason as before the music menu: its wait lets the
  // ending click arrive.
  IgnorePanelClick = true;
  if (ui_.MsgBox("Change # of points to play to?", platform::vbYesNo | platform::vbQuestion, kResetMatchTitle) ==
      platform::vbNo)
    return;
  const auto typed =
      ui_.InputBox("Enter Match Points:", kResetMatchTitle, QString::number(around_.match->MatchPoints()));
  // A cancelled input box leaves the points as they were.
  if (!typed) return;
  // ParseMatchPoints weighs the typed text against the current points and both match scores. No
  // value means the entry is refused and nothing changes.
  const auto points = ParseMatchPoints(*typed, around_.match->MatchPoints(), around_.match->MatchScore(),
                                       around_.match->OppMatchScore());
  if (!points) return;
  around_.match->SetMatchPoints(*points);
  sbrStatus->SetText(kPanelMatch, MatchPanelText(*points));
}

void FrmPlay::sbrStatus_PanelClick(int panel) {
  TopLevelCommand command(wait_, playState_, this);
  // The one click that follows a handled right-press is swallowed, and the flag is cleared for the
  // next.
  if (IgnorePanelClick) {
    IgnorePanelClick = false;
    return;
  }
  const QString key = sbrStatus->Key(panel);
  if (key == "Undo") {
    // Undo goes through the keyboard shortcuts as a Backspace with no shift.
    around_.menus->KeyShortcut(platform::kVkBackspace, 0);
  } else if (key == "Elapsed") {
    PauseTiming();
  } else if (key == "Music") {
    // With music available, any MP3 that is playing is stopped and a stop of the music is
    // requested. Otherwise the stored reason is shown, or a general sentence when none was given.
    if (!around_.music->MusicUnavailable()) {
      if (around_.music->IsMP3Playing()) around_.music->StopMP3();
      around_.music->RequestStopMusic();
    } else {
      ui_.MsgBox(musicUnavailableText_.isEmpty() ? QString("The game cannot play music on this computer.")
                                                 : musicUnavailableText_,
                 platform::vbExclamation, kMusicUnavailableTitle);
    }
  }
}

FrmPlay::InSight FrmPlay::PlacesInSight() const {
  InSight sights;
  // places starts on sights.piles. add captures the pointer by reference, so pointing it at
  // sights.lines further down sends every later widget there.
  std::vector<QRect>* places = &sights.piles;
  const auto add = [&places](const QWidget* w) {
    // Missing widgets are skipped. Each rectangle is in screen coordinates, taken from the
    // widget's top-left corner and its size.
    if (w) places->emplace_back(w->mapToGlobal(QPoint(0, 0)), w->size());
  };
  const QRect frame = frameGeometry();
  // The title bar is the frame's width, from the frame's top down to the client's top, and at
  // least 1 pixel tall.
  places->emplace_back(frame.left(), frame.top(), frame.width(), std::max(1, geometry().top() - frame.top()));
  add(picMenu);
  for (int i = 1; i <= 3; ++i) {
    add(picPlayer[i]);
    add(picOpponent[i]);
  }
  for (int i = 1; i <= table::kSharedPiles; ++i) {
    add(picCenter[i]);
    add(picTableau[i]);
    add(lblTabCnt[i]);
  }
  for (const QWidget* w :
       {lblOHandCnt, lblOResCnt, lblOWasteCnt, lblPHandCnt, lblPResCnt, lblPWasteCnt, imgOStock, imgOReserve, imgOWaste,
        imgPStock, imgPReserve, imgPWaste, imglblTableauL, imglblTableauR, imglblCenters})
    add(w);
  add(cmdDeal);
  add(cmdDone);
  add(sbrStatus);
  places = &sights.lines;
  // The message lines and turn markers are added whether they are shown or not.
  for (const QWidget* w : {lblMessage, lblTurn, StatusMsg, lblWAIT, imgTurnPlayer, imgTurnOpponent}) add(w);
  return sights;
}

// ---- Clock and pause ----

void FrmPlay::tmrClock_Timer() { sbrStatus->SetText(sbrStatus->PanelCount() - 1, clock.ShownText()); }

void FrmPlay::PauseTiming() {
  // The player may pause only on the local turn, and never online; the minimise pause goes through
  // the same checks.
  if (state_.CurrentTurn != table::Turn::Local) return;
  if (net_.Online()) return;
  SetPauseFrozen(!clock.GamePaused);
}

void FrmPlay::SetPauseFrozen(bool pause) {
  if (pause) {
    // When the clock refuses to pause, nothing changes.
    if (!clock.Pause()) return;
    tmrClock.stop();
    // While the window is minimised the pause frame stays hidden, though the clock is still
    // stopped.
    if (!isMinimized()) {
      fraPause->raise();
      fraPause->show();
    }
  } else if (clock.Resume()) {
    fraPause->hide();
    tmrClock.start();
  }
}

void FrmPlay::ClearTableFrame() {
  sbrStatus->SetText(kPanelElapsed, QString());
  sbrStatus->SetText(kPanelPlayerCards, QString());
  sbrStatus->SetText(kPanelOpponentCards, QString());
  sbrStatus->SetText(kPanelPlayer, settings_.PlayerName);
  tmrClock.stop();
  clock.Reset();
  fraPause->hide();
  // Cleared so that a restore after the table is cleared does not resume a clock that a minimise
  // paused in the cleared game.
  minimisePaused_ = false;
}

}  // namespace play
