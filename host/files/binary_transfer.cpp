#include "host/files/binary_transfer.h"

namespace vh {

// The transfer protocol is not built yet: no transfer ever starts, so there is nothing to step.
void BinarySenderStep(Host&, std::string_view) {}
void BinaryReceiverStep(Host&, int, std::string_view) {}

}  // namespace vh
