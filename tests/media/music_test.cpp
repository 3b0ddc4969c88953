#include "media/music.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "media/music_list_file.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "platform/wait.h"
#include "platform/write_failures.h"
#include "support/child_process.h"
#include "support/fake_music_player.h"
#include "support/fake_sound_channel.h"
#include "support/fake_ui.h"
#include "support/missing_sound_server.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace media {
namespace {

// The list menu as the music menu drives it; a test scripts what the
// user does while it is open.
class FakeMusicMenu : public MusicMenu {
 public:
  bool MenuOpen() const override { return open; }
  void CloseMenu() override { open = false; }
  void ShowMusicList() override {
    ++shown;
    open = true;
    if (onShow)
      QTimer::singleShot(0, [this] {
        onShow();
        open = false;
      });
  }
  bool open = false;
  int shown = 0;
  std::function<void()> onShow;
};

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders.AppPath = home.Path() + "/app/";
    folders.DataPath = home.Path() + "/data/";
    folders.UserPath = home.Path() + "/user/";
    folders.DocsPath = home.Path() + "/docs";
    for (const QString& f : {folders.AppPath, folders.DataPath, folders.UserPath, folders.DocsPath}) QDir().mkpath(f);
    WriteFile(folders.AppPath + "Data/intro.mp3", "intro");
    for (const char* name : {"one.mp3", "two.mp3", "three.mp3"}) WriteFile(Song(name), "song");
    wait.SetTimeScale(0);
  }

  QString Song(const QString& name) const { return home.Path() + "/songs/" + name; }
  QString ListFile() const { return folders.UserPath + kMusicListFile; }

  std::unique_ptr<Music> Make(MusicUnavailableCause cause = MusicUnavailableCause::None) {
    auto p = std::make_unique<FakeMusicPlayer>();
    p->cause = cause;
    player = p.get();
    auto m = std::make_unique<Music>(MusicServices{folders,
                                                   wait,
                                                   ui,
                                                   settings,
                                                   sound,
                                                   [this] { return soundOn; },
                                                   "Marrowdale",
                                                   [this] { ++commandsDone; },
                                                   &failures,
                                                   {},
                                                   &menu},
                                     std::move(p));
    return m;
  }

  void RunEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // The files opened by the player, by name.
  std::vector<QString> Opened() const {
    std::vector<QString> names;
    for (const QString& entry : player->log)
      if (entry.startsWith("open ")) names.push_back(FileNameOnly(entry.mid(5)));
    return names;
  }

  TempHome home;
  Folders folders;
  platform::WaitService wait;
  platform::FakeUi ui;
  platform::WriteFailures failures{ui};
  platform::SettingsStore settings{home.ConfigHome()};
  platform::FakeSoundChannel sound;
  bool soundOn = true;
  int commandsDone = 0;
  FakeMusicMenu menu;
  FakeMusicPlayer* player = nullptr;
};

TEST_F(MusicTest, LoadingDropsBlankAndMissingLinesAndRewritesTheListWithCrLf) {
  WriteFile(ListFile(), (Song("one.mp3") + "\r\n\r\n   \n" + Song("gone.mp3") + "\n" + Song("two.mp3")).toUtf8());
  auto music = Make();
  music->LoadMusicList();
  EXPECT_EQ(music->state().PlayList, (QStringList{Song("one.mp3"), Song("two.mp3")}));
  EXPECT_EQ(FileBytes(ListFile()), (Song("one.mp3") + "\r\n" + Song("two.mp3") + "\r\n").toUtf8());
  EXPECT_EQ(music->SongNames(), (QStringList{"one.mp3", "two.mp3"}));

  // A first start keeps the list the player already has; a missing list
  // becomes the intro tune alone.
  music->CreateDefaultMusicList();
  music->LoadMusicList();
  EXPECT_EQ(music->state().PlayList.size(), 2);
  QFile::remove(ListFile());
  music->LoadMusicList();
  EXPECT_EQ(music->state().PlayList, QStringList{folders.AppPath + "Data/intro.mp3"});
  EXPECT_EQ(FileBytes(ListFile()), QByteArray("Data/intro.mp3\r\n"));
}

