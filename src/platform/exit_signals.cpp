#include "platform/exit_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handlers can reach nothing but these: the writing end of the pair,
// and the last signal the event loop has not read yet (0: none).
volatile sig_atomic_t writeEnd = -1;
volatile sig_atomic_t unheard = 0;

extern "C" void OnExitSignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  if (writeEnd >= 0) {
    // A full pair already holds a request; one more is not needed.
    [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
  }
  unheard = number;
  ::alarm(kHeardWithinSeconds);
  errno = saved;
}

// The event loop did not read the signal in time: the program is held in a
// call that does not return. It ends as it would without being caught.
extern "C" void OnUnheard(int) {
  const int number = unheard;
  if (number == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
  ::raise(number);
}

void SetHandler(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(number, &action, nullptr);
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
  if (writeEnd >= 0) return;  // another object catches them already
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) return;
  writeEnd = fds_[0];
  SetHandler(SIGALRM, OnUnheard);
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGALRM);
  action.sa_flags = SA_RESTART;
  catching_ = true;
  for (int number : kSignals) catching_ = ::sigaction(number, &action, nullptr) == 0 && catching_;
}

ExitSignals::~ExitSignals() {
  if (fds_[0] < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  ::alarm(0);
  unheard = 0;
  SetHandler(SIGALRM, SIG_DFL);
  writeEnd = -1;
  notifier_.reset();
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void ExitSignals::Listen() {
  if (fds_[1] < 0 || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
}

void ExitSignals::ReadSignals() {
  char numbers[16];
  const ssize_t n = ::read(fds_[1], numbers, sizeof numbers);
  if (n > 0) {
    // Heard: what the program does now is its own leaving. A signal caught
    // meanwhile is in the pair and is read next.
    ::alarm(0);
    unheard = 0;
  }
  for (ssize_t i = 0; i < n; ++i) emit exitRequested(numbers[i]);
}

}  // namespace platform
