#include "platform/exit_signals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/wait.h"

TEST(ExitSignals, EachTerminationSignalBecomesAnEventOfTheProgram) {
  std::vector<int> received;
  {
    platform::ExitSignals exitSignals;
    ASSERT_TRUE(exitSignals.Catching());
    QObject::connect(&exitSignals, &platform::ExitSignals::exitRequested,
                     [&](int number) { received.push_back(number); });
    // Caught before the program listens (while it is being built), kept
    // until it does.
    raise(SIGTERM);
    platform::WaitService wait;
    wait.Yield();
    EXPECT_TRUE(received.empty());
    exitSignals.Listen();
    for (int number : {SIGINT, SIGHUP}) raise(number);
    // The handler only notes the signal; the program hears of it from its
    // event loop.
    EXPECT_TRUE(received.empty());
    wait.WaitUntil([&] { return received.size() == 3; }, 30);
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
  }
  // Without the object the signals end the program again.
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A program held where no event is read (the open of a FIFO no one writes)
// still ends at a signal, as it would if the signal were not caught.
TEST(ExitSignals, ASignalTheProgramCannotHearStillEndsIt) {
  QTemporaryDir dir;
  const QByteArray fifo = QFile::encodeName(dir.path() + "/fifo");
  ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
  const pid_t child = fork();
  if (child == 0) {
    platform::ExitSignals exitSignals;
    raise(SIGTERM);
    ::open(fifo.constData(), O_RDONLY);
    _exit(1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  pid_t ended = 0;
  // Far longer than the program is given, so that a fault fails rather than hangs.
  for (int i = 0; i < 300 && ended == 0; ++i) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) QThread::msleep(50);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the signal was never heard";
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