TEST_F(MusicTest, TheShippedSongIsFoundWhereverTheProgramFolderStands) {
  // A list written while the program stood elsewhere, with the whole path.
  WriteFile(ListFile(), ("/old/place/of/the/program/Data/intro.mp3\r\n" + Song("one.mp3") + "\r\n").toUtf8());
  auto music = Make();
  music->LoadMusicList();
  EXPECT_EQ(music->state().PlayList, (QStringList{folders.AppPath + "Data/intro.mp3", Song("one.mp3")}));
  EXPECT_EQ(FileBytes(ListFile()), ("Data/intro.mp3\r\n" + Song("one.mp3") + "\r\n").toUtf8());

  // The folder moves again: the list finds the song and needs no change.
  const QByteArray written = FileBytes(ListFile());
  folders.AppPath = home.Path() + "/moved/";
  WriteFile(folders.AppPath + "Data/intro.mp3", "intro");
  auto moved = Make();
  moved->LoadMusicList();
  EXPECT_EQ(moved->state().PlayList, (QStringList{folders.AppPath + "Data/intro.mp3", Song("one.mp3")}));
  EXPECT_EQ(FileBytes(ListFile()), written);
}

TEST_F(MusicTest, PlayAllPlaysTheListOnceAndNextSongWraps) {
  WriteFile(ListFile(), (Song("one.mp3") + "\r\n" + Song("two.mp3") + "\r\n" + Song("three.mp3")).toUtf8());
  auto music = Make();
  music->LoadMusicList();

  music->PlayAllRow();
  music->PlayMusicList();
  EXPECT_TRUE(music->IsMP3Playing());
  for (int i = 0; i < 3; ++i) {
    player->FinishSong();
    RunEvents();
  }
  EXPECT_EQ(Opened(), (std::vector<QString>{"one.mp3", "two.mp3", "three.mp3"}));
  EXPECT_FALSE(music->ListPlaying()) << "the list never wraps to its first song";
  EXPECT_EQ(commandsDone, 3) << "each step from the queue may complete a close asked for meanwhile";
  EXPECT_FALSE(music->IsMP3Playing());

  // After the last song, Next Song starts again at the first.
  EXPECT_EQ(music->state().CurrentSong, 3);
  music->NextSongRow();
  EXPECT_EQ(music->state().StartSong, 1);
  EXPECT_EQ(music->state().Choice, MusicChoice::NextSong);
  music->SongRow(2);
  music->NextSongRow();
  EXPECT_EQ(music->state().StartSong, 3);
}

TEST_F(MusicTest, StopsRemovalsAndNewerListsNeverLetAnOldListGoOn) {
  WriteFile(ListFile(), (Song("one.mp3") + "\r\n" + Song("two.mp3") + "\r\n" + Song("three.mp3")).toUtf8());
  auto music = Make();
  music->LoadMusicList();

  // End while the list plays: the song stops and the list ends.
  music->PlayAllRow();
  music->PlayMusicList();
  music->StopMP3();
  music->RequestStopMusic();
  EXPECT_FALSE(music->ListPlaying());
  EXPECT_FALSE(music->state().StopMusic) << "the list honoured the stop and cleared it";
  player->FinishSong();
  RunEvents();
  EXPECT_EQ(Opened(), std::vector<QString>{"one.mp3"});

  // Songs removed while the list plays: it plays what is left and stops.
  player->log.clear();
  music->PlayAllRow();
  music->PlayMusicList();
  ASSERT_TRUE(music->RemoveSong(3));
  ASSERT_TRUE(music->RemoveSong(2));
  EXPECT_FALSE(music->RemoveSong(5));
  player->FinishSong();
  RunEvents();
  EXPECT_EQ(Opened(), std::vector<QString>{"one.mp3"});
  EXPECT_FALSE(music->ListPlaying());
  EXPECT_EQ(FileBytes(ListFile()), (Song("one.mp3") + "\r\n").toUtf8());

  // A newer list replaces the running one: the older one's end is ignored.
  WriteFile(ListFile(), (Song("one.mp3") + "\r\n" + Song("two.mp3") + "\r\n" + Song("three.mp3")).toUtf8());
  music->LoadMusicList();
  player->log.clear();
  music->PlayAllRow();
  music->PlayMusicList();
  player->FinishSong();          // the end of song 1 is queued...
  music->state().StartSong = 3;  // ...when a newer list replaces this one
  music->PlayMusicList();
  RunEvents();
  EXPECT_EQ(Opened(), (std::vector<QString>{"one.mp3", "three.mp3"}));
  EXPECT_TRUE(music->ListPlaying()) << "the old list's end does not end the new one";
  player->FinishSong();
  RunEvents();
  EXPECT_EQ(Opened(), (std::vector<QString>{"one.mp3", "three.mp3"}));
  EXPECT_FALSE(music->ListPlaying());
}

