#pragma once
// The system information box and the developer's window-size message.

#include <QString>

#include "platform/system.h"
#include "play/state/processor_speed.h"

namespace platform {
class UiService;
}

namespace play {

// What the system information box reports.
struct SystemInfo {
  platform::ScreenMetrics screen;
  int windowWidthTwips = 0;  // the main window
  int windowHeightTwips = 0;
  long cpuMHz = 0;
  QString timeText;  // the current time as the user's locale writes it
};

// The current time as text in the user's locale, with seconds.
QString CurrentTimeText();
QString SystemInfoText(const SystemInfo& info);
// Builds Message from the information and shows it.
void ShowSystemInfo(const SystemInfo& info, QString& Message, platform::UiService& ui);
// The same for the running machine: the primary screen, the main window's
// size in twips, the processor (GetCpuMHz without setting the animation)
// and the time now.
void ShowSystemInfo(int windowWidthTwips, int windowHeightTwips, AnimSpeedFields speed, QString& Message,
                    platform::UiService& ui);

// The developer's window-size message: the tableau cards window's sizes and
// the card size, all in twips but the card's height in pixels.
struct WindowSizes {
  int PopupHeight = 0;       // the window with its frame
  int PopupScaleHeight = 0;  // its inside
  int PopupWidth = 0;
  int CardPicHeight = 0;  // its first card picture
};
QString WindowSizeMessage(const WindowSizes& sizes);

}  // namespace play
