/*
 * Opens web pages and the manual. OpenURL hands an address to the opener only after
 * platform::IsOpenableUrl accepts it, and shows a box when the launch fails. ShowHelp keeps one
 * help viewer in the caller's HelpObject: it is made on first use through makeViewer and released
 * on Close.
 */
#include "play/state/manual.h"

#include "media/help_viewer.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/version.h"

namespace play {

void OpenURL(const QString& address, platform::UrlOpener& opener, platform::UiService& ui) {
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
    HelpObject.reset();
    return;
  }
  if (!HelpObject && makeViewer) HelpObject = makeViewer();
  if (!HelpObject) return;
  QString folder = AppPath;
  // One trailing slash is dropped so the joined path never doubles it, e.g. "/app/" gives
  // "/app/Marrowdale.qhc".
  if (folder.endsWith('/')) folder.chop(1);
  HelpObject->SetCHMFile(folder + "/" + kHelpFile);
  HelpObject->SetHHWindow(kHelpWindow);
  if (command == "Keyword") {
    HelpObject->SetHHKeyword(keyword);
    HelpObject->HHDisplayKeyword();
  } else if (command == "Contents") {
    HelpObject->HHDisplayContents();
  }
}

}  // namespace play
