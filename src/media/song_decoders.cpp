// The decoders the music player reads songs with: MP3 through libmpg123,
// MIDI through FluidSynth with a General MIDI SoundFont, and every other
// file through Qt Multimedia. Each hands out 16-bit samples in pieces; the
// libraries are loaded when the first song of their kind is opened, on the
// player's thread.
#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaFormat>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fluidsynth.h>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

#include "media/mp3_playback.h"
#include "platform/recordfile.h"
#include "platform/run_library.h"
#include "platform/sound.h"

namespace media {

namespace {

// ---- MP3 through libmpg123 ----

// The library's interface, as its header has kept it since version 1.0.
struct Mpg123Library {
  using NewFn = void* (*)(const char*, int*);
  using DeleteFn = void (*)(void*);
  using ParamFn = int (*)(void*, int, long, double);
  using FormatNoneFn = int (*)(void*);
  using FormatFn = int (*)(void*, long, int, int);
  using RatesFn = void (*)(const long**, size_t*);
  using OpenFn = int (*)(void*, const char*);
  using CloseFn = int (*)(void*);
  using GetFormatFn = int (*)(void*, long*, int*, int*);
  using ReadFn = int (*)(void*, void*, size_t, size_t*);
  using SeekFn = qint64 (*)(void*, qint64, int);
  using ScanFn = int (*)(void*);
  using LengthFn = qint64 (*)(void*);
  using InitFn = int (*)();
  using ReaderReadFn = ssize_t (*)(void*, void*, size_t);
  using ReaderSeekFn = off_t (*)(void*, off_t, int);
  using ReplaceReaderFn = int (*)(void*, ReaderReadFn, ReaderSeekFn, void (*)(void*));
  using OpenHandleFn = int (*)(void*, void*);

  static constexpr int kAddFlags = 2;
  static constexpr int kQuiet = 0x20;
  static constexpr int kMonoAndStereo = 3;
  static constexpr int kSigned16 = 0xD0;
  static constexpr int kOk = 0;
  static constexpr int kNewFormat = -11;
  static constexpr int kDone = -12;

  bool Load() {
    QLibrary lib("mpg123", 0);
    if (!platform::LoadForTheRun(lib)) return false;
    const auto get = [&lib](auto& fn, const char* name) { return platform::Resolve(lib, fn, name); };
    InitFn init = nullptr;
    if (!get(init, "mpg123_init") || !get(create, "mpg123_new") || !get(destroy, "mpg123_delete") ||
        !get(param, "mpg123_param") || !get(formatNone, "mpg123_format_none") || !get(format, "mpg123_format") ||
        !get(rates, "mpg123_rates") || !get(open, "mpg123_open") || !get(close, "mpg123_close") ||
        !get(getFormat, "mpg123_getformat") || !get(read, "mpg123_read") || !get(seek, "mpg123_seek") ||
        !get(scan, "mpg123_scan") || !get(length, "mpg123_length") ||
        !get(replaceReader, "mpg123_replace_reader_handle") || !get(openHandle, "mpg123_open_handle"))
      return false;
    return init() == kOk;
  }

  NewFn create = nullptr;
  DeleteFn destroy = nullptr;
  ParamFn param = nullptr;
  FormatNoneFn formatNone = nullptr;
  FormatFn format = nullptr;
  RatesFn rates = nullptr;
  OpenFn open = nullptr;
  CloseFn close = nullptr;
  GetFormatFn getFormat = nullptr;
  ReadFn read = nullptr;
  SeekFn seek = nullptr;
  ScanFn scan = nullptr;
  LengthFn length = nullptr;
  ReplaceReaderFn replaceReader = nullptr;
  OpenHandleFn openHandle = nullptr;
};

class Mpg123Decoder : public SongDecoder {
 public:
  explicit Mpg123Decoder(std::shared_ptr<const Mpg123Library> lib) : lib_(std::move(lib)) {}
  ~Mpg123Decoder() override {
    if (handle_) {
      lib_->close(handle_);
      lib_->destroy(handle_);
    }
    if (file_) std::fclose(file_);
  }

