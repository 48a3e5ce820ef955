// Help instances: a help library's panels in a Qt text browser, and the help of a frame's
// items through the help tables.
#include "platform/help.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/detail/control_window.h"
#include "platform/detail/frame_controls.h"
#include "platform/detail/help_library.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/resource_registry.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

namespace {

// A panel is addressed as "panel:ID": the help window shows panels and follows the links
// between them itself, and its history goes back (Alt+Left) and forward (Alt+Right).
QUrl PanelAddress(std::uint16_t panel) {
  return QUrl(QStringLiteral("panel:%1").arg(panel));
}

QString Document(const HelpPanel& panel) {
  QString html = QStringLiteral("<h2>%1</h2>").arg(ToQt(panel.title).toHtmlEscaped());
  if (panel.html) return html + ToQt(panel.body);
  for (const QString& paragraph : ToQt(panel.body).split(QStringLiteral("\n\n"))) {
    if (!paragraph.trimmed().isEmpty()) html += "<p>" + paragraph.toHtmlEscaped() + "</p>";
  }
  return html;
}

class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(const HelpLibrary* library) : library_(library) {}

  QVariant loadResource(int type, const QUrl& address) override {
    if (address.scheme() != QLatin1String("panel"))
      return QTextBrowser::loadResource(type, address);
    bool ok = false;
    const unsigned id = address.path().toUInt(&ok);
    const auto it =
        ok ? library_->panels.find(static_cast<std::uint16_t>(id)) : library_->panels.end();
    if (it == library_->panels.end()) return {};
    return Document(it->second);
  }

 private:
  const HelpLibrary* library_;
};

class HelpPart : public DesktopPart {
 public:
  HelpPart(HelpLibrary library, HelpTable table, std::vector<HelpSubtable> subtables,
           std::string title)
      : library_(std::move(library)),
        table_(std::move(table)),
        subtables_(std::move(subtables)),
        title_(std::move(title)) {}
  ~HelpPart() override { delete window_.data(); }
  QWidget* Widget() const override { return window_; }

  // Shows panel in the help window; false when the library has no such panel.
  bool Show(std::uint16_t panel) {
    const auto it = library_.panels.find(panel);
    if (it == library_.panels.end()) return false;
    if (!window_) {
      window_ = new HelpBrowser(&library_);
      window_->setAttribute(Qt::WA_QuitOnClose, false);
      window_->setWindowTitle(ToQt(title_));
      window_->resize(480, 360);
    }
    window_->setSource(PanelAddress(panel));
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Help asked for from a modal window (the file dialog's Help button) must be usable while
    // that window stays open: a window that stands for the modal one is not blocked by it.
    QWidget* modal = QApplication::activeModalWidget();
    window_->windowHandle()->setTransientParent(
        modal != nullptr && modal != window_ ? modal->windowHandle() : nullptr);
    return true;
  }

  // The panel of item id of the frame created with resources windowId: its subtable entry,
  // or the extended-help panel; 0 when the help table does not know the frame.
  std::uint16_t PanelFor(std::uint32_t windowId, std::uint16_t id) const {
    for (const HelpTableEntry& entry : table_.entries) {
      if (entry.windowId != windowId) continue;
      if (const HelpSubtable* sub = FindResource(subtables_, entry.subtableId)) {
        for (const HelpSubtableEntry& item : sub->entries) {
          if (item.id == id) return item.panel;
        }
      }
      return entry.extendedPanel;
    }
    return 0;
  }

 private:
  HelpLibrary library_;
  HelpTable table_;
  std::vector<HelpSubtable> subtables_;
  std::string title_;
  QPointer<QTextBrowser> window_;
};

// The help instance of each frame; main thread only.
std::map<std::uint32_t, Hwnd>& Associations() {
  static auto& map = *new std::map<std::uint32_t, Hwnd>();
  return map;
}

MResult HelpProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  if (msg != HM_DISPLAY_HELP) return DefWindowProc(hwnd, msg, mp1, mp2);
  HelpPart* part = PartOf<HelpPart>(hwnd);
  return part != nullptr && mp2 == HM_RESOURCEID && part->Show(LowShort(mp1)) ? 0 : HMERR_NO_PANEL;
}

std::filesystem::path LibraryPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return program.parent_path() / name;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();  // an empty file leaves text empty, which then holds no panel
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

Hwnd Fail(HelpInit* init, std::uint32_t code) {
  init->returnCode = code;
  return {};
}

}  // namespace

Hwnd CreateHelpInstance(Hab hab, HelpInit* init) {
  if (init == nullptr || !Connections().Find(hab.id)) {
    SetError(init == nullptr ? ERR_INVALID_PARAMETER : ERR_INVALID_HAB);
    return {};
  }
  if (!ThreadState::Current().RunsQt()) return Fail(init, HMERR_NO_WINDOW_SYSTEM);
  const std::optional<std::string> text = ReadFile(LibraryPath(init->helpLibraryName));
  if (!text) return Fail(init, HMERR_NO_LIBRARY);
  std::optional<HelpLibrary> library = ParseHelpLibrary(*text, nullptr);
  if (!library) return Fail(init, HMERR_BAD_LIBRARY);
  const std::shared_ptr<const Resources> resources = CurrentResources();
  const HelpTable* table = HighShort(init->helpTable) == 0xFFFF
                               ? FindResource(resources->helpTables, LowShort(init->helpTable))
                               : nullptr;
  if (table == nullptr) return Fail(init, HMERR_NO_HELP_TABLE);
  static const auto helpClass = DesktopClass("#help", &HelpProc);
  init->returnCode = 0;
  return AddDesktopWindow(
      nullptr, helpClass, 0, init->helpWindowTitle,
      std::make_unique<HelpPart>(std::move(*library), *table, resources->helpSubtables,
                                 init->helpWindowTitle));
}

bool AssociateHelpInstance(Hwnd help, Hwnd frame) {
  std::shared_ptr<Window> f = FindWindow(frame);
  if (!f || !f->isFrame || (help && PartOf<HelpPart>(help) == nullptr)) {
    SetError(ERR_INVALID_HWND);
    return false;
  }
  if (help) {
    Associations()[frame.id] = help;
  } else {
    Associations().erase(frame.id);
  }
  return true;
}

bool DestroyHelpInstance(Hwnd help) {
  if (PartOf<HelpPart>(help) == nullptr) {
    SetError(ERR_INVALID_HWND);
    return false;
  }
  std::erase_if(Associations(), [help](const auto& entry) { return entry.second == help; });
  return DestroyWindow(help);
}

void detail::FrameHelp(Hwnd frame, std::uint16_t id) {
  const auto it = Associations().find(frame.id);
  if (it == Associations().end()) return;
  HelpPart* part = PartOf<HelpPart>(it->second);
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (part == nullptr || !f) return;
  if (const std::uint16_t panel = part->PanelFor(f->resourceId, id)) part->Show(panel);
}

}  // namespace pm
