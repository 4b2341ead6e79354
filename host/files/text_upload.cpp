#include "host/files/text_upload.h"

namespace vh {

// Uploads are not built yet: none ever runs, so there is nothing to step or cancel.
void UploadStep(Host&, bool) {}

}  // namespace vh
