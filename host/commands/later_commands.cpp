#include "host/commands/later_commands.h"

namespace vh {

}  // namespace vh
