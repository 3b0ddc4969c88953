/*
 * Tests SettingsStore, which keeps the settings of each application name in its own INI file under
 * a config folder and reads them as text or as whole numbers, with a default for anything missing
 * or malformed. Saved values go straight to disk, so a new store reads them back. A file that is
 * not a plain file is never opened and is told of once through the UI. A setting it could not keep
 * holds in memory for the run, as does one a full disk refuses. Links to plain files are followed.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "support/child_process.h"
#include "support/fake_ui.h"

#include "support/temp_home.h"
#include "support/test_files.h"

using platform::SettingsStore;

TEST(IniSettingsStoreTest, OneFilePerApplicationUnderTheConfigFolder) {
  TempHome home;
  SettingsStore store;
  EXPECT_EQ(store.FileFor("Brackwell"), home.ConfigHome() + "/Brackwell.ini");
  EXPECT_EQ(store.GetSetting("Brackwell", "Marrowdale4", "MusicFolder", "none"), "none");

  // The value has spaces and a comma, and it still reads back as the same text.
  store.SaveSetting("Brackwell", "Marrowdale4", "MusicFolder", "/home/a b/Music, old");
  store.SaveSetting("Brackwell", "Marrowdale4", "Sample", "7");
  store.SaveSetting("Other", "Marrowdale4", "Sample", "9");
  EXPECT_TRUE(QFile::exists(home.ConfigHome() + "/Brackwell.ini"));
  EXPECT_TRUE(QFile::exists(home.ConfigHome() + "/Other.ini"));

  // Nothing is flushed in between, so SaveSetting must reach the disk by itself.
  SettingsStore again;  // a later run reads the same values back
  EXPECT_EQ(again.GetSetting("Brackwell", "Marrowdale4", "MusicFolder", ""), "/home/a b/Music, old");
  EXPECT_EQ(again.GetNumber("Brackwell", "Marrowdale4", "Sample", 0), 7);
  EXPECT_EQ(again.GetNumber("Other", "Marrowdale4", "Sample", 0), 9);
  // A section that is not there reads as the default.
  EXPECT_EQ(again.GetNumber("Brackwell", "Elsewhere", "Sample", -3), -3);
}

TEST(IniSettingsStoreTest, ExplicitFolderAndUnsafeApplicationNames) {
  TempHome home;
  SettingsStore store(home.Path() + "/elsewhere");
  store.SaveSetting("../escape", "s", "k", "v");
  // A name like "../escape" still gives a file inside the chosen folder, and with no "/../" in its
  // path.
  EXPECT_TRUE(store.FileFor("../escape").startsWith(home.Path() + "/elsewhere/"));
  EXPECT_FALSE(store.FileFor("../escape").contains("/../"));
  EXPECT_EQ(store.GetSetting("../escape", "s", "k", ""), "v");
}

TEST(IniSettingsStoreTest, MalformedValuesReadAsTheDefault) {
  TempHome home;
  WriteFile(home.ConfigHome() + "/Brackwell.ini",
            "[Marrowdale4]\n"
            "Sample=12abc\n"
            "Empty=\n"
            "Huge=99999999999999999999999\n"
            "Padded=  42 \n"
            "Negative=-5\n"
            "Fraction=2.5\n"
            "Listed=a,b\n"
            "Variant=@Variant(garbage)\n");
  SettingsStore store;
  // A number must be the whole value, with only surrounding spaces allowed. Trailing letters, an
  // empty value, a fraction and a value too large all give the default.
  EXPECT_EQ(store.GetNumber("Brackwell", "Marrowdale4", "Sample", 1), 1);
  EXPECT_EQ(store.GetNumber("Brackwell", "Marrowdale4", "Empty", 2), 2);
  EXPECT_EQ(store.GetNumber("Brackwell", "Marrowdale4", "Huge", 3), 3);
  EXPECT_EQ(store.GetNumber("Brackwell", "Marrowdale4", "Padded", 4), 42);
  EXPECT_EQ(store.GetNumber("Brackwell", "Marrowdale4", "Negative", 5), -5);
  EXPECT_EQ(store.GetNumber("Brackwell", "Marrowdale4", "Fraction", 6), 6);
  // A comma is kept as text rather than read as a list.
  EXPECT_EQ(store.GetSetting("Brackwell", "Marrowdale4", "Listed", "d"), "a,b");
  EXPECT_EQ(store.GetSetting("Brackwell", "Marrowdale4", "Variant", "d"), "d");
}

// A FIFO would hold the program in its open for good, a folder or a link
// to nowhere cannot be read: each reads as the defaults, is left as it is,
// and is told once, by name and why.
TEST(IniSettingsStoreTest, AFileThatIsNoPlainFileIsNeverOpenedAndToldOnce) {
  TempHome home;
  const QString config = home.ConfigHome();
  QDir().mkpath(config);
  ASSERT_EQ(mkfifo(QFile::encodeName(config + "/Fifo.ini").constData(), 0600), 0);
  QDir().mkpath(config + "/Folder.ini");
  ASSERT_TRUE(QFile::link(home.Path() + "/gone.ini", config + "/Dangling.ini"));
  WriteFile(home.Path() + "/elsewhere.ini", "[s]\nk=kept\n");
  ASSERT_TRUE(QFile::link(home.Path() + "/elsewhere.ini", config + "/Linked.ini"));

  platform::FakeUi ui;
  // An empty folder means the usual config folder. The FakeUi collects the messages.
  SettingsStore store({}, &ui);
  const struct {
    const char* app;
    const char* why;
  } unusable[] = {
      {"Fifo", "It is not a plain file."}, {"Folder", "It is a folder."}, {"Dangling", "which does not exist."}};
  for (const auto& file : unusable) {
    EXPECT_EQ(store.GetSetting(file.app, "s", "k", "default"), "default") << file.app;
    // What is written holds for the run only.
    store.SaveSetting(file.app, "s", "k", "new");
    EXPECT_EQ(store.GetSetting(file.app, "s", "k", "default"), "new") << file.app;
    // A fresh store still reads the default, so the value saved above never reached a file.
    EXPECT_EQ(SettingsStore().GetSetting(file.app, "s", "k", "default"), "default") << file.app;
    EXPECT_EQ(store.GetNumber(file.app, "s", "n", 4), 4) << file.app;
    EXPECT_FALSE(store.CheckFile(file.app));
  }
  // Each file was read, written and checked several times, yet gave only one box.
  ASSERT_EQ(ui.boxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(ui.boxes[i].text.contains(store.FileFor(unusable[i].app))) << ui.boxes[i].text.toStdString();
    EXPECT_TRUE(ui.boxes[i].text.contains(unusable[i].why)) << ui.boxes[i].text.toStdString();
  }
  // None of the unusable files is changed: the FIFO is still no plain file, the folder is still
  // empty, and the link's target is not created.
  EXPECT_EQ(QFileInfo(config + "/Fifo.ini").isFile(), false);
  EXPECT_EQ(QDir(config + "/Folder.ini").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  EXPECT_FALSE(QFileInfo::exists(home.Path() + "/gone.ini"));

  // A link to a plain file is the file: read and written through.
  EXPECT_EQ(store.GetSetting("Linked", "s", "k", ""), "kept");
  store.SaveSetting("Linked", "s", "k", "changed");
  EXPECT_TRUE(QFileInfo(config + "/Linked.ini").isSymLink());
  // The new value is read from the link's target, so the write went through the link and left it a
  // link.
  EXPECT_EQ(SettingsStore(home.Path()).GetSetting("elsewhere", "s", "k", ""), "changed");
  // The link to a plain file raises no message.
  EXPECT_EQ(ui.boxes.size(), 3u);
}

// A disk too full for the file: it keeps what it held, and the setting
// holds for the run.
TEST(IniSettingsStoreTest, ASettingItsFileCannotKeepHoldsForTheRun) {
  TempHome home;
  const QString file = home.ConfigHome() + "/Brackwell.ini";
  const QByteArray before = "[s]\nk=5\n";
  WriteFile(file, before);
  // The 4-byte limit is smaller than the 8 bytes the file already holds, so any rewrite of it
  // fails.
  const int status = testing_support::InChildUnderFileSizeLimit(4, [&] {
    SettingsStore store;
    store.SaveSetting("Brackwell", "s", "k", "6");
    // Exit code 10 means the value was lost for the run.
    return store.GetNumber("Brackwell", "s", "k", 0) == 6 ? 0 : 10;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  // The failed save left the old bytes as they were.
  EXPECT_EQ(read.readAll(), before);
  EXPECT_EQ(SettingsStore().GetNumber("Brackwell", "s", "k", 0), 5);  // the next run
}
