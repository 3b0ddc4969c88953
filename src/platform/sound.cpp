#include "platform/sound.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <sys/time.h>
#include <unistd.h>

#include "platform/run_library.h"
#include "platform/version.h"

namespace platform {

namespace {

constexpr qint64 kMaxSoundFileBytes = 16 * 1024 * 1024;
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }

// One sample of the file's kind, as a 16-bit one.
qint16 ToInt16(const char* p, bool isFloat, int bits) {
  if (isFloat) {
    double v = 0;
    if (bits == 32) {
      v = qFromLittleEndian<float>(p);
    } else {
      v = qFromLittleEndian<double>(p);
    }
    if (!(v == v)) v = 0;  // not a number
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<qint16>(v * 32767.0);
  }
  switch (bits) {
    case 8: return static_cast<qint16>((static_cast<uchar>(p[0]) - 128) * 256);
    case 16: return qFromLittleEndian<qint16>(p);
    case 24: return static_cast<qint16>(static_cast<qint8>(p[2]) * 256 + static_cast<uchar>(p[1]));
    default: return static_cast<qint16>(qFromLittleEndian<qint32>(p) >> 16);
  }
}

}  // namespace

std::optional<WavSamples> DecodeWav(const QByteArray& bytes) {
  const char* d = bytes.constData();
  const qint64 n = bytes.size();
  if (n < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
  WavSamples wav;
  bool isFloat = false;
  int bits = 0;
  for (qint64 at = 12; at + 8 <= n;) {
    const QByteArray id = bytes.mid(at, 4);
    const qint64 size = U32(d + at + 4);
    const qint64 body = at + 8;
    const qint64 avail = std::min(size, n - body);
    if (id == "fmt " && avail >= 16) {
      quint16 tag = U16(d + body);
      const int channels = U16(d + body + 2);
      const qint64 rate = U32(d + body + 4);
      bits = U16(d + body + 14);
      // The extensible header names the kind by the first two bytes of its
      // sub-format.
      if (tag == kFormatExtensible) tag = avail >= 26 ? U16(d + body + 24) : 0;
      isFloat = tag == kFormatFloat;
      const bool known = (tag == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                         (isFloat && (bits == 32 || bits == 64));
      if (!known || channels < 1 || channels > 2 || rate < kMinSampleRate || rate > kMaxSampleRate) return std::nullopt;
      wav.sampleRate = static_cast<int>(rate);
      wav.channels = channels;
    } else if (id == "data" && wav.channels > 0) {
      const int sampleBytes = bits / 8;
      const qint64 frames = avail / (sampleBytes * wav.channels);
      if (frames == 0) return std::nullopt;
      const qint64 samples = frames * wav.channels;
      wav.pcm16 = QByteArray(samples * 2, Qt::Uninitialized);
      for (qint64 i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(ToInt16(d + body + i * sampleBytes, isFloat, bits), wav.pcm16.data() + 2 * i);
      return wav;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

namespace {

// The sound server's client library: its connection, the main loops that
// run it, and the playback streams. Qt's audio output talks to the same
// server but, once it has lost its connection and failed to make a new one,
// stays silent for the rest of the run; a stream of our own is opened again
// when the server is back. The declarations are the library's own, which
// has kept them since its first release.
struct pa_mainloop;
struct pa_threaded_mainloop;
struct pa_mainloop_api;
struct pa_context;
struct pa_stream;
struct pa_operation;
struct PaSampleFormat {
  int format;
  quint32 rate;
  quint8 channels;
};
struct PaBufferAttr {
  quint32 maxlength, tlength, prebuf, minreq, fragsize;
};
struct PaTimingInfo {
  timeval timestamp;
  int synchronizedClocks;
  quint64 sinkUsec;  // what the device holds before what the sink takes now
  quint64 sourceUsec;
  quint64 transportUsec;
  int playing;
  int writeIndexCorrupt;
  qint64 writeIndex;  // bytes
  int readIndexCorrupt;
  qint64 readIndex;
};
constexpr int kPaSampleS16le = 3;
constexpr int kPaContextReady = 4;
constexpr int kPaContextFailed = 5;
constexpr int kPaContextTerminated = 6;
constexpr int kPaContextNoAutospawn = 1;
constexpr int kPaStreamReady = 2;
constexpr int kPaOperationRunning = 0;
// Timing kept by the library and the latency asked as a whole, as its
// simple interface opens its streams.
constexpr int kPaStreamFlags = 0x0002 | 0x0008 | 0x2000;

struct ServerLibrary {
  using Notify = void (*)(void*, void*);                // a stream's or a context's change
  using Request = void (*)(pa_stream*, size_t, void*);  // room to write
  using Success = void (*)(pa_stream*, int, void*);     // an operation's end

  bool Load() {
    QLibrary lib("pulse", 0);
    const auto get = [&lib](auto& fn, const char* name) { return Resolve(lib, fn, name); };
    return LoadForTheRun(lib) && get(loopNew, "pa_mainloop_new") && get(loopFree, "pa_mainloop_free") &&
           get(loopApi, "pa_mainloop_get_api") && get(prepare, "pa_mainloop_prepare") &&
           get(poll, "pa_mainloop_poll") && get(dispatch, "pa_mainloop_dispatch") &&
           get(threadedNew, "pa_threaded_mainloop_new") && get(threadedFree, "pa_threaded_mainloop_free") &&
           get(threadedStart, "pa_threaded_mainloop_start") && get(threadedStop, "pa_threaded_mainloop_stop") &&
           get(lock, "pa_threaded_mainloop_lock") && get(unlock, "pa_threaded_mainloop_unlock") &&
           get(wait, "pa_threaded_mainloop_wait") && get(signal, "pa_threaded_mainloop_signal") &&
           get(threadedApi, "pa_threaded_mainloop_get_api") && get(contextNew, "pa_context_new") &&
           get(connect, "pa_context_connect") && get(state, "pa_context_get_state") &&
           get(contextCallback, "pa_context_set_state_callback") && get(disconnect, "pa_context_disconnect") &&
           get(unref, "pa_context_unref") && get(streamNew, "pa_stream_new") &&
           get(connectPlayback, "pa_stream_connect_playback") && get(streamState, "pa_stream_get_state") &&
           get(streamCallback, "pa_stream_set_state_callback") && get(writeCallback, "pa_stream_set_write_callback") &&
           get(writable, "pa_stream_writable_size") && get(write, "pa_stream_write") && get(flush, "pa_stream_flush") &&
           get(updateTiming, "pa_stream_update_timing_info") && get(timing, "pa_stream_get_timing_info") &&
           get(streamDisconnect, "pa_stream_disconnect") && get(streamUnref, "pa_stream_unref") &&
           get(operationState, "pa_operation_get_state") && get(operationUnref, "pa_operation_unref");
  }

  pa_mainloop* (*loopNew)() = nullptr;
  void (*loopFree)(pa_mainloop*) = nullptr;
  pa_mainloop_api* (*loopApi)(pa_mainloop*) = nullptr;
  int (*prepare)(pa_mainloop*, int) = nullptr;  // waits at most that many microseconds in poll
  int (*poll)(pa_mainloop*) = nullptr;
  int (*dispatch)(pa_mainloop*) = nullptr;
  pa_threaded_mainloop* (*threadedNew)() = nullptr;
  void (*threadedFree)(pa_threaded_mainloop*) = nullptr;
  int (*threadedStart)(pa_threaded_mainloop*) = nullptr;
  void (*threadedStop)(pa_threaded_mainloop*) = nullptr;
  void (*lock)(pa_threaded_mainloop*) = nullptr;
  void (*unlock)(pa_threaded_mainloop*) = nullptr;
  void (*wait)(pa_threaded_mainloop*) = nullptr;
  void (*signal)(pa_threaded_mainloop*, int) = nullptr;
  pa_mainloop_api* (*threadedApi)(pa_threaded_mainloop*) = nullptr;
  pa_context* (*contextNew)(pa_mainloop_api*, const char*) = nullptr;
  int (*connect)(pa_context*, const char*, int, const void*) = nullptr;
  int (*state)(const pa_context*) = nullptr;
  void (*contextCallback)(pa_context*, Notify, void*) = nullptr;
  void (*disconnect)(pa_context*) = nullptr;
  void (*unref)(pa_context*) = nullptr;
  pa_stream* (*streamNew)(pa_context*, const char*, const PaSampleFormat*, const void*) = nullptr;
  int (*connectPlayback)(pa_stream*, const char*, const PaBufferAttr*, int, const void*, pa_stream*) = nullptr;
  int (*streamState)(const pa_stream*) = nullptr;
  void (*streamCallback)(pa_stream*, Notify, void*) = nullptr;
  void (*writeCallback)(pa_stream*, Request, void*) = nullptr;
  size_t (*writable)(const pa_stream*) = nullptr;
  int (*write)(pa_stream*, const void*, size_t, void (*)(void*), qint64, int) = nullptr;
  pa_operation* (*flush)(pa_stream*, Success, void*) = nullptr;
  pa_operation* (*updateTiming)(pa_stream*, Success, void*) = nullptr;
  const PaTimingInfo* (*timing)(pa_stream*) = nullptr;
  void (*streamDisconnect)(pa_stream*) = nullptr;
  void (*streamUnref)(pa_stream*) = nullptr;
  int (*operationState)(const pa_operation*) = nullptr;
  void (*operationUnref)(pa_operation*) = nullptr;
};

// One playback stream on a connection and a main loop of its own. Every
// wait for the server ends when the server answers, when it goes, or when
// the player's owner stops the player's waits.
class LibraryStream : public SoundStream {
 public:
  LibraryStream(const ServerLibrary& lib, std::shared_ptr<SoundWaits> waits) : lib_(lib), waits_(std::move(waits)) {}

  ~LibraryStream() override {
    waits_->SetWake(nullptr);
    if (!loop_) return;
    lib_.threadedStop(loop_);
    if (stream_) {
      lib_.streamDisconnect(stream_);
      lib_.streamUnref(stream_);
    }
    if (context_) {
      lib_.disconnect(context_);
      lib_.unref(context_);
    }
    lib_.threadedFree(loop_);
  }

  bool Open(const SoundFormat& format, const StreamShape& shape) {
    loop_ = lib_.threadedNew();
    if (!loop_) return false;
    waits_->SetWake([lib = &lib_, loop = loop_] {
      lib->lock(loop);
      lib->signal(loop, 0);
      lib->unlock(loop);
    });
    context_ = lib_.contextNew(lib_.threadedApi(loop_), kProgramTitle);
    if (!context_) return false;
    lib_.contextCallback(context_, &Wake, this);
    if (lib_.connect(context_, nullptr, 0, nullptr) < 0 || lib_.threadedStart(loop_) < 0) return false;
    Locked lock(*this);
    if (!WaitUntil([this] { return lib_.state(context_) == kPaContextReady; })) return false;
    const PaSampleFormat wanted{kPaSampleS16le, quint32(format.sampleRate), quint8(format.channels)};
    bytesPerSecond_ = qint64(format.sampleRate) * 2 * format.channels;
    const quint32 msBytes = quint32(format.sampleRate) * 2u * quint32(format.channels) / 1000u;
    const PaBufferAttr attr{
        quint32(-1), msBytes * quint32(shape.bufferedMilliseconds), msBytes * quint32(shape.startMilliseconds),
        shape.requestMilliseconds > 0 ? msBytes * quint32(shape.requestMilliseconds) : quint32(-1), quint32(-1)};
    stream_ = lib_.streamNew(context_, shape.name, &wanted, nullptr);
    if (!stream_) return false;
    lib_.streamCallback(stream_, &Wake, this);
    lib_.writeCallback(stream_, &WakeToWrite, this);
    return lib_.connectPlayback(stream_, nullptr, &attr, kPaStreamFlags, nullptr, nullptr) >= 0 &&
           WaitUntil([this] { return lib_.streamState(stream_) == kPaStreamReady; });
  }

  bool Write(const char* pcm, qsizetype bytes) override {
    Locked lock(*this);
    while (bytes > 0) {
      size_t room = 0;
      if (!WaitUntil([&] { return (room = lib_.writable(stream_)) > 0; })) return false;
      const size_t n = std::min(room, size_t(bytes));
      if (lib_.write(stream_, pcm, n, nullptr, 0, 0) < 0) return false;
      pcm += n;
      bytes -= qsizetype(n);
    }
    return true;
  }

  bool Flush() override {
    Locked lock(*this);
    return Await(lib_.flush(stream_, &Done, this));
  }

  // From the server's own count of what it holds: the library's answer
  // leaves out what the device holds while the stream has not yet played
  // as much, which is when it matters here.
  std::optional<std::chrono::microseconds> Latency() override {
    Locked lock(*this);
    if (!Await(lib_.updateTiming(stream_, &Done, this))) return std::nullopt;
    const PaTimingInfo* info = lib_.timing(stream_);
    if (!info || info->writeIndexCorrupt || info->readIndexCorrupt || bytesPerSecond_ <= 0) return std::nullopt;
    const qint64 held = std::max<qint64>(info->writeIndex - info->readIndex, 0);
    return std::chrono::microseconds(held * 1000000 / bytesPerSecond_ + qint64(info->sinkUsec));
  }

 private:
  struct Locked {
    explicit Locked(LibraryStream& s) : s_(s) { s_.lib_.lock(s_.loop_); }
    ~Locked() { s_.lib_.unlock(s_.loop_); }
    LibraryStream& s_;
  };

  static void Wake(void*, void* self) {
    auto* s = static_cast<LibraryStream*>(self);
    s->lib_.signal(s->loop_, 0);
  }
  static void WakeToWrite(pa_stream*, size_t, void* self) { Wake(nullptr, self); }
  static void Done(pa_stream*, int success, void* self) {
    auto* s = static_cast<LibraryStream*>(self);
    s->succeeded_ = success != 0;
    s->lib_.signal(s->loop_, 0);
  }

  // With the loop's lock held: waits for the operation to end; false
  // when it failed or the wait ended first.
  bool Await(pa_operation* op) {
    if (!op) return false;
    succeeded_ = false;
    const bool ended = WaitUntil([&] { return lib_.operationState(op) != kPaOperationRunning; });
    lib_.operationUnref(op);
    return ended && succeeded_;
  }

  // With the loop's lock held: false when the server went, failed the
  // stream, or the waits were stopped first.
  bool WaitUntil(const std::function<bool()>& done) {
    for (;;) {
      if (waits_->Stopped()) return false;
      const int context = lib_.state(context_);
      if (context == kPaContextFailed || context == kPaContextTerminated) return false;
      if (stream_ && lib_.streamState(stream_) > kPaStreamReady) return false;
      if (done()) return true;
      lib_.wait(loop_);
    }
  }

  const ServerLibrary& lib_;
  std::shared_ptr<SoundWaits> waits_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  qint64 bytesPerSecond_ = 0;
  bool succeeded_ = false;  // the last operation succeeded; set on the loop's thread
};

class LibrarySoundServer : public SoundServer {
 public:
  bool Usable() override {
    std::call_once(loaded_, [this] { usable_ = lib_.Load(); });
    return usable_;
  }

  std::unique_ptr<SoundStream> Connect(const SoundFormat& format, const StreamShape& shape,
                                       std::shared_ptr<SoundWaits> waits) override {
    if (!Usable()) return nullptr;
    auto stream = std::make_unique<LibraryStream>(lib_, std::move(waits));
    if (!stream->Open(format, shape)) return nullptr;
    return stream;
  }

 private:
  std::once_flag loaded_;
  bool usable_ = false;
  ServerLibrary lib_;
};

// A decoded sound file, with what its file looked like when it was read: a
// file asked for again is read afresh only when it has changed since.
struct CachedSound {
  qint64 size = -1;
  QDateTime modified;
  std::shared_ptr<const WavSamples> wav;  // null: the file is no sound
};

// What the effects thread is asked to do: the latest Play or Stop wins.
struct SoundRequests {
  std::mutex mutex;
  std::condition_variable wake;
  bool pending = false;
  QString file;  // empty: stop
  bool quit = false;
  const std::shared_ptr<SoundWaits> waits = std::make_shared<SoundWaits>();  // the thread's, for the server
};

// The effects are played on a thread of their own, so that Play and Stop
// only hand the file over and return: they never wait for the sound server
// and never run the program's events (closing a Qt audio output runs them,
// and a sound asked for from such an event freed the output under the call
// that was closing it). The thread reads and decodes each file once, keeps
// the samples, and writes them to one stream in short slices; a new request
// is seen between two slices and cuts the sound by flushing what the server
// still holds. A stream that fails is closed and a new one opened at the
// next sound, so sound comes back when the server does. Without a server,
// or without its library, every sound is silence.
class SoundThread {
 public:
  SoundThread(std::shared_ptr<SoundRequests> requests, std::shared_ptr<SoundServer> server)
      : requests_(std::move(requests)), server_(std::move(server)) {}

  void Run() {
    for (;;) {
      std::optional<QString> request;
      bool idle = false;
      {
        std::unique_lock lock(requests_->mutex);
        const auto asked = [&] { return requests_->pending || requests_->quit; };
        if (!sound_ && !asked()) {
          // An idle stream is let go after a while, so that the server can
          // put the device to rest.
          if (stream_) {
            idle = !requests_->wake.wait_for(lock, kIdleClose, asked);
          } else {
            requests_->wake.wait(lock, asked);
          }
        }
        if (requests_->quit) return;
        if (requests_->pending) {
          request = requests_->file;
          requests_->pending = false;
        }
      }
      if (idle) CloseStream();
      if (request) Start(*request);
      if (sound_) WriteSlice();
    }
  }

 private:
  static constexpr std::chrono::seconds kIdleClose{3};
  static constexpr int kSliceMilliseconds = 20;
  static constexpr int kBufferedMilliseconds = 80;
  static constexpr qsizetype kMaxCached = 64;

  void Start(const QString& file) {
    // The sound playing, and what the server still holds of it, is cut.
    if (stream_ && (sound_ || written_)) {
      if (!stream_->Flush()) CloseStream();
    }
    sound_.reset();
    written_ = false;
    if (file.isEmpty()) return;
    std::shared_ptr<const WavSamples> wav = Load(file);
    if (!wav || !OpenStream(*wav)) return;
    sound_ = std::move(wav);
    at_ = 0;
  }

  void WriteSlice() {
    const qsizetype frameBytes = 2 * sound_->channels;
    const qsizetype slice = qsizetype(sound_->sampleRate) * kSliceMilliseconds / 1000 * frameBytes;
    const qsizetype n = std::min(slice, sound_->pcm16.size() - at_);
    if (!stream_->Write(sound_->pcm16.constData() + at_, n)) {
      // The server went away. A stream that had played before may only
      // have been left behind by a server that has come back: the sound is
      // tried once more on a new stream.
      const bool retry = at_ == 0 && !freshStream_;
      CloseStream();
      std::shared_ptr<const WavSamples> wav = std::move(sound_);
      sound_.reset();
      if (retry && OpenStream(*wav)) sound_ = std::move(wav);
      return;
    }
    written_ = true;
    at_ += n;
    if (at_ >= sound_->pcm16.size()) sound_.reset();
  }

  bool OpenStream(const WavSamples& wav) {
    const SoundFormat format{wav.sampleRate, wav.channels};
    if (stream_ && format_ == format) {
      freshStream_ = false;
      return true;
    }
    CloseStream();
    // The server starts the stream as soon as one slice is there (every
    // sound holds at least one) and keeps only a short stretch ahead, so
    // that a new sound is heard at once.
    stream_ = server_->Open(format, StreamShape{"Sound effects", kBufferedMilliseconds, kSliceMilliseconds},
                            requests_->waits);
    if (!stream_) return false;  // no server: this sound is silence, the next one asks again
    format_ = format;
    written_ = false;
    freshStream_ = true;
    return true;
  }

  void CloseStream() {
    stream_.reset();
    written_ = false;
  }

  std::shared_ptr<const WavSamples> Load(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile()) return nullptr;
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    auto hit = cache_.find(file);
    if (hit != cache_.end() && hit->second.size == size && hit->second.modified == modified) return hit->second.wav;
    CachedSound entry{size, modified, nullptr};
    QFile f(file);
    if (size <= kMaxSoundFileBytes && f.open(QIODevice::ReadOnly)) {
      if (std::optional<WavSamples> wav = DecodeWav(f.read(kMaxSoundFileBytes + 1))) {
        // At least one slice, so that the server starts even the shortest.
        const qsizetype minBytes = qsizetype(wav->sampleRate) * kSliceMilliseconds / 1000 * 2 * wav->channels;
        if (wav->pcm16.size() < minBytes) wav->pcm16.append(QByteArray(minBytes - wav->pcm16.size(), '\0'));
        entry.wav = std::make_shared<const WavSamples>(std::move(*wav));
      }
    }
    if (qsizetype(cache_.size()) >= kMaxCached) cache_.clear();
    cache_[file] = entry;
    return entry.wav;
  }

  std::shared_ptr<SoundRequests> requests_;
  std::shared_ptr<SoundServer> server_;
  std::unique_ptr<SoundStream> stream_;
  SoundFormat format_;
  bool written_ = false;      // the stream holds data since it was opened or flushed
  bool freshStream_ = false;  // the stream was opened for the sound playing
  std::map<QString, CachedSound> cache_;
  std::shared_ptr<const WavSamples> sound_;  // the sound playing
  qsizetype at_ = 0;                         // bytes of it written
};

class ThreadSoundChannel : public SoundChannel {
 public:
  explicit ThreadSoundChannel(std::shared_ptr<SoundServer> server)
      : requests_(std::make_shared<SoundRequests>()),
        thread_([requests = requests_, server = std::move(server)] { SoundThread(requests, server).Run(); }) {}

  ~ThreadSoundChannel() override {
    {
      std::lock_guard lock(requests_->mutex);
      requests_->quit = true;
    }
    requests_->wake.notify_one();
    requests_->waits->Stop();
  }

  void Play(const QString& file) override { Ask(file); }
  void Stop() override { Ask(QString()); }

 private:
  void Ask(const QString& file) {
    {
      std::lock_guard lock(requests_->mutex);
      requests_->file = file;
      requests_->pending = true;
    }
    requests_->wake.notify_one();
  }

  std::shared_ptr<SoundRequests> requests_;
  std::jthread thread_;  // last: leaving asks the thread to end, and stops its waits, before it waits for it
};

}  // namespace

// The song being played, between the decoder and the music thread.
struct MusicQueue {
  std::mutex mutex;
  std::condition_variable wake;
  SoundFormat format;
  unsigned start = 0;             // counts the starts: what was asked for an older song is not this one's
  std::deque<QByteArray> chunks;  // the samples not yet played, in order
  qsizetype queued = 0;           // their bytes
  bool finished = false;          // the song has no more samples than those queued
  bool playing = false;           // started, not stopped, not yet played out
  bool connect = false;           // a stream is to be asked for now
  bool cut = false;               // what the server still holds is to go
  bool heard = false;             // a stream takes the song
  bool silent = false;            // the last try found no server
  qint64 played = 0;              // frames the server has taken since the start
  std::optional<std::chrono::steady_clock::time_point> due;  // when the first queued frame is to be heard
  bool quit = false;
  std::function<void()> notify;
  const std::shared_ptr<SoundWaits> waits = std::make_shared<SoundWaits>();  // the thread's, for the server
};

namespace {

// The music is written in slices of a second to a stream that holds three
// seconds ahead and asks for more a second at a time, so that the program
// wakes for the music only a few times a second. A start asks for a stream
// at once. Without a server the slices pass in silence in their own time,
// and the slices ask for a stream again: the music is heard once the server
// is there, in the middle of the song.
class MusicThread {
 public:
  MusicThread(std::shared_ptr<MusicQueue> queue, std::shared_ptr<SoundServer> server)
      : q_(std::move(queue)), server_(std::move(server)) {}

  void Run() {
    std::unique_lock lock(q_->mutex);
    for (;;) {
      q_->wake.wait(lock, [&] {
        return q_->quit || q_->cut || (q_->playing && (q_->connect || !q_->chunks.empty() || q_->finished));
      });
      if (q_->quit) return;
      if (q_->cut) {
        q_->cut = false;
        const unsigned start = q_->start;
        lock.unlock();
        if (stream_ && !stream_->Flush()) stream_.reset();
        lock.lock();
        // A song stopped is heard until what the server held is dropped.
        if (start == q_->start && !q_->playing && q_->heard) {
          q_->heard = false;
          Notify(lock);
        }
        continue;
      }
      const SoundFormat format = q_->format;
      const unsigned start = q_->start;
      if (q_->connect) {
        q_->connect = false;
        lock.unlock();
        const bool open = OpenStream(format);
        const std::optional<std::chrono::microseconds> ahead = open && fresh_ ? stream_->Latency() : std::nullopt;
        lock.lock();
        // The server may keep the device fed with what it had before this
        // stream came: what is written now sounds once that has played, so
        // the song is heard, from where its clock then stands, only then.
        if (ahead && *ahead > kLateTolerance)
          q_->wake.wait_for(lock, *ahead, [&] { return q_->quit || q_->cut || start != q_->start; });
        if (start == q_->start) Heard(lock, open);
        continue;
      }
      if (q_->chunks.empty()) {
        q_->playing = false;  // played to its end
        Notify(lock);
        continue;
      }
      const qsizetype frame = 2 * qsizetype(format.channels);
      // At least one frame, however low the rate.
      const qsizetype slice = std::max(qsizetype(format.sampleRate) * kSliceMilliseconds / 1000, qsizetype(1)) * frame;
      QByteArray& front = q_->chunks.front();
      QByteArray pcm = front.left(slice);
      front.remove(0, pcm.size());
      if (front.isEmpty()) q_->chunks.pop_front();
      const bool low = q_->queued >= LowBytes(format) && q_->queued - pcm.size() < LowBytes(format);
      q_->queued -= pcm.size();
      const std::optional<std::chrono::steady_clock::time_point> due = std::exchange(q_->due, std::nullopt);
      lock.unlock();
      bool written = Write(format, pcm);
      const qint64 frames = pcm.size() / frame;
      const qint64 late = written && due ? LateFrames(format, frames, *due) : 0;
      if (late > 0) {
        // The stream would sound these frames late: they go, and the song
        // goes on from where its clock will stand when the stream sounds.
        written = stream_->Flush() && (late >= frames || Write(format, pcm.mid(late * frame)));
        if (!written) stream_.reset();
      }
      lock.lock();
      if (start != q_->start) continue;
      Heard(lock, written);
      if (written) {
        q_->played += frames + Skip(std::max<qint64>(late - frames, 0) * frame) / frame;
        if ((low || late > frames) && !q_->finished) Notify(lock);
        continue;
      }
      // In silence, as long as the slice would have sounded, unless the
      // song is cut meanwhile.
      const auto lasts = std::chrono::microseconds(qint64(pcm.size()) * 1000000 / (qint64(format.sampleRate) * frame));
      q_->wake.wait_for(lock, lasts, [&] { return q_->quit || q_->cut || start != q_->start; });
    }
  }

  // The queue runs low below this many bytes: the decoder is told.
  static qsizetype LowBytes(const SoundFormat& format) {
    return qsizetype(format.sampleRate) * 2 * format.channels * kLowMilliseconds / 1000;
  }

 private:
  static constexpr int kSliceMilliseconds = 1000;
  static constexpr int kBufferedMilliseconds = 3000;
  static constexpr int kLowMilliseconds = 1500;
  static constexpr std::chrono::milliseconds kLateTolerance{100};

  // How many of the frames just written to the stream, the first of them
  // due at `due`, it would sound later than a moment after their time.
  qint64 LateFrames(const SoundFormat& format, qint64 written, std::chrono::steady_clock::time_point due) {
    const std::optional<std::chrono::microseconds> latency = stream_->Latency();
    if (!latency) return 0;
    const auto lasts = std::chrono::microseconds(written * 1000000 / format.sampleRate);
    const auto late = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() +
                                                                            *latency - lasts - due);
    return late < kLateTolerance ? 0 : late.count() * format.sampleRate / 1000000;
  }

  // Drops up to `bytes` from the front of the queue, with its lock held;
  // answers how many went.
  qsizetype Skip(qsizetype bytes) {
    qsizetype skipped = 0;
    while (skipped < bytes && !q_->chunks.empty()) {
      QByteArray& front = q_->chunks.front();
      const qsizetype n = std::min(bytes - skipped, front.size());
      front.remove(0, n);
      if (front.isEmpty()) q_->chunks.pop_front();
      skipped += n;
    }
    q_->queued -= skipped;
    return skipped;
  }

  // With the queue's lock held.
  void Heard(std::unique_lock<std::mutex>& lock, bool heard) {
    if (q_->heard == heard && q_->silent == !heard) return;
    q_->heard = heard;
    q_->silent = !heard;
    Notify(lock);
  }

  void Notify(std::unique_lock<std::mutex>& lock) {
    const std::function<void()> notify = q_->notify;
    if (!notify) return;
    lock.unlock();
    notify();
    lock.lock();
  }

  bool OpenStream(const SoundFormat& format) {
    if (stream_ && format_ == format) return true;
    stream_.reset();
    stream_ = server_->Open(format, StreamShape{"Music", kBufferedMilliseconds, kSliceMilliseconds, kSliceMilliseconds},
                            q_->waits);
    format_ = format;
    fresh_ = true;
    return stream_ != nullptr;
  }

  bool Write(const SoundFormat& format, const QByteArray& pcm) {
    if (!OpenStream(format)) return false;
    if (stream_->Write(pcm.constData(), pcm.size())) {
      fresh_ = false;
      return true;
    }
    // A stream that had played before may only have been left behind by a
    // server that has come back: the slice is tried once more on a new one.
    const bool retry = !fresh_;
    stream_.reset();
    if (retry && OpenStream(format) && stream_->Write(pcm.constData(), pcm.size())) {
      fresh_ = false;
      return true;
    }
    stream_.reset();
    return false;
  }

  std::shared_ptr<MusicQueue> q_;
  std::shared_ptr<SoundServer> server_;
  std::unique_ptr<SoundStream> stream_;
  SoundFormat format_;
  bool fresh_ = false;  // nothing written to the stream yet
};

}  // namespace

MusicOutput::MusicOutput(std::shared_ptr<SoundServer> server)
    : q_(std::make_shared<MusicQueue>()),
      thread_([queue = q_, server = std::move(server)] { MusicThread(queue, server).Run(); }) {}

MusicOutput::~MusicOutput() {
  {
    std::lock_guard lock(q_->mutex);
    q_->quit = true;
    q_->notify = nullptr;
  }
  q_->wake.notify_one();
  q_->waits->Stop();
}

void MusicOutput::Start(const SoundFormat& format) {
  {
    std::lock_guard lock(q_->mutex);
    Clear();
    q_->format = format;
    q_->playing = format.sampleRate > 0 && format.channels > 0;
    q_->connect = q_->playing;
    q_->heard = false;
    q_->silent = false;
    q_->played = 0;
    ++q_->start;
  }
  q_->wake.notify_one();
}

qsizetype MusicOutput::Room() const {
  std::lock_guard lock(q_->mutex);
  if (!q_->playing || q_->finished) return 0;
  const qsizetype held = qsizetype(q_->format.sampleRate) * 2 * q_->format.channels * kHeldSeconds;
  return std::max<qsizetype>(held - q_->queued, 0);
}

void MusicOutput::Append(const QByteArray& pcm) {
  {
    std::lock_guard lock(q_->mutex);
    const qsizetype frame = 2 * qsizetype(q_->format.channels);
    if (!q_->playing || q_->finished || frame == 0 || pcm.isEmpty()) return;
    q_->chunks.push_back(pcm.left(pcm.size() / frame * frame));
    q_->queued += q_->chunks.back().size();
  }
  q_->wake.notify_one();
}

void MusicOutput::KeepTo(std::chrono::steady_clock::time_point due) {
  std::lock_guard lock(q_->mutex);
  q_->due = due;
}

void MusicOutput::Finish() {
  {
    std::lock_guard lock(q_->mutex);
    q_->finished = true;
  }
  q_->wake.notify_one();
}

void MusicOutput::Stop() {
  {
    std::lock_guard lock(q_->mutex);
    Clear();
    q_->playing = false;
    q_->connect = false;
    q_->heard = q_->heard && q_->cut;  // until the server's samples are dropped
    ++q_->start;
  }
  q_->wake.notify_one();
}

bool MusicOutput::Playing() const {
  std::lock_guard lock(q_->mutex);
  return q_->playing;
}

bool MusicOutput::Heard() const {
  std::lock_guard lock(q_->mutex);
  return q_->heard;
}

bool MusicOutput::Silent() const {
  std::lock_guard lock(q_->mutex);
  return q_->silent;
}

qint64 MusicOutput::PlayedFrames() const {
  std::lock_guard lock(q_->mutex);
  return q_->played;
}

void MusicOutput::SetNotify(std::function<void()> notify) {
  std::lock_guard lock(q_->mutex);
  q_->notify = std::move(notify);
}

// With the queue's lock held.
void MusicOutput::Clear() {
  if (q_->playing || q_->queued > 0) q_->cut = true;
  q_->chunks.clear();
  q_->queued = 0;
  q_->finished = false;
  q_->due.reset();
}

void SoundWaits::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (wake_) wake_();
}

void SoundWaits::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void SoundServer::ServerMayBeBack() {
  std::lock_guard lock(mutex_);
  nextTry_.clear();
}

std::unique_ptr<SoundStream> SoundServer::Open(const SoundFormat& format, const StreamShape& shape,
                                               std::shared_ptr<SoundWaits> waits) {
  {
    std::lock_guard lock(mutex_);
    if (std::chrono::steady_clock::now() < nextTry_[shape.name]) return nullptr;
  }
  std::unique_ptr<SoundStream> stream = Connect(format, shape, std::move(waits));
  if (!stream) {
    std::lock_guard lock(mutex_);
    nextTry_[shape.name] = std::chrono::steady_clock::now() + kSoundServerRetry;
  }
  return stream;
}

namespace {

// The per-user place of a server started without a runtime folder: a link
// the server makes in the user's sound configuration folder, named after
// the machine.
QString UserConfigFolder() {
  if (const QString path = qEnvironmentVariable("PULSE_CONFIG_PATH"); !path.isEmpty()) return path;
  const QString home = QDir::homePath();
  if (QFileInfo(home + "/.pulse").isDir()) return home + "/.pulse";
  if (const QString config = qEnvironmentVariable("XDG_CONFIG_HOME"); !config.isEmpty()) return config + "/pulse";
  return home + "/.config/pulse";
}

QString MachineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
      const QString id = QString::fromLatin1(f.readLine(256)).trimmed();
      if (!id.isEmpty()) return id;
    }
  }
  return QSysInfo::machineHostName();
}

// Whether one of the configuration files the library reads names a server.
bool ConfiguredServer() {
  QStringList files;
  if (const QString own = qEnvironmentVariable("PULSE_CLIENTCONFIG"); !own.isEmpty()) {
    files << own;
  } else if (const QString user = UserConfigFolder() + "/client.conf"; QFileInfo::exists(user)) {
    files << user;
  } else {
    files << "/etc/pulse/client.conf";
    const QDir more("/etc/pulse/client.conf.d");
    for (const QString& name : more.entryList({"*.conf"}, QDir::Files, QDir::Name)) files << more.filePath(name);
  }
  for (const QString& file : files) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine(4096)).trimmed();
      if (line.startsWith('#') || line.startsWith(';')) continue;
      const qsizetype eq = line.indexOf('=');
      if (eq > 0 && line.left(eq).trimmed() == "default-server" && !line.mid(eq + 1).trimmed().isEmpty()) return true;
    }
  }
  return false;
}