TEST_F(MusicTest, AnUnplayableSongShowsItsBoxAndTheListGoesOn) {
  WriteFile(ListFile(), (Song("one.mp3") + "\r\n" + Song("two.mp3")).toUtf8());
  auto music = Make();
  music->LoadMusicList();
  player->invalid = {Song("one.mp3")};
  music->PlayAllRow();
  music->PlayMusicList();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, player->error);
  EXPECT_EQ(ui.boxes[0].icon(), platform::vbCritical);
  EXPECT_EQ(Opened(), (std::vector<QString>{"one.mp3", "two.mp3"}));
  EXPECT_TRUE(music->IsMP3Playing());
  EXPECT_EQ(music->state().CurrentSong, 2);
}

TEST_F(MusicTest, AddingASong) {
  auto music = Make();
  music->LoadMusicList();
  const QByteArray before = FileBytes(ListFile());

  // Cancelled: nothing changes, nothing plays; a remembered folder that is
  // gone makes the chooser open in the documents folder.
  settings.SaveSetting("Brackwell", "Marrowdale4", "Music", home.Path() + "/moved-away");
  music->AddSongRow();
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].title, "Add Song to Play List");
  EXPECT_EQ(ui.fileRequests[0].initialFolder, folders.DocsPath);
  EXPECT_EQ(FileBytes(ListFile()), before);
  EXPECT_EQ(settings.GetSetting("Brackwell", "Marrowdale4", "Music", ""), home.Path() + "/moved-away");
  EXPECT_TRUE(player->log.empty());

  // Chosen: appended, written, its folder remembered, and played at once.
  ui.files.push_back(platform::ChosenFile{Song("two.mp3"), "two.mp3"});
  music->AddSongRow();
  EXPECT_EQ(music->state().PlayList.back(), Song("two.mp3"));
  EXPECT_EQ(FileBytes(ListFile()), before + (Song("two.mp3") + "\r\n").toUtf8());
  EXPECT_EQ(settings.GetSetting("Brackwell", "Marrowdale4", "Music", ""), home.Path() + "/songs");
  EXPECT_EQ(Opened(), std::vector<QString>{"two.mp3"});
  music->AddSongRow();
  EXPECT_EQ(ui.fileRequests.back().initialFolder, home.Path() + "/songs");
}

TEST_F(MusicTest, AListThatCannotBeWrittenKeepsItsBytesAndIsToldOnce) {
  const QByteArray list = (Song("one.mp3") + "\r\n" + Song("two.mp3") + "\r\n" + Song("three.mp3") + "\r\n").toUtf8();
  WriteFile(ListFile(), list);
  // No room for a song: every write of the list fails.
  const int status = testing_support::InChildUnderFileSizeLimit(8, [&] {
    auto music = Make();
    music->LoadMusicList();
    if (FileBytes(ListFile()) != list) return 10;
    if (!music->RemoveSong(3) || !music->RemoveSong(2)) return 11;
    if (FileBytes(ListFile()) != list) return 12;
    if (ui.boxes.size() != 1 || !ui.boxes[0].text.contains("File too large")) return 13;
    // A song added then names the reason and the file, and is not listed,
    // in the words of every other write that failed.
    ui.files.push_back(platform::ChosenFile{Song("two.mp3"), "two.mp3"});
    music->AddSongToPlayList();
    if (ui.boxes.size() != 2 || !ui.boxes[1].text.contains("File too large") ||
        !ui.boxes[1].text.contains(kMusicListFile) || ui.boxes[1].text != ui.boxes[0].text)
      return 14;
    if (music->state().PlayList != QStringList{Song("one.mp3")}) return 15;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileBytes(ListFile()), list);
}

TEST_F(MusicTest, TheMusicMenuStartsTheListItsRowChose) {
  WriteFile(ListFile(), (Song("one.mp3") + "\r\n" + Song("two.mp3")).toUtf8());
  auto music = Make();
  music->LoadMusicList();
  music->RequestStopMusic();  // an End key with no list running
  menu.onShow = [&] { music->PlayAllRow(); };
  music->ShowMusicMenu();
  EXPECT_EQ(menu.shown, 1);
  EXPECT_EQ(sound.played, std::vector<QString>{folders.DataPath + "~107.tmp"});
  EXPECT_TRUE(music->ListPlaying());
  EXPECT_EQ(Opened(), std::vector<QString>{"one.mp3"}) << "opening the menu cleared the old stop";

  // A right click while a menu is open closes it.
  menu.open = true;
  music->ShowMusicMenu();
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.shown, 1);

  // Leaving the table ends the list and the song.
  music->CleanUp();
  EXPECT_FALSE(music->ListPlaying());
  EXPECT_FALSE(music->IsMP3Playing());
}

