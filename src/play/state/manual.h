#pragma once
// The manual and the web pages the program opens.

#include <QString>
#include <functional>
#include <memory>

namespace platform {
class UiService;
class UrlOpener;
}  // namespace platform

namespace media {
class HTMLHelp;
}

namespace play {

// Opens a web page in the default browser. Only a well-formed absolute
// http or https address with a host is opened; anything else is ignored.
void OpenURL(const QString& address, platform::UrlOpener& opener, platform::UiService& ui);

inline constexpr char kBrowserFailedText[] = "Unable to launch default browser";

// The manual: "Close" closes every help window and releases the viewer,
// "Keyword" opens the topic of the keyword, "Contents" the contents. The
// viewer is made on first use by makeViewer.
void ShowHelp(const QString& command, const QString& keyword, std::unique_ptr<media::HTMLHelp>& HelpObject,
              const std::function<std::unique_ptr<media::HTMLHelp>()>& makeViewer, const QString& AppPath);

inline constexpr char kHelpFile[] = "Marrowdale.qhc";
inline constexpr char kHelpWindow[] = "Size";

}  // namespace play
