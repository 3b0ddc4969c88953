/*
 * Builds and shows the system information text: the screen in twips and pixels, its colour depth
 * and font size, the main window's size, the title bar height, the processor speed and the current
 * time. The overload that takes the window size gathers the rest from the running machine and
 * passes it to the other overload. That overload stores the text in Message before showing it, so
 * Message still holds it after the box closes.
 */
#include "play/state/system_info.h"

#include <QLocale>
#include <QTime>

#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/version.h"
#include "table/table_geometry.h"

namespace play {

namespace {

using vb::kCrLf;

// Names a colour depth in words. A depth not listed gives an empty string, so that line ends after
// the bits count.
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

QString CurrentTimeText() {
  // The long time format of the locale without its time zone, which could
  // hold a capital M ("GMT") and would then read as a 12-hour clock.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // Qt time formats write the zone as t. Every t is removed, then simplified() collapses the
  // spaces left behind, e.g. "h:mm:ss AP t" becomes "h:mm:ss AP".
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
  // Kept as a double, so 1200 twips at 15 twips per pixel reads as 80 pixels.
  t += kCrLf + vb::Str(double(info.windowWidthTwips) / twipsPerPixel) + " x " +
       vb::Str(double(info.windowHeightTwips) / twipsPerPixel) + " pixels";
  t += kCrLf + QString("Titlebar height: ") + vb::Str(static_cast<long long>(m.captionHeight));
  t += kCrLf + kCrLf + "CPU Speed: " + vb::D(vb::Clamp16(info.cpuMHz)) + " MHz";
  // A capital M in the time is taken as the AM/PM marker, so "3:04:05 PM" is reported as 12 hr
  // time.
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
  // false leaves the table's animation speed unchanged, though GetCpuMHz still copies it into the
  // player record.
  info.cpuMHz = GetCpuMHz(false, speed);
  info.timeText = CurrentTimeText();
  ShowSystemInfo(info, Message, ui);
}

QString WindowSizeMessage(const WindowSizes& sizes) {
  return "Pop-up Height: " + vb::Str(sizes.PopupHeight) + " ScaleHeight: " + vb::Str(sizes.PopupScaleHeight) +
         "\r\nPop-up Width: " + vb::Str(sizes.PopupWidth) +
         "\r\nCard Height Twips: " + vb::Str(table::CardHeightTwips) + " Pixels: " + vb::Str(table::CardHeight) +
         "\r\nCard Pic Height: " + vb::Str(sizes.CardPicHeight);
}

}  // namespace play