TEST_F(MusicTest, WithoutAnAudioOutputNothingPlaysAndTheMenuStaysShut) {
  auto music = Make(MusicUnavailableCause::NoAudioOutput);
  EXPECT_TRUE(music->MusicUnavailable());
  EXPECT_FALSE(MusicUnavailableText(music->UnavailableCause()).isEmpty());
  EXPECT_EQ(music->PlayMP3(folders.AppPath + "Data/intro.mp3"), "Error with input file");
  music->ShowMusicMenu();
  music->LoadMusicList();
  music->PlaySong(Song("one.mp3"));
  EXPECT_TRUE(player->log.empty());
  EXPECT_EQ(menu.shown, 0);
  EXPECT_TRUE(sound.played.empty());
  EXPECT_FALSE(music->IsMP3Playing());
}

// The real player on a machine that may have no sound server running:
// music is not off for the run on that account (it is heard once a server
// runs), and asking and playing return at once and nothing escapes.
TEST(MusicPlayer, TheRealPlayerNeverHangsWithoutASoundDevice) {
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  TempHome home;
  Folders folders;
  folders.AppPath = QString(MARROWDALE_SOURCE_DIR) + "/";
  folders.UserPath = home.Path() + "/";
  platform::WaitService wait;
  platform::FakeUi ui;
  platform::SettingsStore settings(home.ConfigHome());
  platform::FakeSoundChannel sound;
  Music music(MusicServices{folders, wait, ui, settings, sound, {}, "Marrowdale", {}, nullptr},
              CreateMusicPlayer(platform::CreateSoundServer()));
  EXPECT_NE(music.UnavailableCause(), MusicUnavailableCause::NoAudioOutput);
  music.PlayMP3(folders.AppPath + "Data/intro.mp3");
  wait.Pause(0.05);
  EXPECT_EQ(music.StopMP3(), "");
  EXPECT_FALSE(music.IsMP3Playing());
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
}

// Without a sound server the song keeps its time by the clock alone: not a
// sample of it is read, and it still ends, so that the list goes on.
TEST(MusicPlayer, WithoutAServerNothingIsReadAndTheSongStillEnds) {
  // A quarter of a second of silence that counts its reads.
  class CountedSong : public SongDecoder {
   public:
    explicit CountedSong(std::shared_ptr<std::atomic<int>> reads) : reads_(std::move(reads)) {}
    platform::SoundFormat Format() const override { return {22050, 1}; }
    qint64 Frames() override { return 22050 / 4; }
    QByteArray Read(qint64 frames) override {
      ++*reads_;
      const qint64 n = std::min(frames, Frames() - at_);
      at_ += n;
      return QByteArray(n * 2, '\0');
    }
    bool Seek(qint64 frame) override {
      at_ = frame;
      return true;
    }

   private:
    std::shared_ptr<std::atomic<int>> reads_;
    qint64 at_ = 0;
  };
  auto reads = std::make_shared<std::atomic<int>>(0);
  SongDecoders decoders;
  decoders.availability = [] { return MusicUnavailableCause::None; };
  decoders.open = [reads](const QString&, QString&) -> std::unique_ptr<SongDecoder> {
    return std::make_unique<CountedSong>(reads);
  };
  auto server = std::make_shared<MissingSoundServer>();
  std::unique_ptr<MusicPlayer> player = CreateMusicPlayer(server, decoders);
  bool ended = false;
  player->SetListener({{}, [&] { ended = true; }, {}});
  ASSERT_EQ(player->Availability(), MusicUnavailableCause::None);
  platform::WaitService wait;
  player->Open("song.mp3");
  ASSERT_TRUE(wait.WaitUntil([&] { return player->Mode() != MusicPlayer::State::Loading; }, 30));
  ASSERT_EQ(player->Mode(), MusicPlayer::State::Loaded);
  player->Play();
  EXPECT_TRUE(wait.WaitUntil([&] { return ended; }, 30)) << "the song never ended";
  EXPECT_EQ(player->Mode(), MusicPlayer::State::Stopped);
  EXPECT_GE(server->tries, 1) << "the server was never asked for";
  EXPECT_EQ(*reads, 0) << "the song was read with no one to hear it";
}

