#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

ItemFile openItemFile(std::string_view, FileMode) { notBuilt("openItemFile"); }
std::string readItem(ItemFile&) { notBuilt("readItem"); }
float readNumberItem(ItemFile&) { notBuilt("readNumberItem"); }
void writeText(ItemFile&, std::string_view) { notBuilt("writeText"); }
void writeNumber(ItemFile&, float) { notBuilt("writeNumber"); }
void writeLineEnd(ItemFile&) { notBuilt("writeLineEnd"); }
void closeItemFile(ItemFile&) { notBuilt("closeItemFile"); }
void loadScreenImage(std::string_view, int) { notBuilt("loadScreenImage"); }
void saveScreenImage(std::string_view, int, int) { notBuilt("saveScreenImage"); }

}  // namespace con