  bool Open(const QString& file) {
    handle_ = lib_->create(nullptr, nullptr);
    if (!handle_) return false;
    lib_->param(handle_, Mpg123Library::kAddFlags, Mpg123Library::kQuiet, 0);
    // 16-bit samples only, at whatever rate the file has.
    lib_->formatNone(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    lib_->rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
      lib_->format(handle_, rates[i], Mpg123Library::kMonoAndStereo, Mpg123Library::kSigned16);
    // Read through a buffer of the program's own: the library reads a frame
    // header and a frame at a time, and measuring a song's length reads
    // every frame, thousands of reads of the system for a few minutes.
    const int fd = platform::OpenPlainFile(file, O_RDONLY);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
      ::close(fd);
      return false;
    }
    if (lib_->replaceReader(handle_, &ReadFile, &SeekFile, nullptr) != Mpg123Library::kOk ||
        lib_->openHandle(handle_, file_) != Mpg123Library::kOk)
      return false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (lib_->getFormat(handle_, &rate, &channels, &encoding) != Mpg123Library::kOk ||
        encoding != Mpg123Library::kSigned16)
      return false;
    format_ = {int(rate), channels};
    return true;
  }

  platform::SoundFormat Format() const override { return format_; }

  qint64 Frames() override {
    if (lib_->scan(handle_) != Mpg123Library::kOk) return -1;
    const qint64 frames = lib_->length(handle_);
    return frames > 0 ? frames : -1;
  }

