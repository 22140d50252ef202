#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

void setPixel(float, float, int) { notBuilt("setPixel"); }
void drawLine(float, float, float, float, int, std::uint16_t) { notBuilt("drawLine"); }
void drawBox(float, float, float, float, int) { notBuilt("drawBox"); }
void fillBox(float, float, float, float, int) { notBuilt("fillBox"); }
void drawEllipse(float, float, float, int) { notBuilt("drawEllipse"); }
void drawArc(float, float, float, int, float, float) { notBuilt("drawArc"); }
void floodFill(float, float, int, int) { notBuilt("floodFill"); }
void floodFill(float, float, int) { notBuilt("floodFill"); }
void drawMacro(std::string_view) { notBuilt("drawMacro"); }

}  // namespace con
