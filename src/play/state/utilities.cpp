/*
 * Gathers the play state's helpers in one place: the pause and the speed table, the turn line, the
 * check of a player name used as a file name, the clock rate, the system information box, web
 * pages and the manual, and the developer's window-size message. Apart from the constants at the
 * top, the functions keep no state of their own. Each works on what its caller passes, including
 * the message box, wait, viewer and opener services. The system information overloads reach
 * GetCpuMHz and CurrentTimeText, and ShowHelp keeps its viewer in the caller's HelpObject.
 */
#include "play/state/utilities.h"

#include <QLocale>
#include <QTime>
#include <string_view>

#include "media/help_viewer.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/version.h"
#include "platform/wait.h"
#include "table/table_geometry.h"
#include "table/table_view.h"

namespace play {

namespace {

using vb::kCrLf;

// Tested in this order; the first one found is the one reported.
constexpr char kForbiddenCharacters[] = "!\"*./:<>?\\|";

// A depth outside 4, 8, 16, 24 and 32 gives an empty string, so nothing follows the bits count.
QString ColourClass(int bits) {
  switch (bits) {
    case 4: return "(16 Color)";
    case 8: return "(256 Color)";
    case 16: return "(High Color)";
    case 24:
    case 32: return "(True Color)";
    default: return {};
  }
}

}  // namespace

void Pause(platform::WaitService& wait, double seconds) {
  // The wait service reads a monotonic clock, so a pause that spans
  // midnight waits its full time instead of ending there.
  if (seconds <= 0) return;
  // Because of the check above, the service is only ever asked to wait a positive time.
  wait.Pause(seconds);
}

// Maps a level to seconds, e.g. level 3 gives 0.5 s. A level of 0, 7 or any negative level gives
// 0, so no wait.
float SpeedFactor(int level) {
  switch (level) {
    case 1: return 1.0f;
    case 2: return 0.7f;
    case 3: return 0.5f;
    case 4: return 0.3f;
    case 5: return 0.1f;
    case 6: return 0.05f;
    default: return 0.0f;
  }
}

void ShowTurnStatus(const PlayState& state, bool online, table::TableView& view) {
  using table::TableImage;
  if (state.CurrentTurn == table::Turn::Local) {
    view.SetLabel(table::TableLabel::lblTurn, kYourTurnText);
    view.SetImageVisible(TableImage::imgTurnPlayer, true);
    view.SetImageVisible(TableImage::imgTurnOpponent, false);
    return;
  }
  // The two pictures are swapped whatever the line does, so exactly one of them shows after each
  // call.
  if (!online && !state.TutorialMode) view.SetLabel(table::TableLabel::lblTurn, kNotYourTurnText);
  view.SetImageVisible(TableImage::imgTurnOpponent, true);
  view.SetImageVisible(TableImage::imgTurnPlayer, false);
}

QString FileNameCharactersText() {
  return QString("Please do not use the following characters:  ") + kCrLf + kCrLf + "/ \\ : * . ? ! < > | \"" + kCrLf +
         kCrLf + "Please re-enter.";
}

// true means the name was rejected and one box was shown. For example, "Ann.B" holds '.', so the
// file-name box appears and true is returned.
bool ValidFileName(const QString& name, platform::UiService& ui) {
  // A blank name would make a player file named only by its extension.
  if (vb::Trim(name).isEmpty()) {
    ui.MsgBox(kBlankNameText, platform::vbExclamation, kBlankNameTitle);
    return true;
  }
  // One forbidden character is enough to reject, since the box lists them all; the loop stops at
  // the first one found.
  for (const char c : std::string_view(kForbiddenCharacters)) {
    if (name.contains(QChar(c))) {
      ui.MsgBox(FileNameCharactersText(), platform::vbExclamation, kFileNameTitle);
      return true;
    }
  }
  return false;
}

long GetCpuMHz(bool setAnimation, AnimSpeedFields speed, const std::function<long()>& readMHz) {
  long mhz = readMHz ? readMHz() : 0;
  // A negative reading counts as unknown, the same as having no reader.
  if (mhz < 0) mhz = 0;
  if (setAnimation) speed.AnimSpeed = table::kDefaultSlideSpeed;
  // The player record takes the animation speed whether or not it was just reset.
  speed.PlayerAnimSpeed = speed.AnimSpeed;
  return mhz;
}

QString CurrentTimeText() {
  // The long time format of the locale without its time zone, which could
  // hold a capital M ("GMT") and would then read as a 12-hour clock.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // Removing the zone's t and collapsing the spaces left behind keeps a stray M from the zone out
  // of the 12-hour test below.
  format.remove('t');
  return QLocale::system().toString(QTime::currentTime(), format.simplified());
}

QString SystemInfoText(const SystemInfo& info) {
  const platform::ScreenMetrics& m = info.screen;
  const int twipsPerPixel = m.TwipsPerPixel();
  QString t;
  t += "Resolution: " + kCrLf + kCrLf + vb::D(m.WidthTwips()) + " X " + vb::D(m.HeightTwips()) + " twips";
  t += kCrLf + vb::Str(static_cast<long long>(m.widthPixels)) + " X " +
       vb::Str(static_cast<long long>(m.heightPixels)) + " pixels";
  t += kCrLf + vb::Str(static_cast<long long>(m.colorBits)) + " bits per pixel  " + ColourClass(m.colorBits);
  t += kCrLf + QString(m.LargeFonts() ? "Large Fonts" : "Normal (small fonts)");
  t += kCrLf + kCrLf + "This window:";
  t += kCrLf + vb::Str(static_cast<long long>(info.windowWidthTwips)) + " x " +
       vb::Str(static_cast<long long>(info.windowHeightTwips)) + " twips";
  // A double division, so 1200 twips at 15 twips per pixel prints as 80.
  t += kCrLf + vb::Str(double(info.windowWidthTwips) / twipsPerPixel) + " x " +
       vb::Str(double(info.windowHeightTwips) / twipsPerPixel) + " pixels";
  t += kCrLf + QString("Titlebar height: ") + vb::Str(static_cast<long long>(m.captionHeight));
  t += kCrLf + kCrLf + "CPU Speed: " + vb::D(vb::Clamp16(info.cpuMHz)) + " MHz";
  // A capital M is read as the AM/PM marker, e.g. "3:04:05 PM" gives 12 hr time.
  t += kCrLf + kCrLf + "Current time: " + info.timeText + (info.timeText.contains('M') ? " 12 hr time" : " 24 hr time");
  return t;
}

void ShowSystemInfo(const SystemInfo& info, QString& Message, platform::UiService& ui) {
  Message = SystemInfoText(info);
  ui.MsgBox(Message, platform::vbInformation, platform::kProgramTitle);
}

void ShowSystemInfo(int windowWidthTwips, int windowHeightTwips, AnimSpeedFields speed, QString& Message,
                    platform::UiService& ui) {
  SystemInfo info;
  info.screen = platform::ReadScreenMetrics();
  info.windowWidthTwips = windowWidthTwips;
  info.windowHeightTwips = windowHeightTwips;
  // false leaves the animation speed as it is; only the copy into the player record happens.
  info.cpuMHz = GetCpuMHz(false, speed);
  info.timeText = CurrentTimeText();
  ShowSystemInfo(info, Message, ui);
}

void OpenURL(const QString& address, platform::UrlOpener& opener, platform::UiService& ui) {
  // An address IsOpenableUrl rejects is only logged, with no box, so the user sees nothing.
  if (!platform::IsOpenableUrl(address)) {
    qWarning("not opening the address %s", qPrintable(address));
    return;
  }
  if (!opener.Open(address)) ui.MsgBox(kBrowserFailedText, platform::vbOKOnly, platform::kProgramTitle);
}

void ShowHelp(const QString& command, const QString& keyword, std::unique_ptr<media::HTMLHelp>& HelpObject,
              const std::function<std::unique_ptr<media::HTMLHelp>()>& makeViewer, const QString& AppPath) {
  if (command == "Close") {
    // Nothing was opened when there is no viewer yet; none is made to close it.
    if (HelpObject) HelpObject->HHClose();
    // reset runs even when there was no viewer, so HelpObject is empty after any Close.
    HelpObject.reset();
    return;
  }
  // With no maker, or one that returns null, the call ends without showing anything.
  if (!HelpObject && makeViewer) HelpObject = makeViewer();
  if (!HelpObject) return;
  QString folder = AppPath;
  if (folder.endsWith('/')) folder.chop(1);
  HelpObject->SetCHMFile(folder + "/" + kHelpFile);
  HelpObject->SetHHWindow(kHelpWindow);
  // Any other command still sets the file and window but displays nothing.
  if (command == "Keyword") {
    HelpObject->SetHHKeyword(keyword);
    HelpObject->HHDisplayKeyword();
  } else if (command == "Contents") {
    HelpObject->HHDisplayContents();
  }
}

QString WindowSizeMessage(const WindowSizes& sizes) {
  // The card's sizes come from table::CardHeightTwips and table::CardHeight, not from sizes.
  return "Pop-up Height: " + vb::Str(sizes.PopupHeight) + " ScaleHeight: " + vb::Str(sizes.PopupScaleHeight) +
         "\r\nPop-up Width: " + vb::Str(sizes.PopupWidth) +
         "\r\nCard Height Twips: " + vb::Str(table::CardHeightTwips) + " Pixels: " + vb::Str(table::CardHeight) +
         "\r\nCard Pic Height: " + vb::Str(sizes.CardPicHeight);
}

}  // namespace play
