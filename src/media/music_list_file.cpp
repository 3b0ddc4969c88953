/*
 * Reads and writes a song list as UTF-8 text, one CRLF-ended line per entry, and cuts a path down
 * to its file name. Reading accepts LF or CRLF and drops blank lines; writing builds the bytes
 * with ListBytes and replaces the whole file.
 */
#include "media/music_list_file.h"

#include "platform/recordfile.h"
#include "platform/vb.h"

namespace media {

namespace {

QByteArray ListBytes(const QStringList& songs) {
  QByteArray bytes;
  for (const QString& song : songs) bytes += (song + vb::kCrLf).toUtf8();
  return bytes;
}

}  // namespace

std::optional<QStringList> ReadMusicListFile(const QString& path, bool* asWritten) {
  // A FIFO in its place never stops the start.
  const std::optional<QByteArray> bytes = platform::ReadPlainFile(path);
  if (!bytes) return std::nullopt;
  QStringList lines;
  for (QByteArray line : bytes->split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QString text = QString::fromUtf8(line);
    if (!text.trimmed().isEmpty()) lines << text;
  }
  // True only when the kept lines, written back, give the exact file bytes; LF endings, blank
  // lines or a missing final CRLF make it false.
  if (asWritten) *asWritten = *bytes == ListBytes(lines);
  return lines;
}

QString WriteMusicListFile(const QString& path, const QStringList& songs) {
  return platform::ReplaceWholeFile(path, ListBytes(songs));
}

QString FileNameOnly(const QString& path) {
  // Either separator counts; with none, cut is -1 and the whole path comes back.
  const int cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return path.mid(cut + 1);
}

}  // namespace media