// The server goes and comes back while a song plays: the song is heard
// again where its clock stands, not where the samples written to the
// server had reached (the server takes seconds ahead of what it plays).
TEST(MusicPlayer, AfterTheServerRestartsTheSongGoesOnWhereItsClockStands) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRate = 8000;
  constexpr qint64 kStep = 100;  // each sample tells the song's place, in steps of this many frames
  // A minute whose samples number its places.
  class NumberedSong : public SongDecoder {
   public:
    platform::SoundFormat Format() const override { return {kRate, 1}; }
    qint64 Frames() override { return 60 * kRate; }
    QByteArray Read(qint64 frames) override {
      QByteArray pcm;
      for (; frames > 0 && at_ < Frames(); --frames, ++at_) {
        char sample[2];
        qToLittleEndian<qint16>(qint16(at_ / kStep), sample);
        pcm.append(sample, 2);
      }
      return pcm;
    }
    bool Seek(qint64 frame) override {
      at_ = frame;
      return true;
    }

   private:
    qint64 at_ = 0;
  };
  // Takes three seconds ahead of what it plays, like the real one.
  struct Server : platform::SoundServer {
    struct Stream : platform::SoundStream {
      Stream(Server& server, int number) : s(server), n(number) {}
      bool Write(const char* pcm, qsizetype bytes) override {
        std::unique_lock lock(s.mutex);
        if (!s.up) return false;
        if (s.firstWrite.size() == size_t(n)) {
          s.firstWrite.push_back(Clock::now());
          s.firstPlace.push_back(qFromLittleEndian<qint16>(pcm) * kStep);
        }
        written += bytes / 2;
        const auto played = s.firstWrite[n] + std::chrono::milliseconds((written - 3 * kRate) * 1000 / kRate);
        s.wake.wait_until(lock, played, [&] { return !s.up; });
        s.written = written;
        s.wake.notify_all();
        return s.up;
      }
      bool Flush() override {
        std::lock_guard lock(s.mutex);
        return s.up;
      }
      Server& s;
      int n;
      qint64 written = 0;
    };
    bool Usable() override { return true; }
    std::unique_ptr<platform::SoundStream> Connect(const platform::SoundFormat&, const platform::StreamShape&,
                                                   std::shared_ptr<platform::SoundWaits>) override {
      std::lock_guard lock(mutex);
      ++tries;
      wake.notify_all();
      if (!up) return nullptr;
      return std::make_unique<Stream>(*this, streams++);
    }
    void Set(bool isUp) {
      {
        std::lock_guard lock(mutex);
        up = isUp;
      }
      wake.notify_all();
    }
    std::mutex mutex;
    std::condition_variable wake;
    bool up = true;
    int tries = 0;
    int streams = 0;
    qint64 written = 0;  // by the last stream
    std::vector<Clock::time_point> firstWrite;
    std::vector<qint64> firstPlace;
  };
  // Asked for again every second, as a server that has no socket here is.
  const QByteArray named = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", "tcp:127.0.0.1");
  auto server = std::make_shared<Server>();
  SongDecoders decoders;
  decoders.availability = [] { return MusicUnavailableCause::None; };
  decoders.open = [](const QString&, QString&) -> std::unique_ptr<SongDecoder> {
    return std::make_unique<NumberedSong>();
  };
  std::unique_ptr<MusicPlayer> player = CreateMusicPlayer(server, decoders);
  platform::WaitService wait;
  // The server's side is waited for on its own: nothing of it is an event here.
  const auto await = [&](auto condition) {
    std::unique_lock lock(server->mutex);
    return server->wake.wait_for(lock, std::chrono::seconds(30), condition);
  };
  const auto locked = [&](auto f) {
    std::lock_guard lock(server->mutex);
    return f();
  };
  player->Open("song.mp3");
  ASSERT_TRUE(wait.WaitUntil([&] { return player->Mode() == MusicPlayer::State::Loaded; }, 30));
  const Clock::time_point play = Clock::now();
  player->Play();
  ASSERT_TRUE(await([&] { return server->written >= 4 * kRate; }));
  const Clock::time_point down = Clock::now();
  const int triesBefore = locked([&] { return server->tries; });
  server->Set(false);
  ASSERT_TRUE(await([&] { return server->tries > triesBefore; }));
  server->Set(true);
  ASSERT_TRUE(await([&] { return server->firstWrite.size() == 2; }));
  const auto frames = [](Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count() * kRate / 1000;
  };
  const qint64 place = locked([&] { return server->firstPlace[1]; });
  const Clock::time_point heard = locked([&] { return server->firstWrite[1]; });
  const Clock::time_point first = locked([&] { return server->firstWrite[0]; });
  EXPECT_LE(place, frames(heard - play) + kStep) << "ahead of its clock";
  EXPECT_GE(place, frames(down - first) - kStep) << "behind its clock";
  player.reset();
  if (named.isNull()) {
    qunsetenv("PULSE_SERVER");
  } else {
    qputenv("PULSE_SERVER", named);
  }
}

