// The program as `cmake --install` puts it on a desktop: installed into a
// temporary prefix whose path holds a blank, its desktop entry and metainfo
// checked by the desktop's own validators, then started through the
// prefix's command from another folder with a command script. There it must
// find its data and its manual beside itself, search the manual and leave.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "net/made_player.h"
#include "net/script_driver.h"

namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Ended {
  int exitCode = -1;
  QString output;
};

// Runs a command to its end; exitCode stays -1 when it did not start or end.
Ended RunCommand(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                 const QString& folder = {}) {
  QProcess process;
  process.setProcessEnvironment(env);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  Ended run;
  if (process.waitForStarted(30000) && process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit)
    run.exitCode = process.exitCode();
  run.output = QString::fromLocal8Bit(process.readAll());
  return run;
}

TEST(InstalledProgram, StartsFromItsPrefixAndFindsItsManual) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString prefix = root.path() + "/a prefix";
  for (const char* sub : {"home", "share", "config", "runtime", "elsewhere"})
    ASSERT_TRUE(QDir().mkpath(root.path() + "/" + sub));
  QFile::setPermissions(root.path() + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", root.path() + "/home");
  env.insert("XDG_DATA_HOME", root.path() + "/share");
  env.insert("XDG_CONFIG_HOME", root.path() + "/config");
  env.insert("XDG_RUNTIME_DIR", root.path() + "/runtime");
  env.insert("QT_QPA_PLATFORM", "offscreen");

  // The component's own manifest: the user's install_manifest.txt stays
  // as the user's own install left it.
  const Ended install = RunCommand(
      MARROWDALE_CMAKE_COMMAND,
      {"--install", MARROWDALE_BINARY_DIR, "--prefix", prefix, "--component", MARROWDALE_INSTALL_COMPONENT}, env);
  ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

  const QString id = MARROWDALE_APP_ID;
  const QString entry = prefix + "/share/applications/" + id + ".desktop";
  const Ended entryCheck = RunCommand("desktop-file-validate", {entry}, env);
  EXPECT_EQ(entryCheck.exitCode, 0) << entryCheck.output.toStdString();
  EXPECT_EQ(entryCheck.output, QString());
  const Ended metainfoCheck =
      RunCommand("appstreamcli", {"validate", "--no-net", prefix + "/share/metainfo/" + id + ".metainfo.xml"}, env);
  EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.output.toStdString();
  // The entry starts this prefix's command and shows the icon installed.
  const QStringList lines = ReadText(entry).split('\n');
  EXPECT_TRUE(lines.contains("Exec=\"" + prefix + "/bin/marrowdale\"")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Icon=" + id));
  for (const char* size : {"16x16", "48x48", "256x256"})
    EXPECT_TRUE(QFile::exists(prefix + "/share/icons/hicolor/" + size + "/apps/" + id + ".png")) << size;

  // The command leads to the program inside the prefix.
  const QString command = prefix + "/bin/marrowdale";
  const QString programFolder = QFileInfo(QFileInfo(command).canonicalFilePath()).absolutePath();
  ASSERT_TRUE(programFolder.startsWith(QFileInfo(prefix).canonicalFilePath() + "/")) << programFolder.toStdString();
  ASSERT_TRUE(net_test::MakePlayer(root.path() + "/share", programFolder + "/", "Robin").has_value());

  const QString trace = root.path() + "/trace.txt";
  QFile script(root.path() + "/script.txt");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(("trace " + trace + "\nhelp Reserve\nexit\n").toUtf8());
  script.close();
  env.insert(net::kTestScriptVariable, script.fileName());
  const Ended game = RunCommand(command, {}, env, root.path() + "/elsewhere");
  const QString traced = ReadText(trace);
  EXPECT_EQ(game.exitCode, 0) << game.output.toStdString() << traced.toStdString();
  EXPECT_TRUE(traced.contains("the manual opened from " + programFolder + "/Marrowdale.qhc")) << traced.toStdString();
  EXPECT_TRUE(traced.contains("pages for Reserve")) << traced.toStdString();
}

}  // namespace
