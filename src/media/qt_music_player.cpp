// The music player. The songs are read on a thread of the player's own,
// made when the first song is opened, so that neither the table's first
// paint nor its events ever wait for a decoder. Loading Qt Multimedia asks
// the sound server for its devices and hangs with a server that hangs, so
// that thread loads it only while the server answers, or when none is
// there: nothing it does waits for the server. The
// samples go to the sound server through the program's own music stream,
// read ahead in pieces of a second or more, so that the program wakes for
// the music only a few times a second. While there is no server nothing is
// read at all: the song keeps its time by the clock, and once the server is
// back it is heard from where the clock stands.
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "media/mp3_playback.h"
#include "platform/sound.h"

namespace media {

namespace {

using Clock = std::chrono::steady_clock;

// Why a song is refused, naming its file: `reason` is the decoder's own
// when it has one.
QString RefusalText(const QString& file, QString reason) {
  if (reason.isEmpty()) {
    const QFileInfo info(file);
    if (!info.isFile()) {
      reason = "the file is gone.";
    } else if (info.size() == 0) {
      reason = "the file is empty.";
    } else {
      reason = "it is damaged, or it is not a music file that this computer can decode.";
    }
  }
  return QString("The file \"%1\" cannot be played: %2").arg(QFileInfo(file).fileName(), reason);
}

// ---- The player's thread ----

struct Command {
  enum class Kind { Open, Play, Stop, Close, ServerMayBeBack } kind;
  unsigned song = 0;
  QString file;
};

// What the player and its thread share: the commands one way, the answers
// the other, and the music output's word that something changed.
struct WorkerLink {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Command> commands;
  bool outputChanged = false;
  bool quit = false;
  QObject* answers = nullptr;  // the player's, in the window's thread; null once it is gone

  void Ask(Command command) {
    {
      std::lock_guard lock(mutex);
      commands.push_back(std::move(command));
    }
    wake.notify_one();
  }

  void Answer(std::function<void()> answer) {
    std::lock_guard lock(mutex);
    if (answers) QMetaObject::invokeMethod(answers, std::move(answer), Qt::QueuedConnection);
  }
};

class QtMusicPlayer;

class MusicWorker {
 public:
  MusicWorker(std::shared_ptr<WorkerLink> link, QtMusicPlayer* player, std::shared_ptr<platform::SoundServer> server,
              std::shared_ptr<platform::MusicOutput> output, SongDecoders decoders, bool askEverySecond)
      : link_(std::move(link)),
        player_(player),
        server_(std::move(server)),
        output_(std::move(output)),
        decoders_(std::move(decoders)),
        askEverySecond_(askEverySecond) {}

  void Run();

 private:
  enum class Phase { Idle, Ready, Starting, Audible, Clock };
  static constexpr int kTriesWhenTold = 3;
  static constexpr qint64 kPieceSeconds = 2;
  static constexpr qint64 kSeekStepSeconds = 10;
  static constexpr std::chrono::milliseconds kRefusalWait{1500};
  // The output is asked for in this format for a song not yet opened; most
  // songs have it.
  static constexpr platform::SoundFormat kLikelyFormat{44100, 2};

  void Handle(const Command& c);
  void Update();
  bool OpenSong(bool answer);
  bool WaitsForServer() const;
  void StartOutput();
  void Feed();
  void EnterClock();
  void End();
  qint64 ClockFrame() const;
  bool Quitting() const {
    std::lock_guard lock(link_->mutex);
    return link_->quit;
  }
  std::optional<Clock::time_point> Deadline() const;
  Clock::time_point EndTime() const {
    return zero_ + std::chrono::microseconds(length_ * 1000000 / format_.sampleRate);
  }

  std::shared_ptr<WorkerLink> link_;
  QtMusicPlayer* player_;  // only to name the answers' receiver; never touched here
  std::shared_ptr<platform::SoundServer> server_;
  std::shared_ptr<platform::MusicOutput> output_;  // the player's: its thread may outlive this one
  SongDecoders decoders_;
  bool askEverySecond_;                         // the server's return cannot be watched for
  std::optional<MusicUnavailableCause> cause_;  // asked at the first song

