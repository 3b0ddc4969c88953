#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "platform/recordfile.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "platform/version.h"

namespace platform {

namespace {

QString DefaultConfigHome() {
  // The XDG rule: a relative $XDG_CONFIG_HOME is ignored.
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + QStringLiteral("/.config");
}

// The application name becomes a file name: it must stay inside the folder.
QString SafeFileName(QString app) {
  app.replace(u'/', u'_');
  app.replace(QChar(0), u'_');
  if (app.isEmpty() || app.startsWith(u'.')) app.prepend(u'_');
  return app;
}

// Why the file cannot be used; empty when it is a plain file, a link to
// one, or there is none yet. Looked at without opening it.
QString WhyUnusable(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() && !info.exists())
    return "It is a link to " + QDir::toNativeSeparators(info.symLinkTarget()) + ", which does not exist.";
  if (!info.exists() || info.isFile()) return {};
  return info.isDir() ? QStringLiteral("It is a folder.") : QString::fromLatin1(kNotAPlainFile) + u'.';
}

}  // namespace

long long SettingsStore::GetNumber(const QString& app, const QString& section, const QString& key,
                                   long long defaultValue) const {
  const QString text = GetSetting(app, section, key, QString()).trimmed();
  bool ok = false;
  const long long v = text.toLongLong(&ok);
  return ok ? v : defaultValue;
}

QString UnusableSettingsText(const QString& path, const QString& why) {
  return QStringLiteral("Marrowdale cannot use its settings file\r\n") + QDir::toNativeSeparators(path) +
         vb::kParagraphBreak + why +
         QStringLiteral(
             "\r\n\r\nThe game goes on with its settings as on a first start; a setting changed now holds "
             "until the game ends and is not kept.");
}

SettingsStore::SettingsStore(QString configHome, UiService* ui)
    : configHome_(configHome.isEmpty() ? DefaultConfigHome() : std::move(configHome)), ui_(ui) {}

bool SettingsStore::CheckFile(const QString& app) const {
  const QString path = FileFor(app);
  const QString why = WhyUnusable(path);
  if (why.isEmpty()) return true;
  if (ui_ && !told_.contains(path)) {
    told_.insert(path);
    ui_->MsgBox(UnusableSettingsText(path, why), vbOKOnly | vbExclamation, QString::fromLatin1(kProgramTitle));
  }
  return false;
}

QString SettingsStore::FileFor(const QString& app) const {
  return configHome_ + u'/' + SafeFileName(app) + QStringLiteral(".ini");
}

QString SettingsStore::GetSetting(const QString& app, const QString& section, const QString& key,
                                  const QString& defaultValue) const {
  if (const auto held = unkept_.constFind({FileFor(app), section, key}); held != unkept_.cend()) return *held;
  if (!CheckFile(app)) return defaultValue;
  // A file with a malformed line still gives the values it holds.
  QSettings ini(FileFor(app), QSettings::IniFormat);
  ini.beginGroup(section);
  const QVariant v = ini.value(key);
  if (!v.isValid()) return defaultValue;
  // An unquoted value with commas in a hand-edited file reads as a list.
  if (v.metaType().id() == QMetaType::QStringList) return v.toStringList().join(u',');
  if (!v.canConvert<QString>()) return defaultValue;
  return v.toString();
}

void SettingsStore::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
  // A setting that cannot be kept holds for the run, and reads back as its
  // default next time: the sample games go on from the one dealt.
  const Held where{FileFor(app), section, key};
  if (!CheckFile(app)) {
    unkept_.insert(where, value);
    return;
  }
  unkept_.remove(where);
  QDir().mkpath(configHome_);
  QSettings ini(where.file, QSettings::IniFormat);
  ini.beginGroup(section);
  ini.setValue(key, value);
  ini.endGroup();
  // A file that cannot take it (a full disk) keeps its old bytes whole, and
  // Qt's copy of it holds the setting for the run.
  ini.sync();
}

}  // namespace platform
