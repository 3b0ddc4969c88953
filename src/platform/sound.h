#pragma once
// The one channel for the program's asynchronous sounds (the Windows
// PlaySound with SND_ASYNC): one sound at a time, a new one cuts the one
// playing, nothing ever waits for a sound to end, and no audio device means
// silence without an error.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  // Starts the WAV file, cutting the sound that is playing. A missing file
  // plays nothing.
  virtual void Play(const QString& file) = 0;
  // Stops the sound that is playing.
  virtual void Stop() = 0;
};

// The audio a stream plays: 16-bit signed samples, little endian, the
// channels interleaved.
struct SoundFormat {
  int sampleRate = 0;
  int channels = 0;
  bool operator==(const SoundFormat&) const = default;
};

// The sample rates a sound or a song may have; a file outside them is no
// sound.
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 192000;

// How a stream is laid out on the server: its name in the server's lists,
// how much the server holds ahead, how much it waits for before it starts and
// how much room it lets grow before it asks for more (0: as it likes).
struct StreamShape {
  const char* name = "";
  int bufferedMilliseconds = 0;
  int startMilliseconds = 0;
  int requestMilliseconds = 0;
};

// One playback stream of the sound server. Write and Flush take as long as
// the server makes them, without limit when it hangs: only the players'
// own threads call them, never the program's.
class SoundStream {
 public:
  virtual ~SoundStream() = default;
  // Plays the samples after those written before; false when the server is
  // gone.
  virtual bool Write(const char* pcm, qsizetype bytes) = 0;
  // Drops what the server still holds; false when the server is gone.
  virtual bool Flush() = 0;
  // How long until the last sample written is heard; nothing when the
  // server does not tell.
  virtual std::optional<std::chrono::microseconds> Latency() { return std::nullopt; }
};

// A player's waits for the sound server, which its owner stops when it
// leaves: the wait in progress and every later one end at once, as if the
// server were gone, so that the player's thread ends and is waited for.
class SoundWaits {
 public:
  void Stop();
  bool Stopped() const { return stopped_; }
  // How the stream that waits now is woken; null once it is gone.
  void SetWake(std::function<void()> wake);

 private:
  std::mutex mutex_;
  std::function<void()> wake_;
  std::atomic<bool> stopped_ = false;
};

// The sound server, shared by the effects and the music. After a try that
// found no server, the server is asked again for a stream of that name only
// a second later, however many sounds are asked for meanwhile: they are
// silence. The effects and the music each keep their own second.
class SoundServer {
 public:
  virtual ~SoundServer() = default;
  // False when the server's client library is missing: nothing can sound
  // in this run.
  virtual bool Usable() = 0;
  // A new stream, or null when the server cannot be reached now; its
  // waits, and the wait for it, end when `waits` are stopped.
  std::unique_ptr<SoundStream> Open(const SoundFormat& format, const StreamShape& shape,
                                    std::shared_ptr<SoundWaits> waits);
  // The server's socket has appeared: the next Open asks at once.
  void ServerMayBeBack();

 protected:
  // Asks the server for a stream; null when there is none.
  virtual std::unique_ptr<SoundStream> Connect(const SoundFormat& format, const StreamShape& shape,
                                               std::shared_ptr<SoundWaits> waits) = 0;

 private:
  std::mutex mutex_;
  std::map<std::string, std::chrono::steady_clock::time_point> nextTry_;  // by stream name, after a failed try
};

inline constexpr std::chrono::milliseconds kSoundServerRetry{1000};

// The desktop's sound server, reached through its client library, which
// is loaded at the first use and stays loaded for the rest of the run.
std::shared_ptr<SoundServer> CreateSoundServer();

// The places where the server's sockets appear when it starts, as the
// session names them; empty when the server is reached another way (over
// the network, or as the client configuration says), which only asking
// tells.
std::vector<QString> SoundServerSockets();

// Whether the sound server is there but does not answer within `limit`: a
// connection of its own asks it, and is let go. A server that is not there
// at all does not hang, nor does one without its client library. `stop`,
// asked every few hundredths of a second, ends the wait early: the server
// then counts as hanging.
bool SoundServerHangs(std::chrono::milliseconds limit, const std::function<bool()>& stop);

// Where the sound server is looked for, set for the whole process when the
// session does not say: without a runtime folder (XDG_RUNTIME_DIR), a named
// server or a configured one, the server's library makes a new folder in
// /tmp at each try and leaves it there, and would start a server of its
// own. It is then told the two places a server of the user's or of the
// system listens at, which it tries without making anything, and starts
// none. Called first thing in main, before any thread runs.
void PrepareSoundServerLookup();

// The effects, fed to one stream from a thread of the channel's own: Play
// and Stop return at once and never run events.
std::unique_ptr<SoundChannel> CreateSoundChannel(std::shared_ptr<SoundServer> server);

struct MusicQueue;  // the song between the decoder and the music thread

// Music, one song at a time, played in real time from a thread of its own.
// The decoder hands the samples over as it reads them; nothing here waits
// for the server. Start asks the server for a stream at once; when there is
// none, or the server goes while the song plays, what is held is dropped and
// the output is Silent until more is appended or it is started again.
class MusicOutput {
 public:
  explicit MusicOutput(std::shared_ptr<SoundServer> server);
  ~MusicOutput();
  MusicOutput(const MusicOutput&) = delete;
  MusicOutput& operator=(const MusicOutput&) = delete;

  // A new song in this format; the one playing is cut.
  void Start(const SoundFormat& format);
  // How many bytes Append takes now: a few seconds are held ahead.
  qsizetype Room() const;
  void Append(const QByteArray& pcm);
  // The samples appended next are due to be heard from `due` on: what the
  // server says it would sound later (it may hold sound for the device
  // before them) is skipped, so that the song is heard where its clock
  // stands.
  void KeepTo(std::chrono::steady_clock::time_point due);
  // The song has no more samples: it ends once they are played.
  void Finish();
  // Cuts the song.
  void Stop();
  // Started, not stopped, and not yet played to its end.
  bool Playing() const;
  // A stream of the server takes the song; after Stop, until what the
  // server held of it is dropped.
  bool Heard() const;
  // The last try found no server.
  bool Silent() const;
  // The frames the server has taken since the start.
  qint64 PlayedFrames() const;
  // Called from the output's thread when Heard, Silent or Playing may have
  // changed, and when the samples held ahead run low.
  void SetNotify(std::function<void()> notify);

 private:
  static constexpr qsizetype kHeldSeconds = 3;

  void Clear();

  std::shared_ptr<MusicQueue> q_;  // shared with the thread
  // Last: leaving asks the thread to end, and stops its waits for the
  // server, before it waits for it.
  std::jthread thread_;
};

// A WAV file's samples as the channel plays them: 16-bit signed PCM, little
// endian, the channels interleaved.
struct WavSamples {
  int sampleRate = 0;
  int channels = 0;
  QByteArray pcm16;
};

// Reads the WAV files a sound may come in (a user adds his own): PCM of 8,
// 16, 24 or 32 bits or floating point of 32 or 64 bits, with the plain or
// the extensible format header, mono or stereo. Any other kind, or a file
// without a whole sample, is nothing.
std::optional<WavSamples> DecodeWav(const QByteArray& bytes);

// For tools that run without sound: every sound is silence.
class SilentSoundChannel : public SoundChannel {
 public:
  void Play(const QString&) override {}
  void Stop() override {}
};

}  // namespace platform