bool OwnRuntimeFolder() {
  const QString path = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.isDir() && info.ownerId() == uint(getuid());
}

}  // namespace

void PrepareSoundServerLookup() {
  if (!qEnvironmentVariableIsEmpty("PULSE_SERVER") || !qEnvironmentVariableIsEmpty("PULSE_RUNTIME_PATH") ||
      OwnRuntimeFolder() || ConfiguredServer())
    return;
  const QString user = UserConfigFolder() + "/" + MachineId() + "-runtime/native";
  qputenv("PULSE_SERVER", ("unix:" + user + " unix:/var/run/pulse/native").toLocal8Bit());
}

std::vector<QString> SoundServerSockets() {
  QStringList places;
  if (const QString named = qEnvironmentVariable("PULSE_SERVER"); !named.isEmpty()) {
    places = named.split(' ', Qt::SkipEmptyParts);
  } else if (ConfiguredServer()) {
    return {};
  } else if (const QString runtime = qEnvironmentVariable("PULSE_RUNTIME_PATH"); !runtime.isEmpty()) {
    places << runtime + "/native";
  } else if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"); !runtime.isEmpty()) {
    places << runtime + "/pulse/native";
  } else {
    return {};
  }
  std::vector<QString> sockets;
  for (QString place : places) {
    // "{machine}" limits a place to one machine, ours being the only one
    // a socket can be on.
    if (place.startsWith('{')) place = place.mid(place.indexOf('}') + 1);
    if (place.startsWith("unix:")) place = place.mid(5);
    if (!place.startsWith('/')) return {};
    sockets.push_back(place);
  }
  return sockets;
}

