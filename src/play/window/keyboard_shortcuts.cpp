// The keyboard shortcuts of the table window, the list window and the
// preferences window: the menu commands by key, and the few actions that
// have no menu row.
#include "media/folders.h"
#include "platform/key_translator.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "platform/version.h"
#include "play/game/undo.h"
#include "play/state/utilities.h"
#include "play/window/frm_play.h"
#include "play/window/menu_commands.h"
#include "table/picture_box.h"

namespace play {

namespace {

// Key codes greater than this one are held back while a connection is being set up; the arrow keys
// and every code below them still pass.
constexpr int kLastArrowKey = platform::kVkDown;

}  // namespace

// Escape closes the menu panel whatever modifiers are held. Other keys go to one handler chosen by
// the modifier mask: none, Ctrl alone, or Ctrl+Shift. For Ctrl+Shift only the low three modifier
// bits are compared, so extra higher bits do not stop it. Any other combination, such as Shift
// alone, does nothing.
void MenuCommands::KeyShortcut(int KeyCode, int Shift) {
  if (KeyCode == platform::kVkEscape) {
    PanelHide();
    return;
  }
  if (Shift == 0) {
    PlainKey(KeyCode);
  } else if (Shift == platform::kCtrlMask) {
    CtrlKey(KeyCode);
  } else if ((Shift & 7) == (platform::kShiftMask | platform::kCtrlMask)) {
    CtrlShiftKey(KeyCode);
  }
}

void MenuCommands::PlainKey(int KeyCode) {
  PlayState& st = s_.saved.state;
  const bool offline = !Online();
  // The two flags never hold together. An online guest gets neither, so F2, F3 and F4 do nothing
  // for the guest.
  const bool host = Online() && IsHost();
  // While a connection is set up the function keys wait, except the two
  // that end it and leave the program, which work at every moment.
  if (KeyCode > kLastArrowKey && KeyCode != platform::kVkF9 && KeyCode != platform::kVkF12 && s_.net.SettingUp())
    return;
  switch (KeyCode) {
    case platform::kVkF1: HelpMenu(kHelpManual, 0); break;
    case platform::kVkF2:
      if (offline || host) GameMenu(kCmdNewGame);
      break;
    case platform::kVkF3:
      if (offline || host) GameMenu(kCmdMatch);
      break;
    case platform::kVkF4:
      if (offline)
        GameMenu(kCmdPreviousTurn);
      else if (host)
        InternetMenu(kNetBackup);
      break;
    case platform::kVkF5: OptionsMenu(kOptSpeed); break;
    case platform::kVkF6: OptionsMenu(kOptPreferences); break;
    case platform::kVkF7: HelpMenu(kHelpTutorial, 0); break;
    case platform::kVkF8: GameMenu(kCmdScores); break;
    case platform::kVkF9: InternetMenu(kNetConnect); break;
    // Exit leaves as the window's close box does, whoever's turn it is.
    case platform::kVkF12: GameMenu(kCmdExit); break;
    case platform::kVkUp:
    // The key code goes along so the backgrounds service can tell Up from Down.
    case platform::kVkDown: s_.backgrounds.NextBackground(KeyCode); break;
    case platform::kVkLeft:
    case platform::kVkRight: SwitchPlaceHolders(); break;
    // Undo runs only offline, on the local player's turn, and only once the tutorial is left.
    // LeftTutorial may ask the player and return false, which cancels the undo.
    case platform::kVkBackspace:
      if (ComputerMoving()) {
        SayComputerPlays();
      } else if (offline && st.CurrentTurn == table::Turn::Local && LeftTutorial()) {
        UndoLastMove(s_.saved, s_.game.CurrentRestoreContext());
      }
      break;
    // Delete follows the same rules as Backspace, but undoes the whole turn rather than the last
    // move.
    case platform::kVkDelete:
      if (ComputerMoving()) {
        SayComputerPlays();
      } else if (offline && st.CurrentTurn == table::Turn::Local && LeftTutorial()) {
        UndoThisTurn(s_.saved, s_.game.CurrentRestoreContext());
      }
      break;
    case platform::kVkEnd:
      // An MP3 that is playing is stopped directly before the general music stop is requested.
      if (s_.music.IsMP3Playing()) s_.music.StopMP3();
      s_.music.RequestStopMusic();
      break;
    default: break;
  }
}

void MenuCommands::CtrlKey(int KeyCode) {
  const bool offline = !Online();
  const bool host = Online() && IsHost();
  switch (KeyCode) {
    case platform::kVkUp:
    case platform::kVkDown: s_.backgrounds.NextStructure(KeyCode); break;
    // Ctrl+Backspace is the same as F4: the previous turn offline, or the host's backup online.
    case platform::kVkBackspace:
      if (offline)
        GameMenu(kCmdPreviousTurn);
      else if (host)
        InternetMenu(kNetBackup);
      break;
    case platform::kVkS: GameMenu(kCmdSave); break;
    case platform::kVkR:
      // The host restores an online game through the connection, so both
      // tables stay the same.
      if (host) {
        InternetMenu(kNetSendSaved);
      } else {
        GameMenu(kCmdRestore);
      }
      break;
    case platform::kVkP: GameMenu(kCmdPlayer); break;
    case platform::kVkX:
      if (host)
        InternetMenu(kNetStalemate);
      else
        GameMenu(kCmdStalemate);
      break;
    case platform::kVkDelete:
      s_.saved.ui.MsgBox("What are you trying to Delete?", platform::vbOKOnly, platform::kProgramTitle);
      break;
    case platform::kVkF2:
      if (offline)
        GameMenu(kCmdRestart);
      else if (host)
        InternetMenu(kNetRestart);
      break;
    case platform::kVkF8: HelpMenu(kHelpStatusBar, 0); break;
    case platform::kVkF10:
      // Window sizes are shown only in developer view, which DeveloperKey switches on and off.
      if (s_.saved.state.IsDeveloperView) ShowWindowSizes();
      break;
    case platform::kVkF11: s_.hooks.ShowSystemInfo(); break;
    case platform::kVkF12: s_.sound.Play(s_.folders.UserPath + "Sounds/cash_register.wav"); break;
    default: break;
  }
}

// Ctrl+Shift+F2 flips the sample deal order and reports the new value. Every other Ctrl+Shift key
// is fed to the developer key sequence.
void MenuCommands::CtrlShiftKey(int KeyCode) {
  if (KeyCode == platform::kVkF2) {
    SampleGames& sample = s_.sample;
    sample.SampleDealReversed = !sample.SampleDealReversed;
    s_.saved.ui.MsgBox(QStringLiteral("Sample Game Deal Reversed: ") +
                           (sample.SampleDealReversed ? QStringLiteral("True") : QStringLiteral("False")),
                       platform::vbOKOnly | platform::vbInformation, "Sample Games");
    return;
  }
  DeveloperKey(KeyCode);
}

// A four-key sequence toggles developer view: kDevKeys[0], kDevKeys[1], kDevKeys[0], kDevKeys[3].
// Traced: step 0→1→2→3, then the last key toggles the view and sets step back to 0. A kDevKeys[0]
// pressed at any step other than 2 restarts the sequence at 1. Any other non-modifier key resets
// it to 0.
void MenuCommands::DeveloperKey(int KeyCode) {
  // Pressing Ctrl and Shift themselves is part of typing the sequence.
  if (KeyCode == platform::kVkShift || KeyCode == platform::kVkControl || KeyCode == platform::kVkAlt) return;
  // The step lives in Commands, not here, so progress carries over from one key press to the next.
  int& step = Commands.DevKeyStep;
  if (KeyCode == kDevKeys[0]) {
    step = step == 2 ? 3 : 1;
  } else if (KeyCode == kDevKeys[1]) {
    step = step == 1 ? 2 : 0;
  } else if (KeyCode == kDevKeys[3]) {
    if (step == 3) s_.saved.state.IsDeveloperView = !s_.saved.state.IsDeveloperView;
    step = 0;
  } else {
    step = 0;
  }
}

// Pixel sizes are multiplied by TwipsPerPixel to give twips. If the first card picture is missing,
// its height is reported as 0.
void MenuCommands::ShowWindowSizes() {
  const table::FrmHold& hold = s_.cardWindows.MadeTableauCardsWindow();
  const int tpp = s_.TwipsPerPixel;
  const table::PictureBox* first = hold.picCard[1];
  const WindowSizes sizes{hold.frameGeometry().height() * tpp, hold.height() * tpp, hold.frameGeometry().width() * tpp,
                          first ? first->height() * tpp : 0};
  s_.saved.ui.MsgBox(WindowSizeMessage(sizes), platform::vbOKOnly | platform::vbInformation, platform::kProgramTitle);
}

// Toggles wood or metal place holders, and the card sound set follows the choice. The settings are
// saved, then the empty-pile pictures are reloaded before the table is redrawn so they show the
// new look.
void MenuCommands::SwitchPlaceHolders() {
  PlayerSettings& p = s_.player;
  p.WoodPlaceHolders = !p.WoodPlaceHolders;
  p.CardSoundSet = p.WoodPlaceHolders ? kCardSoundWood : kCardSoundMetallic;
  s_.playerChanges.PlayerSettingsChanged();
  s_.frmPlay.RefreshEmptyPilePictures();
  s_.frmPlay.RedrawTable();
}

}  // namespace play
