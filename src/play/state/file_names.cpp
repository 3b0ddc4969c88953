#include "play/state/file_names.h"

#include <string_view>

#include "platform/ui.h"
#include "platform/vb.h"

namespace play {

namespace {

using vb::kCrLf;

// Tested in this order; the first one found is the one reported.
constexpr char kForbiddenCharacters[] = "!\"*./:<>?\\|";

}  // namespace

QString FileNameCharactersText() {
  return QString("Please do not use the following characters:  ") + kCrLf + kCrLf + "/ \\ : * . ? ! < > | \"" + kCrLf +
         kCrLf + "Please re-enter.";
}

bool ValidFileName(const QString& name, platform::UiService& ui) {
  // A blank name would make a player file named only by its extension.
  if (vb::Trim(name).isEmpty()) {
    ui.MsgBox(kBlankNameText, platform::vbExclamation, kBlankNameTitle);
    return true;
  }
  for (const char c : std::string_view(kForbiddenCharacters)) {
    if (name.contains(QChar(c))) {
      ui.MsgBox(FileNameCharactersText(), platform::vbExclamation, kFileNameTitle);
      return true;
    }
  }
  return false;
}

}  // namespace play