bool SoundServerHangs(std::chrono::milliseconds limit, const std::function<bool()>& stop) {
  ServerLibrary lib;
  if (!lib.Load()) return false;
  pa_mainloop* loop = lib.loopNew();
  if (!loop) return false;
  pa_context* context = lib.contextNew(lib.loopApi(loop), kProgramTitle);
  bool hangs = false;
  if (context && lib.connect(context, nullptr, kPaContextNoAutospawn, nullptr) >= 0) {
    constexpr int kStepMicroseconds = 50000;  // how often `stop` is asked
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const int state = lib.state(context);
      if (state == kPaContextReady || state == kPaContextFailed || state == kPaContextTerminated) break;
      if (stop() || std::chrono::steady_clock::now() >= deadline) {
        hangs = true;
        break;
      }
      if (lib.prepare(loop, kStepMicroseconds) < 0 || lib.poll(loop) < 0 || lib.dispatch(loop) < 0) break;
    }
    lib.disconnect(context);
  }
  if (context) lib.unref(context);
  lib.loopFree(loop);
  return hangs;
}

std::shared_ptr<SoundServer> CreateSoundServer() { return std::make_shared<LibrarySoundServer>(); }

std::unique_ptr<SoundChannel> CreateSoundChannel(std::shared_ptr<SoundServer> server) {
  return std::make_unique<ThreadSoundChannel>(std::move(server));
}

}  // namespace platform
