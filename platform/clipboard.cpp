// The clipboard: exclusive use between the threads of the process, and the data on Qt's
// clipboard, which the main thread reads and writes.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <string>

#include "platform/control.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/thread_state.h"
#include "platform/detail/waitable.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

namespace {

constexpr char kBlockFormat[] = "application/x-tracely-clipblock";

// Who has the clipboard open, and how many times. A thread whose connection has closed
// (it terminated or ended) has it no longer.
struct Ownership : Waitable {
  std::shared_ptr<ThreadState> owner;  // guarded by mutex
  int depth = 0;                       // guarded by mutex

  bool HeldBy(const ThreadState& ts) const { return owner.get() == &ts && owner->hab(); }
  bool Free() const { return !owner || !owner->hab(); }
  // Mutex held: whether the calling thread has it open; the error when not.
  bool HeldByCaller() const {
    if (HeldBy(ThreadState::Current())) return true;
    SetError(ERR_CLIPBOARD_NOT_OPEN);
    return false;
  }
};

Ownership& Clipboard() {
  static auto& ownership = *new Ownership();
  return ownership;
}

// The data calls: the caller's connection, the clipboard open by it, and the one format.
bool MayUse(Hab hab, std::uint32_t format) {
  if (!IsCallersHab(ThreadState::Current(), hab)) return false;
  Ownership& c = Clipboard();
  {
    std::lock_guard lock(c.mutex);
    if (!c.HeldByCaller()) return false;
  }
  if (format != CF_TEXT) {
    SetError(ERR_INVALID_FORMAT);
    return false;
  }
  return true;
}

// Runs call on the Qt thread, where Qt's clipboard lives; false when there is none.
bool WithQtClipboard(const std::function<void(QClipboard*)>& call) {
  const MResult done = CallOnQtThread([&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return MResult{0};
    call(clipboard);
    return MResult{1};
  });
  if (done == 0) SetError(ERR_NO_WINDOW_SYSTEM);
  return done != 0;
}

}  // namespace

bool OpenClipbrd(Hab hab) {
  if (!IsCallersHab(ThreadState::Current(), hab)) return false;
  std::shared_ptr<ThreadState> self = ThreadState::CurrentShared();
  Ownership& c = Clipboard();
  auto take = [&] {
    std::lock_guard lock(c.mutex);
    if (c.HeldBy(*self)) {
      ++c.depth;
      return true;
    }
    if (!c.Free()) return false;
    c.owner = self;
    c.depth = 1;
    return true;
  };
  // An owner that ends without closing wakes nobody: look again now and then.
  while (!take() && !c.Wait(take, Clock::now() + std::chrono::milliseconds(100))) {
  }
  return true;
}

bool CloseClipbrd(Hab hab) {
  if (!IsCallersHab(ThreadState::Current(), hab)) return false;
  Ownership& c = Clipboard();
  {
    std::lock_guard lock(c.mutex);
    if (!c.HeldByCaller()) return false;
    if (--c.depth > 0) return true;
    c.owner.reset();
  }
  c.WakeAll();
  return true;
}

bool EmptyClipbrd(Hab hab) {
  return MayUse(hab, CF_TEXT) && WithQtClipboard([](QClipboard* clipboard) { clipboard->clear(); });
}

bool SetClipbrdData(Hab hab, const void* data, std::uint32_t size, std::string_view text,
                    std::uint32_t format, std::uint32_t formatInfo) {
  if (!MayUse(hab, format)) return false;
  if (formatInfo != CFI_POINTER || (data == nullptr && size != 0)) {
    SetError(formatInfo != CFI_POINTER ? ERR_INVALID_FORMAT : ERR_INVALID_PARAMETER);
    return false;
  }
  // Copied here, so that the caller may release the block as soon as the call returns.
  const std::string bytes(static_cast<const char*>(data), size);
  const std::string plain(text);
  return WithQtClipboard([&](QClipboard* clipboard) {
    auto* mime = new QMimeData();  // the clipboard takes it over
    mime->setData(kBlockFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    mime->setText(ToQt(plain));
    clipboard->setMimeData(mime);
  });
}

void* QueryClipbrdData(Hab hab, std::uint32_t format, std::uint32_t* size) {
  if (size != nullptr) *size = 0;
  if (!MayUse(hab, format)) return nullptr;
  std::string bytes;
  if (!WithQtClipboard([&](QClipboard* clipboard) {
        const QMimeData* mime = clipboard->mimeData();
        if (mime == nullptr || !mime->hasFormat(kBlockFormat)) return;
        const QByteArray block = mime->data(kBlockFormat);
        bytes.assign(block.constData(), static_cast<std::size_t>(block.size()));
      }) ||
      bytes.empty() || bytes.size() > 0xFFFFFFFFu) {
    return nullptr;
  }
  void* copy = nullptr;
  const auto count = static_cast<std::uint32_t>(bytes.size());
  if (AllocSharedMem(&copy, "", count, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE) !=
      NO_ERROR) {
    SetError(ERR_INVALID_PARAMETER);
    return nullptr;
  }
  std::memcpy(copy, bytes.data(), count);
  if (size != nullptr) *size = count;
  return copy;
}

bool QueryClipbrdFmtInfo(Hab hab, std::uint32_t format, std::uint32_t* formatInfo) {
  if (!MayUse(hab, format)) return false;
  bool there = false;
  WithQtClipboard([&](QClipboard* clipboard) {
    const QMimeData* mime = clipboard->mimeData();
    there = mime != nullptr && (mime->hasFormat(kBlockFormat) || mime->hasText());
  });
  if (there && formatInfo != nullptr) *formatInfo = CFI_POINTER;
  return there;
}

}  // namespace pm
