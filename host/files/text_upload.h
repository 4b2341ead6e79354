// The text file upload: one piece per main-loop pass; cancelled when its Channel disconnects.
#pragma once

namespace vh {

struct Host;

void UploadStep(Host& host, bool cancel = false);

}  // namespace vh
