// The file dialog: Qt's own (not the desktop's native one), run modally with our loop.
#include <QDir>
#include <algorithm>
#include <filesystem>

#include "platform/controls.h"
#include "platform/detail/control_window.h"
#include "platform/detail/dialog_part.h"
#include "platform/detail/frame_widget.h"
#include "platform/detail/modal_loop.h"
#include "platform/detail/qt_text.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

namespace {

class FileDialogPart : public DialogPart {
 public:
  void Dismiss(std::uint32_t value) override {
    dismissed = true;
    result = value;
    if (auto* dialog = static_cast<FileDialogWidget*>(widget.data())) {
      dialog->Finish(value == DID_OK);
    }
  }
  std::string chosen;  // the absolute path taken on OK
};

// The initial full file name: its directory, and its name or pattern; then the further
// filters.
void Begin(FileDialogWidget* widget, const std::string& fullFile,
           const std::vector<std::string>& typeFilters) {
  const std::size_t slash = fullFile.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : fullFile.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? fullFile : fullFile.substr(slash + 1);
  widget->setDirectory(directory.empty() ? QDir::currentPath() : ToQt(directory));
  // The pattern comes first and is chosen; every other file is one choice away.
  const QString allFiles = QStringLiteral("All files (*)");
  QStringList types;
  for (const std::string& filter : typeFilters) types.append(ToQt(filter));
  if (name.find_first_of("*?[") != std::string::npos) {
    widget->setNameFilters(QStringList{ToQt(name)} + types + QStringList{allFiles});
  } else {
    widget->setNameFilters(QStringList{allFiles} + types);
    if (!name.empty()) widget->selectFile(ToQt(name));
  }
  widget->setFilter(widget->filter() & ~QDir::CaseSensitive);  // a pattern matches any case
}

}  // namespace

Hwnd FileDlg(Hwnd parent, Hwnd owner, FileDialog* dialog) {
  if (parent != HWND_DESKTOP || dialog == nullptr) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  if (!ThreadState::Current().RunsQt()) {
    SetError(ERR_NO_WINDOW_SYSTEM);
    return {};
  }
  auto* widget = new FileDialogWidget(owner ? FrameWidgetOf(owner) : nullptr);
  widget->setWindowTitle(ToQt(dialog->title));
  widget->setFileMode(QFileDialog::AnyFile);  // a name that does not exist yet is a choice too
  widget->setAcceptMode((dialog->flags & FDS_SAVEAS_DIALOG) != 0 ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
  if (!dialog->okButton.empty()) widget->setLabelText(QFileDialog::Accept, ToQt(dialog->okButton));
  Begin(widget, dialog->fullFile, dialog->typeFilters);
  if (dialog->flags & FDS_HELPBUTTON) widget->AddHelpButton();

  auto owned = std::make_unique<FileDialogPart>();
  FileDialogPart* part = owned.get();
  part->widget = widget;
  const Hwnd hwnd = AddDesktopWindow(nullptr, DialogClass(dialog->proc, &DefFileDlgProc), 0,
                                     dialog->title, std::move(owned), owner);
  widget->Bind(hwnd);
  SendMsg(hwnd, WM_INITDLG, 0, MpFromPtr(dialog));
  part->Show();
  RunModalLoop([hwnd] { return DialogOver(hwnd); });
  part = PartOf<FileDialogPart>(hwnd);  // gone if the procedure destroyed it
  dialog->result = part != nullptr && part->result == DID_OK ? DID_OK : DID_CANCEL;
  if (dialog->result == DID_OK) dialog->fullFile = part->chosen;
  DestroyWindow(hwnd);
  return hwnd;
}

MResult DefFileDlgProc(Hwnd dialog, Msg msg, MParam mp1, MParam mp2) {
  auto* part = PartOf<FileDialogPart>(dialog);
  if (msg == WM_HELP) return 0;
  if (msg == WM_COMMAND && part != nullptr && part->widget) {
    const std::uint16_t id = LowShort(mp1);
    if (id == DID_OK) {
      const QStringList chosen =
          static_cast<FileDialogWidget*>(part->widget.data())->selectedFiles();
      if (chosen.isEmpty()) return 0;  // nothing to take: the dialog stays
      part->chosen = FromQt(chosen.front());
    }
    if (id == DID_OK || id == DID_CANCEL) {
      DismissDlg(dialog, id);
      return 0;
    }
  }
  return DefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace pm
