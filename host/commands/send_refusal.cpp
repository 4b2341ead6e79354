#include "host/commands/send_refusal.h"

#include "host/agw/agw_links.h"
#include "host/line/tnc_line.h"
#include "host/yapp/yapp_transfer.h"

namespace vh {

bool TerminalSendRefused(Host& host, int channel) {
  return LineRefusesSend(host) || AgwRefusesTerminalSend(host, channel) ||
         YappRefusesSend(host, channel);
}

}  // namespace vh
