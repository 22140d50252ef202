#include "setup/setup.h"

#include "platform/not_built.h"

namespace glen {

Phase choosePower(GameState&) { notBuilt("choosePower"); }

}  // namespace glen
