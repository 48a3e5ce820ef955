/*
 * Asks for a file name under the picture title and saves the client's picture there; a cancelled
 * dialog writes nothing.
 */
#include "shell/picture_command.h"

#include <array>
#include <string>

#include "app/app_state.h"
#include "display/picture.h"
#include "files/file_select.h"
#include "platform/resources.h"
#include "resources/ids.h"

void SavePictureCommand() {
  std::array<char, 128> title{};
  pm::LoadString(App.habMain, IDS_PICTURE_TITLE, title);
  std::string name;
  if (!SelectFile(title.data(), name)) return;
  SaveClientPicture(name);
}
