/*
 * Makes Qt's application on the main thread and carries wakes to it from other threads. A request
 * sets its flag and calls Signal, which writes the eventfd; the notifier then runs OnWake on the
 * main thread, which takes the flags and serves sends or presents. Nothing is signalled until
 * EnsureQtApplication has stored ready.
 */
#include "platform/detail/qt_app.h"

#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>

#include "platform/detail/frame_host.h"
#include "platform/detail/thread_state.h"

namespace pm::detail {

namespace {

struct QtGlobals {
  std::atomic<bool> ready{false};
  int wakeFd = -1;                        // written before ready is stored, then never again
  std::shared_ptr<ThreadState> qtThread;  // likewise
  std::atomic<bool> signalled{false};
  std::atomic<bool> sendsAsked{false};
  std::atomic<bool> presentsAsked{false};
  std::atomic<std::int32_t> screenWidth{0}, screenHeight{0}, usableWidth{0}, usableHeight{0};
};

QtGlobals& Globals() {
  static auto& globals = *new QtGlobals();
  return globals;
}

// Qt keeps the argument count and vector for the application's whole life.
int gArgc = 1;
char gArg0[] = "tracely";
char* gArgv[] = {gArg0, nullptr};

// signalled merges wakes: ten calls before OnWake runs make one write. Before ready nothing is
// written, but a request's flag stays set for a later wake.
void Signal() {
  QtGlobals& g = Globals();
  if (!g.ready.load(std::memory_order_acquire) || g.signalled.exchange(true)) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(g.wakeFd, &one, sizeof one);
}

// Main thread, from whatever Qt loop runs: the descriptor was written.
void OnWake() {
  QtGlobals& g = Globals();
  std::uint64_t count = 0;
  // Reading sets the counter back to zero, so the notifier goes quiet. It must precede the
  // clearing of signalled: in the other order, a write landing between the two would be drained
  // with signalled left true, and later calls would write nothing.
  [[maybe_unused]] const ssize_t n = ::read(g.wakeFd, &count, sizeof count);
  g.signalled.store(false);  // before the looks below, so a later ask writes again
  if (g.sendsAsked.exchange(false)) ThreadState::Current().ServeSends();
  if (g.presentsAsked.exchange(false)) ServePresents();
}

}  // namespace

bool IsProcessMainThread() {
  return ::syscall(SYS_gettid) == ::getpid();
}

bool EnsureQtApplication() {
  QtGlobals& g = Globals();
  if (g.ready.load(std::memory_order_acquire)) return true;
  if (!IsProcessMainThread()) return false;
  if (QCoreApplication::instance() == nullptr) {
    new QApplication(gArgc, gArgv);  // lives until the process ends
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return false;
  }
  // The sizes are read once, here; they stay 0 if there is no screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    g.screenWidth.store(screen->geometry().width());
    g.screenHeight.store(screen->geometry().height());
    g.usableWidth.store(screen->availableGeometry().width());
    g.usableHeight.store(screen->availableGeometry().height());
  }
  g.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (g.wakeFd < 0) return false;
  g.qtThread = ThreadState::CurrentShared();
  auto* notifier = new QSocketNotifier(g.wakeFd, QSocketNotifier::Read);  // lives with the app
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { OnWake(); });
  // Stored last, with release, so a thread that sees ready also sees wakeFd and qtThread.
  g.ready.store(true, std::memory_order_release);
  return true;
}

bool QtReady() {
  return Globals().ready.load(std::memory_order_acquire);
}

ThreadState* QtThreadState() {
  QtGlobals& g = Globals();
  return g.ready.load(std::memory_order_acquire) ? g.qtThread.get() : nullptr;
}

MResult CallOnQtThread(std::function<MResult()> call) {
  ThreadState* qt = QtThreadState();
  return qt != nullptr ? CallOnThread(*qt, std::move(call)) : 0;
}

void QtWakeUp() {
  Signal();
}

void QtRequestServeSends() {
  // Set before Signal: if Signal finds a wake already pending, that OnWake has yet to look at the
  // flag.
  Globals().sendsAsked.store(true);
  Signal();
}

void QtRequestPresents() {
  Globals().presentsAsked.store(true);
  Signal();
}

void QtWaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) {
  QTimer timer;
  if (deadline) {
    // Rounded up: 0.3 ms left becomes 1 ms, where rounding down would give 0 and return before the
    // deadline.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      QtProcessPending();
      return;
    }
    timer.setSingleShot(true);
    // The timer's expiry is an event, which ends the wait below. The cap of 2^30 ms is about 12
    // days, so the wait may return before a farther deadline.
    timer.start(static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30)));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtProcessPending() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtBeep() {
  if (!QtReady()) return;
  if (IsProcessMainThread()) {
    QApplication::beep();
  } else {
    // Queued to the application object's thread, so the caller does not wait for the bell.
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
  }
}

SizeL ScreenSize() {
  return {Globals().screenWidth.load(), Globals().screenHeight.load()};
}
SizeL ScreenAvailableSize() {
  return {Globals().usableWidth.load(), Globals().usableHeight.load()};
}

}  // namespace pm::detail
