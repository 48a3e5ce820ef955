// The clipboard: exclusive use between the threads of the process, and the data on Qt's
// clipboard, which the main thread reads and writes.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <map>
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
constexpr char kX64Format[] = "application/x-tracely-clipblock-x64";
constexpr char kNamesFormat[] = "application/x-tracely-clipnames";

const char* MimeOf(std::uint32_t format) {
  switch (format) {
    case CF_CLIPBLOCK_X64:
      return kX64Format;
    case CF_CLIPNAMES:
      return kNamesFormat;
    default:
      return kBlockFormat;
  }
}

// The blocks set while the clipboard has been open, by format, and their rendering:
// what each SetClipbrdData puts on the clipboard together. Only the owner touches it.
struct Pending {
  std::map<std::uint32_t, QByteArray> blocks;
  std::string text;
  QString qtText;
};

// Who has the clipboard open, and how many times. A thread whose connection has closed
// (it terminated or ended) has it no longer.
struct Ownership : Waitable {
  std::shared_ptr<ThreadState> owner;  // guarded by mutex
  int depth = 0;                       // guarded by mutex
  Pending pending;                     // the owner's, emptied when it takes or ends it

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
  if (format != CF_TEXT && format != CF_CLIPBLOCK_X64 && format != CF_CLIPNAMES) {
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
    c.pending = {};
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
    c.pending = {};
  }
  c.WakeAll();
  return true;
}

bool EmptyClipbrd(Hab hab) {
  if (!MayUse(hab, CF_TEXT)) return false;
  Clipboard().pending = {};
  return WithQtClipboard([](QClipboard* clipboard) { clipboard->clear(); });
}

bool SetClipbrdData(Hab hab, const void* data, std::uint32_t size, std::string_view text,
                    std::uint32_t format, std::uint32_t formatInfo) {
  if (!MayUse(hab, format)) return false;
  if (formatInfo != CFI_POINTER || (data == nullptr && size != 0)) {
    SetError(formatInfo != CFI_POINTER ? ERR_INVALID_FORMAT : ERR_INVALID_PARAMETER);
    return false;
  }
  // Copied here, so that the caller may release the block as soon as the call returns.
  // The text of the blocks set together is mostly the same: converted once.
  Pending& pending = Clipboard().pending;
  pending.blocks[format] = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
  if (format != CF_CLIPNAMES && (pending.qtText.isNull() || pending.text != text)) {
    pending.text = text;
    pending.qtText = ToQt(pending.text);
  }
  return WithQtClipboard([&](QClipboard* clipboard) {
    auto* mime = new QMimeData();  // the clipboard takes it over
    for (const auto& [each, bytes] : pending.blocks) mime->setData(MimeOf(each), bytes);
    mime->setText(pending.qtText);
    clipboard->setMimeData(mime);
  });
}

bool SetClipbrdText(Hab hab, std::string_view text) {
  if (!MayUse(hab, CF_TEXT)) return false;
  Pending& pending = Clipboard().pending;
  pending = {};  // blocks set before would otherwise travel with the text
  const QString qtText = ToQt(text);
  return WithQtClipboard([&](QClipboard* clipboard) {
    auto* mime = new QMimeData();  // the clipboard takes it over
    mime->setText(qtText);
    clipboard->setMimeData(mime);
  });
}

void* QueryClipbrdData(Hab hab, std::uint32_t format, std::uint32_t* size) {
  if (size != nullptr) *size = 0;
  if (!MayUse(hab, format)) return nullptr;
  std::string bytes;
  if (!WithQtClipboard([&](QClipboard* clipboard) {
        const QMimeData* mime = clipboard->mimeData();
        if (mime == nullptr || !mime->hasFormat(MimeOf(format))) return;
        const QByteArray block = mime->data(MimeOf(format));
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
    there = mime != nullptr &&
            (mime->hasFormat(MimeOf(format)) || (format == CF_TEXT && mime->hasText()));
  });
  if (there && formatInfo != nullptr) *formatInfo = CFI_POINTER;
  return there;
}

}  // namespace pm