  QByteArray Read(qint64 frames) override {
    const qsizetype frameBytes = 2 * qsizetype(format_.channels);
    QByteArray pcm(frames * frameBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    int failures = 0;  // reads in a row that gave nothing
    while (filled < pcm.size()) {
      size_t done = 0;
      const int result = lib_->read(handle_, pcm.data() + filled, size_t(pcm.size() - filled), &done);
      filled += qsizetype(done);
      if (result == Mpg123Library::kOk) continue;
      // A change of format within the file ends the song where it happens.
      if (result == Mpg123Library::kNewFormat || result == Mpg123Library::kDone) break;
      // Damaged frames: the next read goes on from the next good one.
      failures = done > 0 ? 0 : failures + 1;
      if (failures > kMaxFailures) break;
    }
    pcm.truncate(filled / frameBytes * frameBytes);
    return pcm;
  }

  bool Seek(qint64 frame) override { return lib_->seek(handle_, frame, SEEK_SET) >= 0; }

 private:
  static constexpr int kMaxFailures = 16;

  static ssize_t ReadFile(void* file, void* into, size_t bytes) {
    FILE* f = static_cast<FILE*>(file);
    const size_t got = std::fread(into, 1, bytes, f);
    return got == 0 && std::ferror(f) ? -1 : ssize_t(got);
  }
  static off_t SeekFile(void* file, off_t offset, int whence) {
    FILE* f = static_cast<FILE*>(file);
    return ::fseeko(f, offset, whence) == 0 ? ::ftello(f) : off_t(-1);
  }

  std::shared_ptr<const Mpg123Library> lib_;
  void* handle_ = nullptr;
  FILE* file_ = nullptr;
  platform::SoundFormat format_;
};

// ---- Other files through Qt Multimedia ----

qint16 Sample16(const char* p, QAudioFormat::SampleFormat format) {
  switch (format) {
    case QAudioFormat::UInt8: return static_cast<qint16>((static_cast<uchar>(p[0]) - 128) * 256);
    case QAudioFormat::Int16: return qFromLittleEndian<qint16>(p);
    case QAudioFormat::Int32: return static_cast<qint16>(qFromLittleEndian<qint32>(p) >> 16);
    case QAudioFormat::Float: {
      float v = qFromLittleEndian<float>(p);
      if (!(v == v)) v = 0;  // not a number
      return static_cast<qint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
    default: return 0;
  }
}

// A decoded buffer as the stream plays it: 16-bit samples of at most two
// channels (the first two of a file with more).
QByteArray ToPcm16(const QAudioBuffer& buffer, int channels) {
  const QAudioFormat format = buffer.format();
  const int bytes = format.bytesPerSample();
  const int inChannels = format.channelCount();
  if (bytes <= 0 || inChannels <= 0) return {};
  const qsizetype frames = buffer.frameCount();
  QByteArray pcm(frames * channels * 2, Qt::Uninitialized);
  const char* in = buffer.constData<char>();
  for (qsizetype f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      qToLittleEndian<qint16>(
          Sample16(in + (f * inChannels + std::min(c, inChannels - 1)) * bytes, format.sampleFormat()),
          pcm.data() + (f * channels + c) * 2);
  return pcm;
}

// The rate and channels a WAV, AU or FLAC file declares in its header;
// nothing for other files or a header that says nothing sensible.
std::optional<platform::SoundFormat> DeclaredFormat(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = f.read(64 * 1024);
  const char* d = head.constData();
  const qsizetype n = head.size();
  platform::SoundFormat format;
  if (n >= 24 && head.startsWith(".snd")) {
    format = {int(qFromBigEndian<quint32>(d + 16)), int(qFromBigEndian<quint32>(d + 20))};
  } else if (n >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") {
    for (qsizetype at = 12; at + 16 <= n;) {
      const qsizetype size = qFromLittleEndian<quint32>(d + at + 4);
      if (head.mid(at, 4) == "fmt ") {
        format = {int(qFromLittleEndian<quint32>(d + at + 12)), int(qFromLittleEndian<quint16>(d + at + 10))};
        break;
      }
      at += 8 + size + (size & 1);
    }
  } else {
    qsizetype at = 0;
    // A tag may stand before the stream; its size counts seven bits a byte.
    if (n >= 10 && head.startsWith("ID3")) {
      at = 10;
      for (int i = 6; i < 10; ++i) at += qsizetype(uchar(d[i]) & 0x7F) << (7 * (9 - i));
    }
    // The stream's first block tells its rate in 20 bits and its channels
    // less one in 3.
    if (at + 8 + 18 <= n && head.mid(at, 4) == "fLaC" && (uchar(d[at + 4]) & 0x7F) == 0) {
      const auto* p = reinterpret_cast<const uchar*>(d + at + 8 + 10);
      format = {(p[0] << 12) | (p[1] << 4) | (p[2] >> 4), ((p[2] >> 1) & 7) + 1};
    }
  }
  if (format.sampleRate < platform::kMinSampleRate || format.sampleRate > platform::kMaxSampleRate ||
      format.channels < 1)
    return std::nullopt;
  format.channels = std::min(format.channels, 2);
  return format;
}

// Qt's decoder, driven from the player's thread: it hands over what it has
// read through that thread's events, which are run while it is waited for.
class QtSongDecoder : public SongDecoder {
 public:
  bool Open(const QString& file) {
    QObject::connect(&decoder_, &QAudioDecoder::finished, &decoder_, [this] { finished_ = true; });
    // Samples of 24 or 32 bits, and big-endian ones, reach the program only
    // when 16-bit ones are asked for, which needs the file's own rate and
    // channels: the decoder converts the samples, not the rate.
    if (const std::optional<platform::SoundFormat> declared = DeclaredFormat(file)) {
      QAudioFormat wanted;
      wanted.setSampleFormat(QAudioFormat::Int16);
      wanted.setSampleRate(declared->sampleRate);
      wanted.setChannelCount(declared->channels);
      decoder_.setAudioFormat(wanted);
    }
    decoder_.setSource(QUrl::fromLocalFile(file));
    decoder_.start();
    Take(1);
    // The decoder's own words name its inner parts, not what is wrong with
    // the file for the user: the player gives a plain reason instead.
    return decoder_.error() == QAudioDecoder::NoError && format_.sampleRate > 0;
  }

  platform::SoundFormat Format() const override { return format_; }

  qint64 Frames() override {
    const qint64 ms = decoder_.duration();
    return ms > 0 ? ms * format_.sampleRate / 1000 : -1;
  }

  QByteArray Read(qint64 frames) override {
    const qsizetype bytes = frames * 2 * format_.channels;
    Take(bytes);
    QByteArray pcm = pending_.left(bytes);
    pending_.remove(0, pcm.size());
    at_ += pcm.size() / (2 * format_.channels);
    return pcm;
  }

  // Forward only: the player seeks in a song it has just opened.
  bool Seek(qint64 frame) override {
    while (at_ < frame) {
      if (Read(std::min<qint64>(frame - at_, format_.sampleRate)).isEmpty()) return false;
    }
    return true;
  }

 private:
  // Runs this thread's events until `bytes` are read, the file is read to
  // its end, or the decoder fails.
  void Take(qsizetype bytes) {
    QEventLoop loop;
    QTimer guard;  // wakes the wait now and then, whatever the decoder does
    guard.start(200);
    while (pending_.size() < bytes) {
      if (decoder_.bufferAvailable()) {
        const QAudioBuffer buffer = decoder_.read();
        if (!buffer.isValid()) continue;
        if (format_.sampleRate == 0)
          format_ = {buffer.format().sampleRate(), std::clamp(buffer.format().channelCount(), 0, 2)};
        pending_.append(ToPcm16(buffer, format_.channels));
        continue;
      }
      if (finished_ || decoder_.error() != QAudioDecoder::NoError) break;
      loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

  QAudioDecoder decoder_;
  platform::SoundFormat format_;
  QByteArray pending_;  // read, not yet taken
  qint64 at_ = 0;
  bool finished_ = false;
};

// ---- MIDI through FluidSynth ----

// The synthesizer's library, loaded at the first MIDI song; its functions
// are those its header declares.
struct FluidSynthLibrary {
  bool Load() {
    QLibrary lib("fluidsynth", 3);
    if (!platform::LoadForTheRun(lib)) return false;
    const auto get = [&lib](auto& fn, const char* name) { return platform::Resolve(lib, fn, name); };
    decltype(&fluid_set_log_function) setLog = nullptr;
    if (!get(setLog, "fluid_set_log_function") || !get(newSettings, "new_fluid_settings") ||
        !get(deleteSettings, "delete_fluid_settings") || !get(setNum, "fluid_settings_setnum") ||
        !get(setInt, "fluid_settings_setint") || !get(setStr, "fluid_settings_setstr") ||
        !get(newSynth, "new_fluid_synth") || !get(deleteSynth, "delete_fluid_synth") ||
        !get(loadSoundFont, "fluid_synth_sfload") || !get(write, "fluid_synth_write_s16") ||
        !get(voices, "fluid_synth_get_active_voice_count") || !get(newPlayer, "new_fluid_player") ||
        !get(deletePlayer, "delete_fluid_player") || !get(addMidi, "fluid_player_add_mem") ||
        !get(play, "fluid_player_play") || !get(stop, "fluid_player_stop") || !get(status, "fluid_player_get_status") ||
        !get(currentTick, "fluid_player_get_current_tick") || !get(totalTicks, "fluid_player_get_total_ticks"))
      return false;
    // Its messages would go to the terminal.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) setLog(level, nullptr, nullptr);
    return true;
  }

  decltype(&new_fluid_settings) newSettings = nullptr;
  decltype(&delete_fluid_settings) deleteSettings = nullptr;
  decltype(&fluid_settings_setnum) setNum = nullptr;
  decltype(&fluid_settings_setint) setInt = nullptr;
  decltype(&fluid_settings_setstr) setStr = nullptr;
  decltype(&new_fluid_synth) newSynth = nullptr;
  decltype(&delete_fluid_synth) deleteSynth = nullptr;
  decltype(&fluid_synth_sfload) loadSoundFont = nullptr;
  decltype(&fluid_synth_write_s16) write = nullptr;
  decltype(&fluid_synth_get_active_voice_count) voices = nullptr;
  decltype(&new_fluid_player) newPlayer = nullptr;
  decltype(&delete_fluid_player) deletePlayer = nullptr;
  decltype(&fluid_player_add_mem) addMidi = nullptr;
  decltype(&fluid_player_play) play = nullptr;
  decltype(&fluid_player_stop) stop = nullptr;
  decltype(&fluid_player_get_status) status = nullptr;
  decltype(&fluid_player_get_current_tick) currentTick = nullptr;
  decltype(&fluid_player_get_total_ticks) totalTicks = nullptr;
};

// The General MIDI instruments the synthesizer plays with: the system's
// chosen SoundFont first, then those Debian's packages install.
QString GeneralMidiSoundFont() {
  static constexpr std::array kPlaces = {
      "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
  };
  for (const char* place : kPlaces)
    if (QFileInfo(place).isFile()) return place;
  return {};
}

bool LooksLikeMidi(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == "mid" || suffix == "midi" || suffix == "kar") return true;
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.read(4) == "MThd";
}

// A MIDI file rendered by the synthesizer, in the music's stream and at
// the pace the stream asks for it.
class MidiDecoder : public SongDecoder {
 public:
  static constexpr int kRate = 44100;
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

  explicit MidiDecoder(std::shared_ptr<const FluidSynthLibrary> lib) : lib_(std::move(lib)) {}
  ~MidiDecoder() override {
    if (player_) {
      lib_->stop(player_);
      lib_->deletePlayer(player_);
    }
    if (synth_) lib_->deleteSynth(synth_);
    if (settings_) lib_->deleteSettings(settings_);
  }

  bool Open(const QString& file, const QString& soundFont) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return false;
    const QByteArray midi = f.readAll();
    if (!midi.startsWith("MThd")) return false;
    settings_ = lib_->newSettings();
    if (!settings_) return false;
    lib_->setNum(settings_, "synth.sample-rate", kRate);
    // The song's time is the samples rendered, not the clock.
    lib_->setStr(settings_, "player.timing-source", "sample");
    lib_->setInt(settings_, "synth.threadsafe-api", 0);
    synth_ = lib_->newSynth(settings_);
    if (!synth_ || lib_->loadSoundFont(synth_, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED)
      return false;
    player_ = lib_->newPlayer(synth_);
    return player_ && lib_->addMidi(player_, midi.constData(), size_t(midi.size())) == FLUID_OK &&
           lib_->play(player_) == FLUID_OK;
  }

  platform::SoundFormat Format() const override { return {kRate, 2}; }
  qint64 Frames() override { return -1; }

  QByteArray Read(qint64 frames) override {
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    qint64 done = 0;
    while (done < frames && !ended_) {
      // The player tells it is done only seconds after its last event.
      const bool tail = lib_->status(player_) == FLUID_PLAYER_DONE ||
                        (lib_->totalTicks(player_) > 0 && lib_->currentTick(player_) >= lib_->totalTicks(player_));
      // Once the file is played, the notes still sounding ring out until
      // they can no longer be heard.
      if (tail && (lib_->voices(synth_) == 0 || tail_ >= kRate * kMaxTailSeconds)) break;
      const int block = int(std::min<qint64>(frames - done, kBlockFrames));
      char* at = pcm.data() + done * 4;
      if (lib_->write(synth_, block, at, 0, 2, at, 1, 2) != FLUID_OK) break;
      done += block;
      if (!tail) continue;
      tail_ += block;
      int peak = 0;
      for (int i = 0; i < block * 2; ++i) peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(at + 2 * i))));
      ended_ = peak < kInaudible;
    }
    pcm.truncate(done * 4);
    at_ += done;
    return pcm;
  }

  // Forward only, by rendering what lies between.
  bool Seek(qint64 frame) override {
    while (at_ < frame)
      if (Read(std::min<qint64>(frame - at_, kRate)).isEmpty()) return false;
    return true;
  }

 private:
  static constexpr int kBlockFrames = 1024;
  static constexpr int kMaxTailSeconds = 3;
  static constexpr int kInaudible = 64;  // a sample's size that no one hears

  std::shared_ptr<const FluidSynthLibrary> lib_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  qint64 at_ = 0;    // frames read
  qint64 tail_ = 0;  // frames rendered after the file's last event
  bool ended_ = false;
};

// How long a server that is asked may take to answer before it counts as
// hanging; one that runs answers within milliseconds.
constexpr std::chrono::milliseconds kServerAnswerLimit{1000};

bool LooksLikeMp3(const QString& file) {
  if (QFileInfo(file).suffix().compare("mp3", Qt::CaseInsensitive) == 0) return true;
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.read(3) == "ID3";
}

MusicUnavailableCause SystemAvailability(const std::shared_ptr<Mpg123Library>& mpg123, bool& mpg123Loaded,
                                         bool& qtStarted) {
  mpg123Loaded = mpg123->Load();
  if (mpg123Loaded) return MusicUnavailableCause::None;
  qtStarted = true;
  // GStreamer reads MP3 through a parser and a decoder, and lists it as a
  // codec rather than as a file format.
  if (!QMediaFormat().supportedAudioCodecs(QMediaFormat::Decode).contains(QMediaFormat::AudioCodec::MP3))
    return MusicUnavailableCause::NoMp3Decoder;
  if (!QAudioDecoder().isSupported()) return MusicUnavailableCause::NoPlayer;
  return MusicUnavailableCause::None;
}

}  // namespace

SongDecoders SystemSongDecoders() {
  // All are asked and used on the player's thread only.
  struct Libraries {
    std::shared_ptr<Mpg123Library> mpg123 = std::make_shared<Mpg123Library>();
    bool mpg123Loaded = false;
    std::shared_ptr<FluidSynthLibrary> fluidSynth;  // made at the first MIDI song
    bool fluidSynthLoaded = false;
    bool qtStarted = false;  // Qt Multimedia has been asked something in this run
  };
  auto libs = std::make_shared<Libraries>();
  SongDecoders decoders;
  decoders.availability = [libs] { return SystemAvailability(libs->mpg123, libs->mpg123Loaded, libs->qtStarted); };
  decoders.waitsForServer = [libs](const QString& file, const std::function<bool()>& stop) {
    if (libs->qtStarted || LooksLikeMidi(file)) return false;
    // An MP3 file goes to Qt Multimedia only when the library refuses it.
    if (libs->mpg123Loaded && LooksLikeMp3(file) && Mpg123Decoder(libs->mpg123).Open(file)) return false;
    return platform::SoundServerHangs(kServerAnswerLimit, stop);
  };
  decoders.open = [libs](const QString& file, QString& error) -> std::unique_ptr<SongDecoder> {
    if (LooksLikeMidi(file)) {
      if (!libs->fluidSynth) {
        libs->fluidSynth = std::make_shared<FluidSynthLibrary>();
        libs->fluidSynthLoaded = libs->fluidSynth->Load();
      }
      if (!libs->fluidSynthLoaded) {
        error = "MIDI music needs the FluidSynth synthesizer, which is not installed (the package libfluidsynth3).";
        return nullptr;
      }
      const QString soundFont = GeneralMidiSoundFont();
      if (soundFont.isEmpty()) {
        error =
            "MIDI music needs a General MIDI SoundFont, the instruments the synthesizer plays with, and none "
            "is installed (the package timgm6mb-soundfont or fluid-soundfont-gm gives one).";
        return nullptr;
      }
      auto midi = std::make_unique<MidiDecoder>(libs->fluidSynth);
      if (midi->Open(file, soundFont)) return midi;
      return nullptr;
    }
    if (libs->mpg123Loaded && LooksLikeMp3(file)) {
      auto mp3 = std::make_unique<Mpg123Decoder>(libs->mpg123);
      if (mp3->Open(file)) return mp3;
    }
    auto other = std::make_unique<QtSongDecoder>();
    libs->qtStarted = true;
    if (other->Open(file)) return other;
    return nullptr;
  };
  return decoders;
}

}  // namespace media
