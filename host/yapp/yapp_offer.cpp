// The offered file: its name, the operator's answer, and the file opened.
#include "host/yapp/yapp_offer.h"

#include <algorithm>

#include "host/core/host.h"
#include "host/files/binary_receiver.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"

namespace vh {

namespace {

// Other systems allow long names; this one keeps them short enough to show.
constexpr std::size_t kMaxName = 64;
constexpr std::string_view kSafeName = "YAPPFILE.BIN";

YappAnswer Refuse(std::string reason) {
  YappAnswer a;
  a.reason = std::move(reason);
  return a;
}

// Existing file, asked by the operator's accept: replace it, resume it or take another name.
// Returns the answer's resume offset (-1: from the start), or -2 when the operator gave up.
std::int64_t AskAboutExisting(Host& host, std::string& path, const YappReceiver& r) {
  Files& files = *host.platform.files;
  const std::int64_t have = files.Size(path);
  // Only a sender that stamps its header understands the resume reply.
  const bool canResume = r.stamped && have > 0 && have < r.size;
  const std::string text =
      path + " already exists (" + std::to_string(std::max<std::int64_t>(have, 0)) +
      " bytes). |Replace it" + (canResume ? ", resume it" : "") + " or give another name?";
  const int choice =
      HeldMessageBox(host, text,
                     canResume ? std::array<std::string, 3>{"Replace", "Resume", "Rename"}
                               : std::array<std::string, 3>{"Replace", "Rename", ""});
  if (choice == 1) return -1;
  if (canResume && choice == 2) return have;
  if (choice == (canResume ? 3 : 2)) return AskReceiveRename(host, path) ? -1 : -2;
  return -2;
}

}  // namespace

std::string SafeYappName(std::string_view offered, bool& refused) {
  const std::size_t cut = offered.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? offered : offered.substr(cut + 1);
  while (!name.empty() && name.back() == ' ')
    name.remove_suffix(1);
  bool control = false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) control = true;
  }
  refused = name.empty() || name == "." || name == ".." || control;
  if (refused) return std::string(kSafeName);
  return std::string(name.substr(0, kMaxName));
}

YappAnswer OfferYappFile(Host& host, int channel, YappChannel& y, const YappHeader& header) {
  Files& files = *host.platform.files;
  bool refused = false;
  const std::string name = SafeYappName(header.name, refused);
  y.note = refused ? "|The offered name was refused; kept as " +
                         JoinDosPath(FieldText(host.config.ReceiveDir), name)
                   : std::string();

  ReceiveTarget target = ChooseReceivePath(host, channel, name, header.size, "YAPP");
  switch (target.outcome) {
    case ReceiveOutcome::kAccepted:
      break;
    case ReceiveOutcome::kRefused:
      return Refuse("Refused");
    case ReceiveOutcome::kNoFreeName:
      return Refuse("No free name");
    case ReceiveOutcome::kNotAFile:
      return Refuse("Not a file");
  }
  std::string& path = target.path;
  std::int64_t resumeAt = -1;
  if (target.freeName) {
    y.note = "|Saved as " + path;
  } else if (!target.renamed && files.Exists(path)) {
    resumeAt = AskAboutExisting(host, path, y.receiver);
    if (resumeAt == -2) return Refuse("File exists");
  }

  if (!RoomForReceive(host, path, header.size - std::max<std::int64_t>(resumeAt, 0))) {
    HeldNotice(host, " Insufficient space for " + path + " |        Not received ");
    return Refuse("No room");
  }
  int handle = 0;
  if (resumeAt >= 0) {
    handle = files.Open(path, FileMode::Random);
    if (handle != 0 && !files.Seek(handle, resumeAt)) {
      files.Close(handle);
      handle = 0;
    }
  } else if (files.Create(path)) {
    handle = files.Open(path, FileMode::Output);
  }
  if (handle == 0) {
    const std::string why = DosErrorText(files.LastError());
    HeldNotice(host, "Could not create " + path + ": " + why);
    return Refuse(why);
  }
  y.file = handle;
  y.path = path;
  y.name = name;
  y.size = header.size;
  y.done = std::max<std::int64_t>(resumeAt, 0);
  y.stamp =
      header.stamped ? (static_cast<std::uint32_t>(header.dosDate) << 16 | header.dosTime) : 0;
  LinkRedrawStatus(host);
  YappAnswer a;
  a.accept = true;
  a.resumeAt = resumeAt;
  return a;
}

}  // namespace vh
