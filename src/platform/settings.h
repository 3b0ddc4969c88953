#pragma once
// The settings store that stands in for the registry's GetSetting and
// SaveSetting: one INI file per application name under $XDG_CONFIG_HOME,
// the section as the INI group. A missing or malformed value reads as the
// caller's default, and so does every value of a file that is no plain file
// (a FIFO would hold the program in its open): such a file is never opened,
// nothing is written to it, and the user is told once. A setting its file
// cannot keep holds until the program ends.

#include <QHash>
#include <QSet>
#include <QString>

#include "platform/version.h"

namespace platform {

// The program's own settings: the maker's file, the program's section.
inline constexpr const char* kSettingsApp = kMakerName;
inline constexpr char kSettingsSection[] = "Marrowdale4";

class UiService;

// What the user is told of a settings file the program cannot use.
QString UnusableSettingsText(const QString& path, const QString& why);

class SettingsStore {
 public:
  // configHome: the folder the INI files live in; empty means
  // $XDG_CONFIG_HOME (default ~/.config). ui: where a file that cannot be
  // used is told; null, nowhere.
  explicit SettingsStore(QString configHome = {}, UiService* ui = nullptr);
  // True when the application's file can be used (a plain file, a link to
  // one, or none yet); the first time it cannot, the user is told why.
  bool CheckFile(const QString& app) const;
  QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) const;
  void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
  // A whole number, or the default when the value is missing or not a number.
  long long GetNumber(const QString& app, const QString& section, const QString& key, long long defaultValue) const;
  QString FileFor(const QString& app) const;

 private:
  struct Held {
    QString file, section, key;
    bool operator==(const Held&) const = default;
    friend size_t qHash(const Held& h, size_t seed = 0) { return qHashMulti(seed, h.file, h.section, h.key); }
  };

  QString configHome_;
  UiService* ui_;
  mutable QSet<QString> told_;   // the unusable files the user has heard of in this run
  QHash<Held, QString> unkept_;  // settings written in this run that their file could not keep
};

}  // namespace platform
