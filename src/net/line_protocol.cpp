#include "net/line_protocol.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/vb.h"
#include "play/records/score_record.h"

namespace net {

namespace {

QString NoLineBreaks(QString text) {
  text.replace(QChar('\r'), QChar(' '));
  text.replace(QChar('\n'), QChar(' '));
  return text;
}

QString Tagged(const char* tag, const QString& payload) {
  return QString::fromLatin1(tag) + QChar(' ') + NoLineBreaks(payload);
}

// A whole number that fits the 16-bit fields the program keeps it in.
bool Number16(const QString& digits, std::int16_t& value) {
  bool ok = false;
  const int n = digits.toInt(&ok);
  if (!ok || n < -32768 || n > 32767) return false;
  value = static_cast<std::int16_t>(n);
  return true;
}

// A "#"-separated list of Str numbers, each field ended by "#", with the
// given text before the first field; counts the fields.
bool NumberList(const QString& list, int& fields) {
  static const QRegularExpression field(QStringLiteral("^ ?(-?\\d{1,5})#"));
  fields = 0;
  int pos = 0;
  while (pos < list.size()) {
    const QRegularExpressionMatch m = field.match(list.mid(pos, 10));
    std::int16_t value = 0;
    if (!m.hasMatch() || !Number16(m.captured(1), value)) return false;
    pos += static_cast<int>(m.capturedLength(0));
    ++fields;
  }
  return fields > 0;
}

// A field that may hold the game time, in whatever form: it has a digit.
bool GameTimeField(const QString& field) {
  for (QChar c : field) {
    if (c.isDigit()) return true;
  }
  return false;
}

bool PileName(const QString& name) {
  return name == QLatin1String(kPicPlayer) || name == QLatin1String(kPicOpponent) ||
         name == QLatin1String(kPicTableau) || name == QLatin1String(kPicCenter);
}

NetMessage Violation() {
  NetMessage m;
  m.violation = true;
  return m;
}

}  // namespace

QString NetVersionText(int major, int minor, int revision) {
  return vb::Str(major) + "." + vb::Str(minor) + "." + vb::Str(revision);
}

QString IpLine(const QString& versionText, int socketIndex) {
  return Tagged(kTagIP, versionText + "^" + vb::Str(socketIndex));
}
QString IpAnswer(const QString& versionText) { return Tagged(kTagIP, versionText); }
QString NmLine(const QString& playerName) { return Tagged(kTagNM, playerName); }
QString GsLine(int matchPoints) { return QString::fromLatin1(kTagGS) + vb::Str(matchPoints); }
QString TrLine(int turn) { return Tagged(kTagTR, vb::Str(turn)); }
QString DkLine(const QString& list) { return Tagged(kTagDK, "#" + list); }
QString PcLine(const QString& fromPile, int fromIndex, const QString& toPile, int toIndex) {
  return Tagged(kTagPC,
                fromPile + "#" + vb::Trim(vb::Str(fromIndex)) + "#" + toPile + "#" + vb::Trim(vb::Str(toIndex)));
}
QString RcLine(const QString& list) { return Tagged(kTagRC, list); }
QString EgLine(const QString& word) { return word.isEmpty() ? QString::fromLatin1(kTagEG) : Tagged(kTagEG, word); }
QString ChatLine(int sequence, const QString& text) { return Tagged(kTagSY, vb::Str(sequence) + "#" + text); }

QByteArray Line(const QString& text) { return vb::ToCp1252(NoLineBreaks(text)) + '\n'; }

void AppendNetNumber(QString& list, int value) { list += vb::Str(value) + "#"; }

std::int16_t NextNetNumber(const QString& data, std::int16_t& pos) {
  const int found = vb::InStr(data, QStringLiteral("#"), pos + 1);
  if (found == 0) {
    pos = static_cast<std::int16_t>(data.size());
    return 0;
  }
  pos = static_cast<std::int16_t>(found);
  return vb::CInt(vb::Val(vb::Mid(data, found + 1)));
}

QString CleanPeerName(const QString& name) {
  QString clean;
  for (QChar c : name) {
    if (c.category() != QChar::Other_Control) clean += c;
  }
  return vb::Trim(vb::Trim(clean).left(kPeerNameWidth));
}

QString PeerVersionDigits(const QString& line) { return vb::Trim(vb::Mid(line, 5, 1)) + vb::Trim(vb::Mid(line, 8, 1)); }

void GetTabOrder(const QString& peerVersion, bool host, TabOrder& order) {
  for (int i = 1; i <= table::kSharedPiles; ++i) order.Out[i] = static_cast<std::int16_t>(table::kSharedPiles + 1 - i);
  if (QString::compare(peerVersion, QLatin1String(kCurrentPeerVersion)) >= 0) return;
  if (host) {
    order.Out = {0, 5, 6, 7, 8, 4, 3, 2, 1};
    order.In = {0, 8, 7, 6, 5, 1, 2, 3, 4};
  } else {
    order.Out = {0, 1, 2, 3, 4, 8, 7, 6, 5};
    order.In = order.Out;
  }
}

namespace {

// A line of one kind: the whole line, its text after the tag and the blank
// (empty for a bare tag), and whether this side is the host. Each reader
// fills the message's payload fields, or says the line is no line of the game.
struct LineBody {
  const QString& line;
  const QString& payload;
  bool bare;
  bool host;
};
using LineReader = bool (*)(const LineBody& body, NetMessage& m);

bool ReadIp(const LineBody& body, NetMessage& m) {
  // Host: the remote's answer carries the version only; remote: the
  // host's line carries the socket index after "^".
  static const QRegularExpression hostIp(QStringLiteral("^ (\\d{1,5})\\. (\\d{1,5})\\. (\\d{1,5})\\^ (\\d{1,5})$"));
  static const QRegularExpression answer(QStringLiteral("^ (\\d{1,5})\\. (\\d{1,5})\\. (\\d{1,5})$"));
  const QRegularExpressionMatch ipm = (body.host ? answer : hostIp).match(body.payload);
  if (!ipm.hasMatch()) return false;
  for (int i = 1; i <= ipm.lastCapturedIndex(); ++i) {
    std::int16_t part = 0;
    if (!Number16(ipm.captured(i), part)) return false;
  }
  m.version = PeerVersionDigits(body.line);
  return true;
}

bool ReadName(const LineBody& body, NetMessage& m) {
  m.text = CleanPeerName(body.payload);
  return !m.text.isEmpty();
}

bool ReadMatchPoints(const LineBody& body, NetMessage& m) {
  if (body.host) return body.bare;
  static const QRegularExpression points(QStringLiteral("^\\d{1,4}$"));
  std::int16_t value = 0;
  if (!points.match(body.payload).hasMatch() || !Number16(body.payload, value)) return false;
  if (value != kNoMatch && (value < play::kLowestMatchTarget || value > play::kHighestMatchTarget)) return false;
  m.value = value;
  m.hasValue = true;
  return true;
}

bool ReadDeck(const LineBody& body, NetMessage& m) {
  if (body.host) return body.bare;
  int fields = 0;
  if (!body.payload.startsWith('#') || !NumberList(body.payload.mid(1), fields) ||
      (fields != kDeckFields && fields != kDeckFieldsInMatch))
    return false;
  m.text = vb::Trim(body.payload);
  return true;
}

bool ReadTurn(const LineBody& body, NetMessage& m) {
  if (body.host) return body.bare;
  if (body.payload != QLatin1String(" 1") && body.payload != QLatin1String(" 2")) return false;
  m.value = static_cast<std::int16_t>(body.payload[1].digitValue());
  m.hasValue = true;
  return true;
}

bool ReadMove(const LineBody& body, NetMessage& m) {
  if (body.bare) return true;
  static const QRegularExpression move(QStringLiteral("^(pic[A-Za-z]+)#([1-8])#(pic[A-Za-z]+)#([1-8])$"));
  const QRegularExpressionMatch mm = move.match(body.payload);
  if (!mm.hasMatch() || !PileName(mm.captured(1)) || !PileName(mm.captured(3))) return false;
  m.hasMove = true;
  m.fromPile = mm.captured(1);
  m.fromIndex = static_cast<std::int16_t>(mm.captured(2).toInt());
  m.toPile = mm.captured(3);
  m.toIndex = static_cast<std::int16_t>(mm.captured(4).toInt());
  return true;
}

bool ReadWait(const LineBody& body, NetMessage& m) {
  if (body.bare) return true;
  if (body.payload.size() != 1 || !body.payload[0].isDigit()) return false;
  m.value = static_cast<std::int16_t>(body.payload[0].digitValue());
  m.hasValue = true;
  return true;
}

bool ReadRestoredGame(const LineBody& body, NetMessage& m) {
  if (body.host) return body.bare;
  // Numbers, and one field for the game time, which a program may write
  // in a form of its own; the list is checked whole when it is read.
  const QString list = vb::Trim(body.payload);
  if (!list.endsWith('#')) return false;
  bool timeSeen = false;
  const QStringList fields = list.left(list.size() - 1).split('#');
  for (const QString& field : fields) {
    std::int16_t value = 0;
    if (Number16(field.trimmed(), value)) continue;
    if (timeSeen || !GameTimeField(field)) return false;
    timeSeen = true;
  }
  m.text = list;
  return true;
}

bool ReadEnding(const LineBody& body, NetMessage& m) {
  if (body.bare) return true;
  // Only the host announces a stalemate or an ended match.
  if (body.host || (body.payload != QLatin1String(kEndStalemate) && body.payload != QLatin1String(kEndMatch)))
    return false;
  m.text = body.payload;
  return true;
}

bool ReadBare(const LineBody& body, NetMessage&) { return body.bare; }

struct LineKind {
  const char* tag;
  std::int16_t kind;
  LineReader read;
};

// Every line of the game by its tag. A chat line is told apart before this
// table: its text is the chat's to read.
constexpr LineKind kLineKinds[] = {
    {kTagIP, kMsgIP, ReadIp},   {kTagNM, kMsgNM, ReadName},         {kTagGS, kMsgGS, ReadMatchPoints},
    {kTagDK, kMsgDK, ReadDeck}, {kTagTR, kMsgTR, ReadTurn},         {kTagPC, kMsgPC, ReadMove},
    {kTagWT, kMsgWT, ReadWait}, {kTagRC, kMsgRC, ReadRestoredGame}, {kTagEG, kMsgEG, ReadEnding},
    {kTagGO, kMsgGO, ReadBare}, {kTagOK, kMsgOK, ReadBare},         {kTagRS, kMsgRS, ReadBare},
};

const LineKind* FindLineKind(const QString& tag) {
  for (const LineKind& k : kLineKinds) {
    if (tag == QLatin1String(k.tag)) return &k;
  }
  return nullptr;
}

}  // namespace

NetMessage ParseNetLine(const QString& line, bool host) {
  const QString tag = line.left(2);
  const bool chat = tag == QLatin1String(kTagSY);
  const LineKind* kind = FindLineKind(tag);
  if (line.size() > 2 && line[2] != QChar(' ')) {
    // A known tag glued to other text is no line of the game; anything else
    // is a tag this program does not know.
    return kind != nullptr || chat ? Violation() : NetMessage{};
  }
  NetMessage m;
  if (chat) {
    m.chat = true;
    return m;
  }
  if (kind == nullptr) return m;
  const QString payload = line.mid(3);
  if (!kind->read(LineBody{line, payload, line.size() == 2, host}, m)) return Violation();
  m.kind = kind->kind;
  return m;
}

bool LineSplitter::Append(const QByteArray& bytes) {
  if (overflowed_) return false;
  // Taken lines are dropped only once they are half the buffer, so that
  // taking a line costs no copy of the rest.
  if (head_ > 0 && head_ >= buffer_.size() / 2) {
    buffer_.remove(0, head_);
    head_ = 0;
  }
  const qsizetype oldSize = buffer_.size();
  buffer_ += bytes;
  if (buffer_.size() - head_ > kMaxQueuedBytes) {
    Clear();
    overflowed_ = true;
    return false;
  }
  // Only the lines touched by the new bytes need a look.
  qsizetype start = oldSize == head_ ? head_ : std::max(head_, buffer_.lastIndexOf('\n', oldSize - 1) + 1);
  while (start <= buffer_.size()) {
    qsizetype end = buffer_.indexOf('\n', start);
    const qsizetype length = (end < 0 ? buffer_.size() : end) - start;
    if (length > kMaxLineBytes) {
      Clear();
      overflowed_ = true;
      return false;
    }
    if (end < 0) break;
    start = end + 1;
  }
  return true;
}

bool LineSplitter::TakeLine(QByteArray& line) {
  const qsizetype end = buffer_.indexOf('\n', head_);
  if (end < 0) return false;
  line = buffer_.mid(head_, end - head_);
  if (line.endsWith('\r')) line.chop(1);
  head_ = end + 1;
  if (head_ == buffer_.size()) {
    buffer_.clear();
    head_ = 0;
  }
  return true;
}

}  // namespace net
