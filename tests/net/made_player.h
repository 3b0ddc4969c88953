#pragma once
// A player made before a real copy of the program starts: a scripted run
// cannot answer the first start's player window.

#include <QString>
#include <optional>

#include "media/folders.h"
#include "platform/recordfile.h"
#include "play/records/player_record.h"
#include "play/records/players.h"

namespace net_test {

// The folders the program in programFolder uses under the data home, with
// the shipped seed put in place and the player made in it, quick to slide
// cards and silent, as the last player. Nothing when a step fails.
inline std::optional<media::Folders> MakePlayer(const QString& dataHome, const QString& programFolder,
                                                const QString& name) {
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
  const auto folders = media::SetUpFolders(programFolder);
  qputenv("XDG_DATA_HOME", saved);
  if (!folders || !media::CopySeedFiles(*folders).ok()) return std::nullopt;
  platform::RecordFile players;
  if (!players.Open(folders->DataPath + play::kPlayersFileName, play::kPlayerRecordLength)) return std::nullopt;
  play::PlayerRecord rec = play::PlayerRecord::Decode(players.Read(play::kTemplateRecord));
  rec.Name = name.leftJustified(play::kNameWidth, u' ');
  rec.AnimSpeed = play::kMinAnimSpeed;
  rec.SoundOn = 0;
  rec.NoIntroMusic = -1;
  const bool ok = players.Write(play::kFirstPlayerRecord, rec.Encode()) && players.Flush() &&
                  play::SaveSettingsRecord(players, play::kFirstPlayerRecord, play::WindowShown::Normal, {}) ==
                      play::PlayerFileResult::Ok;
  players.Close();
  if (!ok) return std::nullopt;
  return folders;
}

}  // namespace net_test