  unsigned song_ = 0;
  QString file_;
  std::unique_ptr<SongDecoder> decoder_;  // only while the song is read
  platform::SoundFormat format_;
  qint64 length_ = -1;  // frames; negative: not known yet
  Phase phase_ = Phase::Idle;
  qint64 readFrame_ = 0;  // where the decoder stands
  bool allRead_ = false;
  Clock::time_point zero_;  // when the song's first frame sounded, by the clock
  bool resumes_ = false;    // the song has gone on by the clock since it started
  std::optional<Clock::time_point> nextTry_;
  int tries_ = 0;                   // asks left since the server was seen to come back
  std::optional<QString> refusal_;  // why the song cannot be played, not yet told
  Clock::time_point refusalBy_;     // when it is told all the same
};

class QtMusicPlayer : public MusicPlayer {
 public:
  QtMusicPlayer(std::shared_ptr<platform::SoundServer> server, SongDecoders decoders)
      : server_(std::move(server)), decoders_(std::move(decoders)) {}

  ~QtMusicPlayer() override {
    if (!link_) return;
    {
      std::lock_guard lock(link_->mutex);
      link_->answers = nullptr;
      link_->quit = true;
    }
    link_->wake.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  MusicUnavailableCause Availability() override {
    // A sound server that is not running now is no reason: the music is
    // heard once the server runs.
    if (!server_ || !server_->Usable()) return MusicUnavailableCause::NoAudioOutput;
    return MusicUnavailableCause::None;
  }

  void SetListener(Listener listener) override { listener_ = std::move(listener); }

  void Open(const QString& file) override {
    Close();
    MakeWorker();
    ++song_;
    link_->Ask({Command::Kind::Open, song_, QFileInfo(file).absoluteFilePath()});
    state_ = State::Loading;
    error_.clear();
    Changed();
  }

  void Play() override {
    if (!link_ || (state_ != State::Loaded && state_ != State::Loading && state_ != State::Stopped)) return;
    // A file still loading starts once it is loaded; a stopped one starts
    // from its beginning.
    link_->Ask({Command::Kind::Play, song_, {}});
    state_ = State::Playing;
    Changed();
  }

  void Stop() override {
    if (!link_) return;
    link_->Ask({Command::Kind::Stop, song_, {}});
    if (state_ == State::Playing) {
      state_ = State::Stopped;
      Changed();
    }
  }

  void Close() override {
    if (link_ && state_ != State::Closed) link_->Ask({Command::Kind::Close, song_, {}});
    state_ = State::Closed;
  }

  State Mode() const override { return state_; }

  QString ErrorText() const override { return error_; }

  // The thread's answers.
  void Loaded(unsigned song) {
    if (song != song_ || state_ != State::Loading) return;
    state_ = State::Loaded;
    Changed();
  }
  void Failed(unsigned song, const QString& text) {
    if (song != song_ || state_ == State::Closed) return;
    const bool wasPlaying = state_ == State::Playing;
    state_ = State::Invalid;
    error_ = text;
    Changed();
    // A song that fails while it plays is over: the play list goes on.
    if (wasPlaying && listener_.ended) listener_.ended();
  }
  void Ended(unsigned song) {
    if (song != song_ || state_ != State::Playing) return;
    state_ = State::Stopped;
    Changed();
    if (listener_.ended) listener_.ended();
  }
  void Unavailable(MusicUnavailableCause cause) {
    state_ = State::Closed;
    Changed();
    if (listener_.unavailable) listener_.unavailable(cause);
  }

 private:
  void MakeWorker() {
    if (link_) return;
    link_ = std::make_shared<WorkerLink>();
    link_->answers = &answers_;
    output_ = std::make_shared<platform::MusicOutput>(server_);
    output_->SetNotify([link = link_] {
      {
        std::lock_guard lock(link->mutex);
        link->outputChanged = true;
      }
      link->wake.notify_one();
    });
    const std::vector<QString> sockets = platform::SoundServerSockets();
    thread_ =
        std::jthread([link = link_, player = this, server = server_, output = output_, decoders = decoders_,
                      poll = sockets.empty()] { MusicWorker(link, player, server, output, decoders, poll).Run(); });
    if (sockets.empty()) return;
    // A server that starts makes its socket: the folders it appears in are
    // watched, the nearest that exists of each.
    sockets_ = sockets;
    QObject::connect(&watch_, &QFileSystemWatcher::directoryChanged, &answers_, [this] {
      Watch();
      for (const QString& socket : sockets_) {
        if (QFileInfo::exists(socket)) {
          link_->Ask({Command::Kind::ServerMayBeBack, 0, {}});
          break;
        }
      }
    });
    Watch();
  }

  void Watch() {
    QStringList folders;
    for (const QString& socket : sockets_) {
      QString folder = QFileInfo(socket).absolutePath();
      while (!QFileInfo(folder).isDir() && folder != "/") folder = QFileInfo(folder).absolutePath();
      if (!folders.contains(folder)) folders << folder;
    }
    const QStringList old = watch_.directories();
    for (const QString& folder : old)
      if (!folders.contains(folder)) watch_.removePath(folder);
    for (const QString& folder : folders)
      if (!old.contains(folder)) watch_.addPath(folder);
  }

  void Changed() {
    if (listener_.changed) listener_.changed();
  }

  std::shared_ptr<platform::SoundServer> server_;
  SongDecoders decoders_;
  Listener listener_;
  State state_ = State::Closed;
  QString error_;
  unsigned song_ = 0;  // the song opened last
  QObject answers_;    // the thread's answers run in its name
  QFileSystemWatcher watch_;
  std::vector<QString> sockets_;
  std::shared_ptr<WorkerLink> link_;               // made with the thread, at the first song
  std::shared_ptr<platform::MusicOutput> output_;  // the thread's, whose own thread a hanging server may hold
  std::jthread thread_;                            // last: leaving asks the thread to end first
};

void MusicWorker::Run() {
  for (;;) {
    std::optional<Command> command;
    {
      std::unique_lock lock(link_->mutex);
      const auto ready = [&] { return link_->quit || !link_->commands.empty() || link_->outputChanged; };
      if (const std::optional<Clock::time_point> at = Deadline()) {
        link_->wake.wait_until(lock, *at, ready);
      } else {
        link_->wake.wait(lock, ready);
      }
      if (link_->quit) break;
      if (!link_->commands.empty()) {
        command = std::move(link_->commands.front());
        link_->commands.pop_front();
      }
      link_->outputChanged = false;
    }
    if (command) Handle(*command);
    Update();
  }
  // Nothing here waits for the server: the output's thread, whose waits
  // for it end when the output goes, is the player's to end, once this
  // thread and the decoder's Qt objects are gone.
  decoder_.reset();
}

void MusicWorker::Handle(const Command& c) {
  using Kind = Command::Kind;
  if (c.kind == Kind::ServerMayBeBack) {
    // A try that failed a moment ago, before the socket was there, must
    // not hold this one back.
    server_->ServerMayBeBack();
    tries_ = kTriesWhenTold;
    if (phase_ == Phase::Clock) nextTry_ = Clock::now();
    return;
  }
  if (c.kind == Kind::Open) {
    refusal_.reset();
    output_->Stop();
    decoder_.reset();
    phase_ = Phase::Idle;
    song_ = c.song;
    file_ = c.file;
    if (!cause_) {
      cause_ = decoders_.availability ? decoders_.availability() : MusicUnavailableCause::None;
      if (*cause_ != MusicUnavailableCause::None)
        link_->Answer([player = player_, cause = *cause_] { player->Unavailable(cause); });
    }
    if (*cause_ == MusicUnavailableCause::None) OpenSong(true);
    return;
  }
  if (c.song != song_) return;
  if (c.kind == Kind::Play) {
    // Played before: from its beginning again.
    if (phase_ == Phase::Idle && !file_.isEmpty() && !OpenSong(false)) return;
    if (phase_ != Phase::Ready) return;
    zero_ = Clock::now();
    resumes_ = false;
    StartOutput();
    return;
  }
  // Stop and Close.
  refusal_.reset();
  output_->Stop();
  decoder_.reset();
  phase_ = Phase::Idle;
  if (c.kind == Kind::Close) file_.clear();
}

bool MusicWorker::OpenSong(bool answer) {
  if (WaitsForServer()) {
    // Until the server answers, the song keeps its time by the clock, its
    // length not known, and nothing is known of its file.
    decoder_.reset();
    format_ = kLikelyFormat;
    length_ = -1;
  } else {
    QString error;
    decoder_ = decoders_.open ? decoders_.open(file_, error) : nullptr;
    if (decoder_) {
      format_ = decoder_->Format();
      // A rate the server could not play is no music, as it is no sound.
      if (format_.sampleRate < platform::kMinSampleRate || format_.sampleRate > platform::kMaxSampleRate ||
          format_.channels < 1 || format_.channels > 2) {
        decoder_.reset();
        error = "it is not a music file that this computer can decode.";
      }
    }
    if (!decoder_) {
      phase_ = Phase::Idle;
      // Told once the song before is no longer heard.
      refusal_ = RefusalText(file_, error);
      refusalBy_ = Clock::now() + kRefusalWait;
      file_.clear();
      Update();
      return false;
    }
    length_ = decoder_->Frames();
  }
  readFrame_ = 0;
  allRead_ = false;
  phase_ = Phase::Ready;
  if (answer) link_->Answer([player = player_, song = song_] { player->Loaded(song); });
  return true;
}

bool MusicWorker::WaitsForServer() const {
  return decoders_.waitsForServer && decoders_.waitsForServer(file_, [this] { return Quitting(); });
}

// Asks the output for a stream; the song is read once one takes it.
void MusicWorker::StartOutput() {
  phase_ = Phase::Starting;
  nextTry_.reset();
  output_->Start(format_);
}

void MusicWorker::Update() {
  // A server that hangs may never say the song has gone quiet.
  if (refusal_ && (!output_->Heard() || Clock::now() >= refusalBy_)) {
    link_->Answer([player = player_, song = song_, text = *refusal_] { player->Failed(song, text); });
    refusal_.reset();
  }
  if (phase_ == Phase::Starting) {
    if (output_->Heard()) {
      // A song's start is never cut: its clock starts when its stream is
      // heard.
      if (!resumes_) zero_ = Clock::now();
      const qint64 at = ClockFrame();
      const platform::SoundFormat asked = format_;
      if (!decoder_ && !OpenSong(false)) {
        output_->Stop();
        return;
      }
      if (!decoder_) {
        // The server stopped answering since it took the stream.
        output_->Stop();
        EnterClock();
        return;
      }
      // A song that waited for the server may have another format than the
      // one its stream was asked for in.
      if (format_ != asked) {
        StartOutput();
        return;
      }
      if (at < readFrame_ && decoder_->Seek(at)) readFrame_ = at;
      // Forward a piece at a time, as far as the clock has gone meanwhile:
      // most decoders get there by reading, and leaving waits for none.
      for (qint64 to = at; readFrame_ < to && !Quitting(); to = ClockFrame()) {
        const qint64 step = std::min(to, readFrame_ + format_.sampleRate * kSeekStepSeconds);
        if (!decoder_->Seek(step)) break;
        readFrame_ = step;
      }
      // A song that went on by the clock is heard where the clock stands,
      // whatever the server holds before it.
      if (resumes_) output_->KeepTo(zero_ + std::chrono::microseconds(readFrame_ * 1000000 / format_.sampleRate));
      allRead_ = false;
      phase_ = Phase::Audible;
      tries_ = 0;  // the server is back: a later loss starts afresh
    } else if (output_->Silent()) {
      EnterClock();
    }
  }
  if (phase_ == Phase::Audible) {
    if (output_->Silent()) {
      // The server went: the song goes on by the clock. What was written
      // to it is no measure: it held seconds it never played.
      output_->Stop();
      EnterClock();
    } else {
      Feed();
      // The last samples written, the song lasts until the clock says.
      if (allRead_ && !output_->Playing() && Clock::now() >= EndTime()) End();
    }
  }
  if ((phase_ == Phase::Clock || phase_ == Phase::Starting) && length_ >= 0 && Clock::now() >= EndTime()) {
    output_->Stop();
    End();
  }
  if (phase_ == Phase::Clock && nextTry_ && Clock::now() >= *nextTry_) {
    if (tries_ > 0) --tries_;
    StartOutput();
  }
}

void MusicWorker::Feed() {
  if (!decoder_ || allRead_) return;
  const qsizetype frameBytes = 2 * qsizetype(format_.channels);
  qint64 room = output_->Room() / frameBytes;
  // Read in large pieces: a little room waits for more.
  if (room < format_.sampleRate) return;
  while (room > 0) {
    const QByteArray pcm = decoder_->Read(std::min<qint64>(room, format_.sampleRate * kPieceSeconds));
    if (pcm.isEmpty()) {
      allRead_ = true;
      length_ = readFrame_;
      decoder_.reset();
      output_->Finish();
      return;
    }
    output_->Append(pcm);
    readFrame_ += pcm.size() / frameBytes;
    room -= pcm.size() / frameBytes;
  }
}

// No server: nothing is read until one is back; the song ends by the clock.
// A song that waits for the server before it is opened has no length yet:
// it waits on, and the server is asked again every second, since one that
// hangs makes no new socket when it answers again.
void MusicWorker::EnterClock() {
  phase_ = Phase::Clock;
  resumes_ = true;
  bool waits = false;
  if (length_ < 0) {
    // A file that does not tell its length is counted once.
    if (!decoder_) waits = OpenSong(false) && !decoder_;
    phase_ = Phase::Clock;
    if (!waits) {
      qint64 frames = readFrame_;
      while (decoder_ && !Quitting()) {
        const qint64 n = decoder_->Read(format_.sampleRate * kSeekStepSeconds).size() / (2 * format_.channels);
        if (n == 0) break;
        frames += n;
      }
      length_ = frames;
    }
  }
  decoder_.reset();
  nextTry_.reset();
  if (askEverySecond_ || tries_ > 0 || waits) nextTry_ = Clock::now() + platform::kSoundServerRetry;
}

void MusicWorker::End() {
  phase_ = Phase::Idle;
  decoder_.reset();
  nextTry_.reset();
  link_->Answer([player = player_, song = song_] { player->Ended(song); });
}

qint64 MusicWorker::ClockFrame() const {
  const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - zero_).count();
  const qint64 frame = std::max<qint64>(us, 0) * format_.sampleRate / 1000000;
  return length_ >= 0 ? std::min(frame, length_) : frame;
}

std::optional<Clock::time_point> MusicWorker::Deadline() const {
  std::optional<Clock::time_point> at;
  if ((phase_ == Phase::Clock || phase_ == Phase::Starting || (phase_ == Phase::Audible && allRead_)) && length_ >= 0)
    at = EndTime();
  if (phase_ == Phase::Clock && nextTry_ && (!at || *nextTry_ < *at)) at = nextTry_;
  if (refusal_ && (!at || refusalBy_ < *at)) at = refusalBy_;
  return at;
}

}  // namespace

std::unique_ptr<MusicPlayer> CreateMusicPlayer(std::shared_ptr<platform::SoundServer> server, SongDecoders decoders) {
  return std::make_unique<QtMusicPlayer>(std::move(server), std::move(decoders));
}

}  // namespace media
