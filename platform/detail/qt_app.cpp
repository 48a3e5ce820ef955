#include "platform/detail/qt_app.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <atomic>

#include "platform/detail/thread_state.h"

namespace pm::detail {

namespace {

const QEvent::Type kServeSends = static_cast<QEvent::Type>(QEvent::registerEventType());

// Serves the main thread's sends from whatever Qt event loop runs.
class SendPump : public QObject {
 public:
  std::atomic<bool> pending{false};

  bool event(QEvent* e) override {
    if (e->type() != kServeSends) return QObject::event(e);
    pending.store(false, std::memory_order_seq_cst);
    ThreadState::Current().ServeSends();
    return true;
  }
};

struct QtGlobals {
  std::atomic<bool> ready{false};
  std::atomic<QAbstractEventDispatcher*> dispatcher{nullptr};
  std::atomic<SendPump*> pump{nullptr};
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
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    g.screenWidth.store(screen->geometry().width());
    g.screenHeight.store(screen->geometry().height());
    g.usableWidth.store(screen->availableGeometry().width());
    g.usableHeight.store(screen->availableGeometry().height());
  }
  g.pump.store(new SendPump(), std::memory_order_release);
  g.dispatcher.store(QAbstractEventDispatcher::instance(), std::memory_order_release);
  g.ready.store(true, std::memory_order_release);
  return true;
}

bool QtReady() {
  return Globals().ready.load(std::memory_order_acquire);
}

void QtWakeUp() {
  if (QAbstractEventDispatcher* d = Globals().dispatcher.load(std::memory_order_acquire)) {
    d->wakeUp();
  }
}

void QtRequestServeSends() {
  SendPump* pump = Globals().pump.load(std::memory_order_acquire);
  if (pump == nullptr || pump->pending.exchange(true, std::memory_order_seq_cst)) return;
  QCoreApplication::postEvent(pump, new QEvent(kServeSends));
}

void QtWaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) {
  QTimer timer;
  if (deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      QtProcessPending();
      return;
    }
    timer.setSingleShot(true);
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
