/*
 * Packs and unpacks the messages meant for the main thread, some put in its queue without a
 * window, others posted to the client window. Small values travel in the parameters themselves,
 * while a growth record travels as a pointer and changes owner with the message.
 */
#include "app/client_messages.h"

#include "app/app_state.h"
#include "platform/messages.h"

bool PostReady() {
  return pm::PostQueueMsg(App.hmqMain, UM_READY, 0, 0);
}

bool PostPickUp(std::uint16_t scaleId) {
  return pm::PostQueueMsg(App.hmqMain, UM_PICKUP, scaleId, 0);
}

std::uint16_t PickedScaleOf(pm::MParam mp1) {
  return pm::LowShort(mp1);
}

bool PostFileDone(std::uint32_t operation, bool completed) {
  return pm::PostQueueMsg(App.hmqMain, UM_FILEDONE, operation, completed ? 1 : 0);
}

FileDone FileDoneOf(pm::MParam mp1, pm::MParam mp2) {
  return {static_cast<std::uint32_t>(mp1), mp2 != 0};
}

bool PostReadProgress() {
  return pm::PostMsg(App.hwndClient, UM_READPROGRESS, 0, 0);
}

bool PostFollowEnd(std::uint32_t reread) {
  return pm::PostMsg(App.hwndClient, UM_FOLLOWEND, reread, 0);
}

std::uint32_t FollowRereadOf(pm::MParam mp1) {
  return static_cast<std::uint32_t>(mp1);
}

bool PostFollowAppend(std::unique_ptr<FollowGrowth> growth) {
  // Ownership is given up only after the post succeeds; on failure growth still holds the record
  // and frees it on return.
  if (!pm::PostMsg(App.hwndClient, UM_FOLLOWAPPEND, pm::MpFromPtr(growth.get()), 0)) return false;
  (void)growth.release();  // the main thread's from now on
  return true;
}

// Call it once per message: a second call would make a second owner and free the record twice.
std::unique_ptr<FollowGrowth> TakeFollowGrowth(pm::MParam mp1) {
  return std::unique_ptr<FollowGrowth>(pm::PtrFromMp<FollowGrowth>(mp1));
}