// Songs of the kinds the add-song chooser offers, made here, each decode to
// sound through the system's own decoders: a 24-bit WAV, a big-endian AU
// and a MIDI file played by the synthesizer.
TEST(SongDecoders, A24BitWavAnAuAndAMidiFileDecodeToSound) {
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  TempHome home;
  // Half a second of a tone at half the full scale.
  constexpr int kRate = 22050;
  constexpr int kFrames = kRate / 2;
  const auto tone = [](int frame) { return 0.5 * std::sin(frame * 2 * M_PI * 440 / kRate); };
  const auto le = [](QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char(v >> (8 * i)));
  };
  const auto be = [](QByteArray& b, quint32 v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.append(char(v >> (8 * i)));
  };

  QByteArray wav = "RIFF";
  le(wav, 36 + kFrames * 3, 4);
  wav += "WAVEfmt ";
  le(wav, 16, 4);
  le(wav, 1, 2);  // PCM
  le(wav, 1, 2);
  le(wav, kRate, 4);
  le(wav, kRate * 3, 4);
  le(wav, 3, 2);
  le(wav, 24, 2);
  wav += "data";
  le(wav, kFrames * 3, 4);
  for (int f = 0; f < kFrames; ++f) le(wav, quint32(qint32(std::lround(tone(f) * 8388607))), 3);

  QByteArray au = ".snd";
  for (const quint32 v : {24u, quint32(kFrames * 2), 3u /* 16-bit linear */, quint32(kRate), 1u}) be(au, v, 4);
  for (int f = 0; f < kFrames; ++f) be(au, quint32(qint32(std::lround(tone(f) * 32767))), 2);

  // One track: a piano's middle C for a quarter note at 120 beats a minute.
  const QByteArray track = QByteArray::fromHex(
      "00c000"
      "00903c64"
      "60803c40"
      "00ff2f00");
  QByteArray midi = QByteArray::fromHex(
                        "4d546864"
                        "00000006"
                        "0000"
                        "0001"
                        "0060") +
                    "MTrk";
  be(midi, quint32(track.size()), 4);
  midi += track;

  struct Case {
    const char* name;
    QByteArray bytes;
    platform::SoundFormat format;
    qint64 minFrames;
    int minPeak;
    int maxPeak;
  };
  const std::vector<Case> cases = {{"tone.wav", wav, {kRate, 1}, kFrames, 15000, 17000},
                                   {"tone.au", au, {kRate, 1}, kFrames, 15000, 17000},
                                   {"note.mid", midi, {44100, 2}, 44100 / 2, 500, 32767}};
  SongDecoders decoders = SystemSongDecoders();
  ASSERT_EQ(decoders.availability(), MusicUnavailableCause::None);
  for (const Case& c : cases) {
    const QString file = home.Path() + "/" + c.name;
    WriteFile(file, c.bytes);
    QString error;
    const std::unique_ptr<SongDecoder> song = decoders.open(file, error);
    ASSERT_TRUE(song) << c.name << ": " << error.toStdString();
    EXPECT_EQ(song->Format(), c.format) << c.name;
    qint64 frames = 0;
    int peak = 0;
    for (QByteArray pcm; !(pcm = song->Read(4096)).isEmpty();) {
      frames += pcm.size() / (2 * c.format.channels);
      for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    }
    EXPECT_GE(frames, c.minFrames) << c.name;
    if (c.format.sampleRate == kRate) {
      EXPECT_EQ(frames, c.minFrames) << c.name;
    }
    // The tones reach half the full scale: a 24-bit or big-endian sample
    // read as another kind would not.
    EXPECT_GE(peak, c.minPeak) << c.name;
    EXPECT_LE(peak, c.maxPeak) << c.name;
  }
}

}  // namespace
}  // namespace media
