#include "host/channels/dispatch.h"

#include "host/core/host.h"

namespace vh {

void DispatchFrame(Host& host, char type, int port, int stream, int channel, std::string payload) {
  // The reactions to each frame type come with the Channels work; until then a decoded frame
  // ends here.
  (void)host;
  (void)type;
  (void)port;
  (void)stream;
  (void)channel;
  (void)payload;
}

}  // namespace vh
